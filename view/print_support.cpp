#include "view/print_support.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <string_view>

#include "engine/narudic_app.h"
#include "engine/result_list.h"
#include "platform/cp932.h"

namespace {

constexpr std::string_view kPrintSection = "PrintOpt";

// Lengths on a page beyond this many pixels (over a hundred metres at 1200
// dots per inch) are taken as this: the settings may hold any number, and the
// page's own arithmetic must stay within int.
constexpr long long kMaxPagePixels = 1 << 22;

// value in 0.01 inch as pixels of a device of dpi dots per inch.
int HundredthsToPixels(int value, int dpi) {
  return static_cast<int>(
      std::clamp(static_cast<long long>(value) * dpi / 100, 0LL, kMaxPagePixels));
}

// The font at the same physical size on the printer: a size given in screen
// pixels becomes the point size it has on the screen.
QFont PrinterFont(const QFont& textFont, QPrinter& printer) {
  QFont font = textFont;
  if (font.pointSizeF() <= 0) font.setPointSizeF(QFontInfo(textFont).pointSizeF());
  return QFont(font, &printer);
}

}  // namespace

ResultsPrintJob::ResultsPrintJob(CNarudicApp& app, const CResultList& results,
                                 const QFont& textFont)
    : m_app(app), m_results(results), m_textFont(textFont) {}

int ResultsPrintJob::OnPreparePrinting() {
  return std::max(m_app.GetProfileInt(kPrintSection, "Page", 10), 1);
}

int ResultsPrintJob::OnBeginPrinting(QPrinter& printer) {
  m_printer = &printer;
  m_font = PrinterFont(m_textFont, printer);
  const QFontMetrics metrics(m_font, &printer);
  m_charHeight = std::max(metrics.height(), 1);
  m_lineBudget = m_app.GetProfileInt(kPrintSection, "Line", 30);
  const int columns = m_app.GetProfileInt(kPrintSection, "Column", 70);
  m_blockWidth = static_cast<int>(std::clamp(
      static_cast<long long>(columns) * metrics.averageCharWidth(), 0LL, kMaxPagePixels));
  // "Top" measures from the top edge and "Left" from the left edge.
  m_left = HundredthsToPixels(std::max(m_app.GetProfileInt(kPrintSection, "Left", 0), 0),
                              printer.logicalDpiX());
  m_top = HundredthsToPixels(std::max(m_app.GetProfileInt(kPrintSection, "Top", 0), 0),
                             printer.logicalDpiY());
  const int pageLimit = OnPreparePrinting();
  m_pages = LayOutPages(m_results.GetCount(), m_lineBudget, pageLimit, [this](size_t entry) {
    QTextLayout layout(QString(), m_font, m_printer);
    LayOutEntry(entry, layout);
    return layout.lineCount();
  });
  return PageCount();
}

void ResultsPrintJob::LayOutEntry(size_t entry, QTextLayout& layout) const {
  std::string_view text = m_results.GetAt(entry);
  if (text.ends_with("\r\n")) text.remove_suffix(2);
  layout.setText(QString::fromStdString(Cp932ToUtf8(text)));
  // A word wider than the block breaks at the block's edge instead of running
  // off the paper.
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(m_blockWidth);
  }
  layout.endLayout();
}

void ResultsPrintJob::OnPrint(QPainter& painter, int page) {
  if (page < 1 || page > PageCount()) return;
  const QFont previousFont = painter.font();
  painter.setFont(m_font);
  const QFontMetrics metrics(m_font, m_printer);
  painter.drawText(m_left, m_top + metrics.ascent(), QStringLiteral("Page : %1").arg(page));

  const PrintPage& slice = m_pages[static_cast<size_t>(page - 1)];
  const int maxLines = slice.cut ? PageTextLines(m_lineBudget) : -1;
  int y = m_top + 2 * m_charHeight;
  for (size_t entry = slice.first; entry < slice.first + slice.count; ++entry) {
    QTextLayout layout(QString(), m_font, m_printer);
    LayOutEntry(entry, layout);
    const int lines = maxLines < 0 ? layout.lineCount() : std::min(layout.lineCount(), maxLines);
    for (int i = 0; i < lines; ++i) {
      QTextLine line = layout.lineAt(i);
      line.setPosition(QPointF(0, i * m_charHeight));
      line.draw(&painter, QPointF(m_left, y));
    }
    y += lines * m_charHeight;
  }
  painter.setFont(previousFont);
}

bool ResultsPrintJob::Print(QPrinter& printer) {
  const int count = OnBeginPrinting(printer);
  int first = 1;
  int last = count;
  if (printer.printRange() == QPrinter::PageRange) {
    first = std::max(printer.fromPage(), 1);
    last = std::min(printer.toPage(), count);
  }
  bool ok = true;
  if (first <= last) {
    QPainter painter;
    ok = painter.begin(&printer);
    const bool backwards = printer.pageOrder() == QPrinter::LastPageFirst;
    for (int i = 0; ok && i <= last - first; ++i) {
      if (i > 0) printer.newPage();
      OnPrint(painter, backwards ? last - i : first + i);
    }
    if (ok) painter.end();
  }
  OnEndPrinting();
  return ok;
}

QPrinter& ApplicationPrinter() {
  // Parented to the application so that it goes before the printing system does.
  struct Holder : QObject {
    using QObject::QObject;
    QPrinter printer{QPrinter::HighResolution};
  };
  static QPointer<Holder> holder;
  if (holder.isNull()) holder = new Holder(qApp);
  return holder->printer;
}

void PrintResults(QWidget* parent, CNarudicApp& app, const CResultList& results,
                  const QFont& textFont) {
  ResultsPrintJob job(app, results, textFont);
  QPrinter& printer = ApplicationPrinter();
  printer.setPrintRange(QPrinter::AllPages);
  QPrintDialog dialog(&printer, parent);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setMinMax(1, job.OnPreparePrinting());
  if (dialog.exec() != QDialog::Accepted) return;
  if (!job.Print(printer)) app.Complain("印刷を開始できませんでした。");
}

void PreviewResults(QWidget* parent, CNarudicApp& app, const CResultList& results,
                    const QFont& textFont) {
  QPrinter& printer = ApplicationPrinter();
  printer.setPrintRange(QPrinter::AllPages);
  QPrintPreviewDialog preview(&printer, parent);
  // The preview's own print button prints through the same job.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&](QPrinter* target) {
    ResultsPrintJob job(app, results, textFont);
    job.Print(*target);
  });
  preview.exec();
}

void PrintSetup(QWidget* parent) {
  QPageSetupDialog dialog(&ApplicationPrinter(), parent);
  dialog.exec();
}
