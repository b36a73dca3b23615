// Printing results into PDF files: page counts, headers, which entries each
// page holds, margins, single pages and the preview. The PDF text is read back
// with pdftotext (poppler-utils).
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "dialog_fixture.h"
#include "engine/narudic_doc.h"
#include "view/print_support.h"

namespace {

// Pads the number to four digits, so 7 gives "entry0007". EntriesOn looks for exactly four digits,
// which holds for indexes up to 9999.
QString EntryText(int i) {
  return QStringLiteral("entry%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The number in each entry is its position in the list, counted from 0. That lets a page be
// compared with a plain Range of numbers.
void Fill(CNarudicDoc& doc, int count) {
  for (int i = 0; i < count; ++i) doc.Results().AddTail(EntryText(i).toStdString() + "\r\n");
}

// A fixed-width font keeps the wrapping predictable, which the word count of the tall entry
// depends on.
QFont TextFont() {
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setPointSize(10);
  return font;
}

// Pages are counted on the file itself: one "/Type /Page" object each.
int PdfPageCount(const QString& path) {
  // -1 matches no expected count, so a PDF that was never written fails the comparison.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  // The lookahead rejects a following letter, so the "/Type /Pages" node of the page tree is not
  // counted as a page.
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  // Latin-1 maps each byte to one character, so binary streams in the PDF cannot upset the
  // decoding.
  return static_cast<int>(QString::fromLatin1(file.readAll()).count(page));
}

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // waitForFinished also returns false when the program could not be started, so a missing
  // pdftotext ends here and does not pass as an empty page.
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    qFatal("%s failed; pdftotext comes with poppler-utils", qPrintable(program));
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Pages are counted from 1 within the file, not by the number in the header: page 3 printed alone
// is page 1 of its own PDF. The final "-" sends the text to standard output, where Run picks it
// up.
QString PageText(const QString& path, int page) {
  const QString number = QString::number(page);
  return Run(QStringLiteral("pdftotext"), {"-f", number, "-l", number, "-layout", path, "-"});
}

// The entry numbers a page shows, in order.
QList<int> EntriesOn(const QString& text) {
  static const QRegularExpression entry(QStringLiteral("entry(\\d{4})"));
  QList<int> numbers;
  for (const QRegularExpressionMatch& m : entry.globalMatch(text)) numbers << m.captured(1).toInt();
  return numbers;
}

// Range(58, 29) gives 58 to 86.
QList<int> Range(int first, int count) {
  QList<int> numbers;
  for (int i = 0; i < count; ++i) numbers << first + i;
  return numbers;
}

// The base class is built before doc, so app already exists when the document takes it.
struct PrintFixture : DialogFixture {
  CNarudicDoc doc{app};

  // Prints pages first to last (all when 0) into a PDF file; returns its path.
  QString PrintToPdf(const QString& name, int first = 0, int last = 0) {
    const QString path = QString::fromStdString(dir.Path()) + name;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // With first at 0 the printer keeps its default range, which is all pages, and last is
    // ignored.
    if (first > 0) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(first, last);
    }
    // A new job is made for each call, so a test can change the settings between two prints and
    // compare the files.
    ResultsPrintJob job(app, doc.Results(), TextFont());
    if (!job.Print(printer)) qFatal("print failed");
    return path;
  }
};

// The position in points of the first word of a page, from pdftotext's boxes.
QPointF FirstWordAt(const QString& path) {
  // With -bbox, pdftotext lists each word with its box in points, measured from the top left of
  // the page. The first word is the "Page" of the header.
  const QString html = Run(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", path, "-"});
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\""));
  const QRegularExpressionMatch m = word.match(html);
  if (!m.hasMatch()) qFatal("no word on the page");
  return QPointF(m.captured(1).toDouble(), m.captured(2).toDouble());
}

}  // namespace

// Most tests follow one path: fill the result list, write PrintOpt settings, print to a PDF in the
// fixture's folder and compare the text read back. Settings have to be written before the print
// they are meant to affect.
class PrintSupportTest : public QObject {
  Q_OBJECT

 private slots:
  void PagesHoldTheLineBudgetUnderTheirHeaders();
  void AnEntryTallerThanAPagePrintsAloneAndTheRestFollows();
  void APageAloneIsTheSamePageAsInTheWholeJob();
  void MarginsMoveThePageContent();
  void ExtremeSettingsStillPrint_data();
  void ExtremeSettingsStillPrint();
  void AnEmptyListPrintsOneHeader();
  void ThePreviewShowsTheSamePages();
  void ThePrintCommandPrintsThroughThePrintDialog();
  void PrintSetupOpensThePageSetup();
  void PrepareOffersThePageLimit();
};

// The header takes one line of the budget. The default of 30 lines leaves 29 entries, so 100
// entries fill 29 + 29 + 29 + 13. A budget of 10 leaves 9, so 20 entries give 9 + 9 + 2. With 1000
// entries the limit of 10 pages stops the job after 290.
void PrintSupportTest::PagesHoldTheLineBudgetUnderTheirHeaders() {
  struct Case {
    int entries;
    const char* line;  // "PrintOpt" / "Line", nullptr for the default
    QList<int> perPage;
  };
  const Case cases[] = {
      {100, nullptr, {29, 29, 29, 13}},
      {1000, nullptr, QList<int>(10, 29)},  // the page limit: the rest is not printed
      {20, "10", {9, 9, 2}},
  };
  for (const Case& c : cases) {
    PrintFixture f;
    Fill(f.doc, c.entries);
    if (c.line != nullptr) f.profile.WriteString("PrintOpt", "Line", c.line);
    const QString pdf = f.PrintToPdf(QStringLiteral("job.pdf"));
    QCOMPARE(PdfPageCount(pdf), c.perPage.size());
    // Runs on across the pages, so an entry lost or printed twice at a page break fails the next
    // comparison. For 100 entries page 2 must show 29 to 57.
    int next = 0;
    for (int p = 1; p <= c.perPage.size(); ++p) {
      const QString text = PageText(pdf, p);
      QVERIFY2(text.trimmed().startsWith(QStringLiteral("Page : %1").arg(p)), qPrintable(text));
      QCOMPARE(EntriesOn(text), Range(next, c.perPage[p - 1]));
      next += c.perPage[p - 1];
    }
  }
}

void PrintSupportTest::AnEntryTallerThanAPagePrintsAloneAndTheRestFollows() {
  PrintFixture f;
  f.profile.WriteString("PrintOpt", "Line", "10");
  f.profile.WriteString("PrintOpt", "Column", "30");
  f.doc.Results().AddTail("entry0000\r\n");
  // 40 words of 9 letters, three a line of 30 columns: 14 lines, more than 9.
  std::string tall = "tallstart ";
  // With the first and last words this makes 40 words. Each takes 10 columns with its space, so 30
  // columns hold three and the entry needs 14 lines.
  for (int i = 0; i < 38; ++i) tall += "wordwordw ";
  tall += "tallfinish\r\n";
  f.doc.Results().AddTail(tall);
  f.doc.Results().AddTail("entry0002\r\n");
  const QString pdf = f.PrintToPdf(QStringLiteral("tall.pdf"));
  // The tall entry shares its page with neither neighbour, so three entries make three pages.
  QCOMPARE(PdfPageCount(pdf), 3);
  QCOMPARE(EntriesOn(PageText(pdf, 1)), QList<int>{0});
  const QString second = PageText(pdf, 2);
  QVERIFY(second.contains(QStringLiteral("tallstart")));
  QVERIFY(!second.contains(QStringLiteral("tallfinish")));  // cut to the page
  // The 9 lines left under the header hold 27 words, and the first of them is "tallstart", which
  // leaves 26.
  QCOMPARE(second.count(QStringLiteral("wordwordw")), 9 * 3 - 1);
  QCOMPARE(EntriesOn(PageText(pdf, 3)), QList<int>{2});
}

void PrintSupportTest::APageAloneIsTheSamePageAsInTheWholeJob() {
  PrintFixture f;
  Fill(f.doc, 100);
  const QString whole = f.PrintToPdf(QStringLiteral("whole.pdf"));
  const QString third = f.PrintToPdf(QStringLiteral("third.pdf"), 3, 3);
  QCOMPARE(PdfPageCount(third), 1);
  // The whole text is compared, header included, so the single sheet must still say "Page : 3" and
  // start at entry 58.
  QCOMPARE(PageText(third, 1), PageText(whole, 3));
  // A range past the last page prints nothing, and the range is cut at the last page.
  const QString tail = f.PrintToPdf(QStringLiteral("tail.pdf"), 4, 9);
  QCOMPARE(PdfPageCount(tail), 1);
  // Page 4 is the last page, with entries 87 to 99. The requested pages 5 to 9 add no blank
  // sheets.
  QCOMPARE(PageText(tail, 1), PageText(whole, 4));
}

void PrintSupportTest::ExtremeSettingsStillPrint_data() {
  // Numbers a hand-edited settings file may hold; the page arithmetic must
  // neither overflow nor lose an entry.
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");
  QTest::addColumn<int>("pages");
  // The three short entries need one page however wide the line is.
  QTest::newRow("widest columns") << "Column"
                                  << "2147483647" << 1;
  // Taking the header line from the lowest int would overflow. The expected result is one entry on
  // each page, so three entries give three pages.
  QTest::newRow("lowest line budget") << "Line"
                                      << "-2147483648" << 3;
  // For the two margins only the page count is checked; the content may lie far outside the sheet.
  QTest::newRow("farthest top margin") << "Top"
                                       << "2147483647" << 1;
  QTest::newRow("farthest left margin") << "Left"
                                        << "2147483647" << 1;
}

void PrintSupportTest::ExtremeSettingsStillPrint() {
  QFETCH(QString, key);
  QFETCH(QString, value);
  QFETCH(int, pages);
  PrintFixture f;
  Fill(f.doc, 3);
  f.profile.WriteString("PrintOpt", key.toStdString(), value.toStdString());
  const QString path = f.PrintToPdf(QStringLiteral("extreme.pdf"));
  QCOMPARE(PdfPageCount(path), pages);
}

void PrintSupportTest::MarginsMoveThePageContent() {
  PrintFixture f;
  Fill(f.doc, 3);
  // This print has to come before the margins are written. Comparing two prints cancels the offset
  // that both share.
  const QPointF plain = FirstWordAt(f.PrintToPdf(QStringLiteral("plain.pdf")));
  f.profile.WriteString("PrintOpt", "Top", "200");   // 2 inches down
  f.profile.WriteString("PrintOpt", "Left", "100");  // 1 inch right
  const QPointF moved = FirstWordAt(f.PrintToPdf(QStringLiteral("moved.pdf")));
  // Margins are in hundredths of an inch and an inch is 72 points: 100 moves the text by 72 and
  // 200 by 144. The tolerance of one point allows for rounding to printer dots.
  QVERIFY2(qAbs(moved.x() - plain.x() - 72) < 1, qPrintable(QString::number(moved.x())));
  QVERIFY2(qAbs(moved.y() - plain.y() - 144) < 1, qPrintable(QString::number(moved.y())));
}

void PrintSupportTest::AnEmptyListPrintsOneHeader() {
  PrintFixture f;
  const QString pdf = f.PrintToPdf(QStringLiteral("empty.pdf"));
  QCOMPARE(PdfPageCount(pdf), 1);
  QCOMPARE(PageText(pdf, 1).trimmed(), QStringLiteral("Page : 1"));
}

void PrintSupportTest::ThePreviewShowsTheSamePages() {
  PrintFixture f;
  Fill(f.doc, 100);
  int previewPages = -1;
  // The handler is set up before PreviewResults, which shows the modal window. previewPages starts
  // at -1, so a handler that never ran fails the final comparison.
  WhenModal([&](QWidget* preview) {
    auto* widget = preview->findChild<QPrintPreviewWidget*>();
    if (widget == nullptr) qFatal("no preview widget");
    previewPages = widget->pageCount();
    preview->close();
  });
  PreviewResults(nullptr, f.app, f.doc.Results(), TextFont());
  QCOMPARE(previewPages, 4);
}

void PrintSupportTest::ThePrintCommandPrintsThroughThePrintDialog() {
  PrintFixture f;
  Fill(f.doc, 100);
  f.profile.WriteString("PrintOpt", "Page", "3");
  // No printer on this machine: the program's printer prints into a PDF file.
  const QString path = QString::fromStdString(f.dir.Path()) + "command.pdf";
  // Qt selects PDF output from the .pdf suffix. The name is set on the program's own printer, not
  // on a local one, because PrintResults is not handed a printer.
  ApplicationPrinter().setOutputFileName(path);
  int minPage = -1;
  int maxPage = -1;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    if (dialog == nullptr) qFatal("no print dialog");
    minPage = dialog->minPage();
    maxPage = dialog->maxPage();
    // Accepting without touching the range prints all that is offered.
    dialog->accept();
  });
  PrintResults(nullptr, f.app, f.doc.Results(), TextFont());
  QCOMPARE(minPage, 1);
  // 100 entries would need 4 pages, but the Page setting cuts the offered range to 3.
  QCOMPARE(maxPage, 3);
  QCOMPARE(PdfPageCount(path), 3);
  // Two full pages of 29 come before page 3, so it starts at entry 58.
  QCOMPARE(EntriesOn(PageText(path, 3)), Range(58, 29));
  QVERIFY(f.ui.messages.empty());
}

void PrintSupportTest::PrintSetupOpensThePageSetup() {
  bool opened = false;
  WhenModal([&](QWidget* modal) {
    opened = qobject_cast<QPageSetupDialog*>(modal) != nullptr;
    // Closing the dialog lets PrintSetup return; without it the test would hang in the modal loop.
    modal->close();
  });
  PrintSetup(nullptr);
  QVERIFY(opened);
}

void PrintSupportTest::PrepareOffersThePageLimit() {
  PrintFixture f;
  ResultsPrintJob job(f.app, f.doc.Results(), TextFont());
  // The list is empty here, so the 10 is the default limit and not a count of pages needed. The
  // same job then gives 3, which shows that the setting is read again on each call.
  QCOMPARE(job.OnPreparePrinting(), 10);
  f.profile.WriteString("PrintOpt", "Page", "3");
  QCOMPARE(job.OnPreparePrinting(), 3);
  f.profile.WriteString("PrintOpt", "Page", "none");  // not a number: 0, still one page
  QCOMPARE(job.OnPreparePrinting(), 1);
}

QTEST_MAIN(PrintSupportTest)
#include "print_support_test.moc"
