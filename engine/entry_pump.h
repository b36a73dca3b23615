// Long work over a result list (the duplicate check, the sort) takes the front
// end's pending events every so many entries, as the scan does between pieces,
// so that the windows stay alive; without a front end (the command-line
// search) it only works.
#pragma once

#include <cstddef>

#include "engine/front_end.h"

class EntryPump {
 public:
  // A few hundred entries take well under the front end's own pump interval,
  // and a call in between costs it one clock reading.
  static constexpr size_t kEntriesPerPump = 256;

  explicit EntryPump(FrontEnd* ui) : m_ui(ui) {}

  // One entry done.
  void Step() {
    if (m_ui != nullptr && ++m_steps % kEntriesPerPump == 0) m_ui->PumpOneMessage();
  }

 private:
  FrontEnd* m_ui;
  size_t m_steps = 0;
};
