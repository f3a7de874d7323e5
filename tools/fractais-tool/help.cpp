#include "tools/fractais-tool/help.h"

#include <memory>
#include <string>

#include "host/messages.h"

namespace tool {

namespace {

// CLI11's formatter with its words looked up in the catalogue: the labels it asks for by
// name, and the group headings ("Options", "Subcommands") it prints as they are.
class Formatter : public CLI::Formatter {
 public:
  Formatter() {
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

  std::string make_group(std::string group, bool is_positional,
                         std::vector<const CLI::Option*> opts) const override {
    return CLI::Formatter::make_group(get_label(group), is_positional, std::move(opts));
  }

  std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override {
    std::string text = CLI::Formatter::make_subcommands(app, mode);
    const std::string heading = "\nSubcommands:\n";
    if (text.compare(0, heading.size(), heading) == 0)
      text.replace(0, heading.size(), "\n" + get_label("Subcommands") + ":\n");
    return text;
  }
};

}  // namespace

void help_in_users_language(CLI::App& app) {
  app.formatter(std::make_shared<Formatter>());
  app.set_help_flag("-h,--help", host::tr("Print this help message and exit"));
}

}  // namespace tool
