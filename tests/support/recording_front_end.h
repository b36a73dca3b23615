// A front end for tests: keeps every beep, message and status text, answers
// message boxes with a preset answer, runs an optional hook at every pump, and
// updates the views at once for every update request (counted).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/document.h"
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
  void RequestViewUpdate(CDocument& doc) override {
    ++updateRequests;
    doc.UpdateAllViews();
  }
  void ForgetDocument(CDocument& /*doc*/) override {}
  void ShowStatusText(std::string_view text) override { statusTexts.emplace_back(text); }

  int beeps = 0;
  int pumps = 0;
  int updateRequests = 0;
  std::vector<std::string> messages;  // UTF-8
  std::vector<std::string> captions;
  std::vector<std::string> statusTexts;
  MsgAnswer answer = MsgAnswer::Ok;
  std::function<void()> onPump;
};
