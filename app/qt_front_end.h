// The engine's front end in the desktop program: beeps, message boxes, and the
// message pump that keeps the windows alive while a search scans.
#pragma once

#include <QElapsedTimer>
#include <QObject>

#include "engine/front_end.h"

class QAction;

class QtFrontEnd : public QObject, public FrontEnd {
  Q_OBJECT

 public:
  QtFrontEnd();
  ~QtFrontEnd() override;

  void Beep() override;
  MsgAnswer MessageBox(std::string_view text, std::string_view caption,
                       MsgButtons buttons) override;
  // Processes the pending events, but at most about once every 10 ms: between
  // two of those a call costs one clock reading, so a scan keeps its speed.
  void PumpOneMessage() override;

  // Marks an action as part of the frame's accelerator table, whose keys have
  // no effect while a scan takes its messages.
  static void MarkAccelerator(QAction* action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QElapsedTimer m_sincePump;
  int m_pumping = 0;
};
