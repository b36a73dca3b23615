// What the engine needs from whatever shows it: the desktop program implements
// this with Qt, the command-line search with standard error, the tests with a
// recorder.
#pragma once

#include <string_view>

#include "engine/document.h"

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

  // Long work changed the document: its views are to show it soon. A front end
  // may gather the requests of one turn of its event loop into one update, so
  // that a search finding thousands of lines a second does not redraw for each
  // few of them. Without a loop to gather in, the views update at once.
  virtual void RequestViewUpdate(CDocument& doc) { doc.UpdateAllViews(); }
  // The same for the document's title, stored with CDocument::StoreTitle: the
  // views show the title the document holds when they are told.
  virtual void RequestTitleUpdate(CDocument& doc) { doc.NotifyTitleChanged(); }
  // The document goes away: an update still gathered for it is dropped.
  virtual void ForgetDocument(CDocument& /*doc*/) {}
  // A notice that needs no answer and must not stop the work (UTF-8), shown
  // where it disturbs least: the desktop program's status bar. A front end
  // without one lets it pass.
  virtual void ShowStatusText(std::string_view /*text*/) {}
};
