// What the engine needs from whatever shows it: the desktop program implements
// this with Qt, the command-line search with standard error, the tests with a
// recorder.
#pragma once

#include <string_view>

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  virtual void Beep() = 0;
  // text and caption are UTF-8.
  virtual MsgAnswer MessageBox(std::string_view text, std::string_view caption,
                               MsgButtons buttons) = 0;
  // Takes pending user-interface events and returns at once either way. Long work
  // calls it often; the front end keeps it cheap.
  virtual void PumpOneMessage() = 0;
};
