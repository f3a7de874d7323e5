// The program: start-up, the menu loop and the exit, as one entry function. It never
// returns: the exit ends the process.
#pragma once

[[noreturn]] void fractais();

// The exit sequence: text mode back, the two credit lines, exit code 0. Also what
// closing the window does.
[[noreturn]] void exitsequence();
