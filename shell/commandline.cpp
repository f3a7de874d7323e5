/*
 * Settles the arguments before the program goes on: a lone help or version request prints to
 * stdout and exits with 0, while anything else names the wrong argument and prints the usage to
 * stderr. Only a call without arguments returns.
 */
#include "shell/commandline.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/exit_codes.h"
#include "host/messages.h"
#include "host/quoted.h"

namespace {

const char* usage() {
  return host::tr(
      "Usage: fractais [--help | --version]\n"
      "Explorador de Fractais: explore the Mandelbrot set and Julia sets with the mouse,\n"
      "on a 640 x 480, 16-colour screen with a Portuguese interface.\n"
      "\n"
      "Keys:\n"
      "  F11, Alt+Enter  full screen on and off\n"
      "  F12             save the screen as fractais-001.png, -002, ...\n"
      "\n"
      "Files: the renderings (mand.N, julia.N) and the F12 pictures go to the current\n"
      "folder. Started from the desktop menu, the renderings go to ~/.local/share/fractais\n"
      "and the F12 pictures to your pictures folder.\n"
      "\n"
      "FRACTAIS_SCRIPT=FILE  run without a window, driven by a mouse script.\n"
      "See fractais(6).\n");
}

}  // namespace

void commandline(int argc, char** argv) {
  // Also keeps argv[1] from being read when it is not there.
  if (argc < 2) return;
  const std::string_view first = argv[1];
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::fputs(usage(), stdout);
    std::exit(0);
  }
  if (argc == 2 && first == "--version") {
    std::printf("fractais %s\n", FRACTAIS_VERSION);
    std::exit(0);
  }
  // A known option that gets this far has something after it, since the lone forms have exited, so
  // argv[2] exists. Both `--help x` and `x --help` therefore name x.
  const bool known = first == "--help" || first == "-h" || first == "--version";
  const char* wrong = known ? argv[2] : argv[1];
  const std::string shown = host::quoted(wrong);
  std::fprintf(stderr, "fractais: %s\n",
               (known ? host::trf("unexpected argument %s", shown.c_str())
                      : host::trf("unknown argument %s", shown.c_str()))
                   .c_str());
  std::fputs(usage(), stderr);
  std::exit(host::kExitUsage);
}
