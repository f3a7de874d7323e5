// Process entry: answers the command line, picks the host (window or script), wires the
// emulated PC to it and runs the program.
#include "host/host.h"
#include "host/messages.h"
#include "platform/dos.h"
#include "shell/commandline.h"
#include "shell/fractais.h"

int main(int argc, char** argv) {
  host::start_messages();
  commandline(argc, argv);
  std::unique_ptr<host::Host> h = host::make_host_from_environment();
  platform::boot(*h);
  h->set_close_handler(exitsequence);
  fractais();
}
