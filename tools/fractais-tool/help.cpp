/*
 * Puts CLI11's own help words through host::tr. The constructor stores a translation under each
 * label the library looks up, and the two overrides carry those labels over to headings.
 */
#include "tools/fractais-tool/help.h"

#include "host/messages.h"

namespace tool {

translated_formatter::translated_formatter() {
  label("Usage", host::tr("Usage"));
  label("OPTIONS", host::tr("OPTIONS"));
  label("SUBCOMMAND", host::tr("SUBCOMMAND"));
  label("SUBCOMMANDS", host::tr("SUBCOMMANDS"));
  label("REQUIRED", host::tr("REQUIRED"));
  label("TEXT", host::tr("TEXT"));
  label("Positionals", host::tr("Positionals"));
  label("Options", host::tr("Options"));
  label("Subcommands", host::tr("Subcommands"));
}

std::string translated_formatter::make_group(std::string group, bool is_positional,
                                             std::vector<const CLI::Option*> opts) const {
  // get_label gives back the name itself when no label is stored, so a group with a heading of its
  // own keeps it.
  return CLI::Formatter::make_group(get_label(group), is_positional, std::move(opts));
}

std::string translated_formatter::make_subcommands(const CLI::App* app,
                                                   CLI::AppFormatMode mode) const {
  std::string text = CLI::Formatter::make_subcommands(app, mode);
  const std::string heading = "\nSubcommands:\n";
  // Replaced only when the text starts with exactly this heading; otherwise it is returned as
  // CLI11 made it.
  if (text.compare(0, heading.size(), heading) == 0)
    text.replace(0, heading.size(), "\n" + get_label("Subcommands") + ":\n");
  return text;
}

void help_in_users_language(CLI::App& app) {
  app.set_help_flag("-h,--help", host::tr("Print this help message and exit"));
}

}  // namespace tool
