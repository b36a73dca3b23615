// Printing and previewing a document's results. Every page is laid out afresh
// from the result list and the "PrintOpt" settings, so a page prints the same
// alone, in any range, and in the preview. Page geometry is kept in 0.01 inch
// (the settings' unit) and drawn at the printer's own resolution.
#pragma once

#include <QFont>
#include <vector>

#include "engine/print_layout.h"

class CNarudicApp;
class CResultList;
class QPainter;
class QPrinter;
class QTextLayout;
class QWidget;

class ResultsPrintJob {
 public:
  // textFont is the results view's text font; it prints at its point size.
  ResultsPrintJob(CNarudicApp& app, const CResultList& results, const QFont& textFont);

  // The largest page number a job can have: "PrintOpt" / "Page", at least 1.
  int OnPreparePrinting();
  // Takes the printer's metrics and the settings and lays out the pages;
  // returns how many there are.
  int OnBeginPrinting(QPrinter& printer);
  // Draws page (counted from 1) with a painter that is active on the printer
  // given to OnBeginPrinting.
  void OnPrint(QPainter& painter, int page);
  void OnEndPrinting() {}

  // The whole job on the printer, over the page range it was set up with
  // (all pages when none). False when the printer could not be started.
  bool Print(QPrinter& printer);

  int PageCount() const { return static_cast<int>(m_pages.size()); }
  const std::vector<PrintPage>& Pages() const { return m_pages; }

 private:
  // An entry's text (without its CR LF) wrapped to the text block, in a layout
  // made with the printer font for the printer.
  void LayOutEntry(size_t entry, QTextLayout& layout) const;

  CNarudicApp& m_app;
  const CResultList& m_results;
  QFont m_textFont;
  QPrinter* m_printer = nullptr;
  QFont m_font;          // the text font as the printer resolves it
  int m_charHeight = 0;  // H, in printer pixels
  int m_lineBudget = 0;
  int m_blockWidth = 0;  // Column x W, in printer pixels
  int m_left = 0;        // the margins, in printer pixels
  int m_top = 0;
  std::vector<PrintPage> m_pages;
};

// The command handlers of a results view. The printer and its set-up are the
// program's own, kept from one job to the next.
// Print (57607): the print dialog, offering pages 1 to "Page", then the job.
void PrintResults(QWidget* parent, CNarudicApp& app, const CResultList& results,
                  const QFont& textFont);
// Print preview (57608): the pages as they would print.
void PreviewResults(QWidget* parent, CNarudicApp& app, const CResultList& results,
                    const QFont& textFont);
// Print setup (57606): paper, orientation and margins of the program's printer.
void PrintSetup(QWidget* parent);

// The program's printer, made at its first use and gone with the application.
QPrinter& ApplicationPrinter();
