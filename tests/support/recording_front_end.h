// A front end for tests: keeps every beep and message, answers message boxes
// with a preset answer, and runs an optional hook at every pump.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/front_end.h"

class RecordingFrontEnd : public FrontEnd {
 public:
  void Beep() override { ++beeps; }
  MsgAnswer MessageBox(std::string_view text, std::string_view caption,
                       MsgButtons /*buttons*/) override {
    messages.emplace_back(text);
    captions.emplace_back(caption);
    return answer;
  }
  void PumpOneMessage() override {
    ++pumps;
    if (onPump) onPump();
  }

  int beeps = 0;
  int pumps = 0;
  std::vector<std::string> messages;  // UTF-8
  std::vector<std::string> captions;
  MsgAnswer answer = MsgAnswer::Ok;
  std::function<void()> onPump;
};
