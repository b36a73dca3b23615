// The engine's front end in the desktop program: beeps, message boxes, the
// message pump that keeps the windows alive while a search scans, view and
// title updates gathered into one per turn of the event loop, and status-bar
// notices.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <vector>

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
  // Marks the document's views stale; the first request of a turn posts one
  // update of every stale document, made when the event loop (or the pump)
  // next takes its events. Everything found until then appears at once.
  void RequestViewUpdate(CDocument& doc) override;
  // The same for the title: the views then show the title the document holds,
  // so only the last one of a turn is laid out.
  void RequestTitleUpdate(CDocument& doc) override;
  void ForgetDocument(CDocument& doc) override;
  // Shows the text in the main window's status bar until another message
  // replaces it.
  void ShowStatusText(std::string_view text) override;

  // Marks an action as part of the frame's accelerator table, whose keys have
  // no effect while a scan takes its messages.
  static void MarkAccelerator(QAction* action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PostUpdate();
  void UpdateStaleViews();

  QElapsedTimer m_sincePump;
  int m_pumping = 0;
  std::vector<CDocument*> m_staleDocuments;
  std::vector<CDocument*> m_staleTitles;
  bool m_updatePosted = false;
};
