// What an interrupted command leaves: nothing. While a temporary output file or a
// scratch folder exists, SIGINT, SIGTERM, SIGHUP and SIGQUIT remove it (the folder with
// the files in it) and then end the tool as the signal asks. A signal that was ignored
// when the tool started (nohup) stays ignored.
#pragma once

#include <signal.h>

namespace tool {

// Holds back the ending signals while it lives: between making a temporary and
// remembering it, and around code that may set handlers of its own. A signal that came
// meanwhile is taken when it is dropped.
class endings_held {
 public:
  endings_held();
  ~endings_held();
  endings_held(const endings_held&) = delete;
  endings_held& operator=(const endings_held&) = delete;

 private:
  sigset_t before_;
};

// The handlers, set again (after code that may have set its own).
void take_endings();

// What the handlers remove; remember with the endings held. One of each at a time.
void remember_file(const char* path);
void forget_file();
void remember_folder(const char* path);
void forget_folder();

}  // namespace tool
