// The tool's --help in the user's language: CLI11's own words (the headings, the usage
// line's placeholders, the help and version flags) through the catalogue, as the
// descriptions the tool gives its options are.
#pragma once

#include <CLI/CLI.hpp>

namespace tool {

// Called on the tool's App before any option or subcommand is added: the subcommands
// take their formatter and help flag from it as they are made.
void help_in_users_language(CLI::App& app);

}  // namespace tool
