// The tool's --help in the user's language: CLI11's own words (the headings, the usage
// line's placeholders, the help flag) through the catalogue, as the descriptions the tool
// gives its options are.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace tool {

// CLI11's formatter with its words looked up in the catalogue: the labels it asks for by
// name, and the group headings ("Options", "Subcommands") it prints as they are.
class translated_formatter : public CLI::Formatter {
 public:
  translated_formatter();
  std::string make_group(std::string group, bool is_positional,
                         std::vector<const CLI::Option*> opts) const override;
  std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override;
};

// Called on the tool's App before any subcommand is added: the subcommands take their
// help flag from it as they are made.
void help_in_users_language(CLI::App& app);

}  // namespace tool
