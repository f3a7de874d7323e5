// The program's command line, looked at before a host is chosen: --help and --version
// are answered without opening anything; any other argument is refused with exit code
// 64. Without arguments it returns and the program starts as it always has.
#pragma once

void commandline(int argc, char** argv);
