// The results view painted into images: highlight segments, wrapping, colours
// read at every paint, the scroll extent of long lists, the commands of the
// view and the word under a click.
#include <QAction>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include "app/main_frame.h"
#include "common/color_setting.h"
#include "common/commands.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "support/app_fixture.h"
#include "support/file_events.h"
#include "view/clicked_word.h"
#include "view/narudic_view.h"

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

// The view's window as it paints now.
QImage Paint(CNarudicView& view) {
  return view.viewport()->grab().toImage();
}

// Whether a pixel shows a colour: text is drawn smoothed, so its pixels only
// come near the text colour, by an amount that depends on the font.
bool Near(QColor pixel, QColor colour) {
  constexpr int kTolerance = 96;
  return std::abs(pixel.red() - colour.red()) <= kTolerance &&
         std::abs(pixel.green() - colour.green()) <= kTolerance &&
         std::abs(pixel.blue() - colour.blue()) <= kTolerance;
}

// Columns of a band of rows that show the colour, as [first, last]; (-1, -1) when none.
std::pair<int, int> ColumnsWith(const QImage& image, QColor colour, int top, int bottom) {
  int first = -1;
  int last = -1;
  for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!Near(image.pixelColor(x, y), colour)) continue;
      if (first < 0 || x < first) first = x;
      last = std::max(last, x);
    }
  }
  return {first, last};
}

// Lines drawn: runs of rows that differ from the background, with blank rows between.
int TextLines(const QImage& image, QColor background) {
  int lines = 0;
  bool previous = false;
  for (int y = 0; y < image.height(); ++y) {
    bool inked = false;
    for (int x = 0; x < image.width() && !inked; ++x) inked = image.pixelColor(x, y) != background;
    lines += inked && !previous;
    previous = inked;
  }
  return lines;
}

// Whether any pixel of a rectangle differs from the background.
bool Inked(const QImage& image, QRect area, QColor background) {
  area = area.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixelColor(x, y) != background) return true;
    }
  }
  return false;
}

// Fixed colours: white background, black text, red on green when highlighted.
void SetColours(AppFixture& fixture) {
  fixture.Set("Color", "BkColor", ColorText(RGB(255, 255, 255)));
  fixture.Set("Color", "TxtColor", ColorText(RGB(0, 0, 0)));
  fixture.Set("Color", "HlTxtColor", ColorText(RGB(255, 0, 0)));
  fixture.Set("Color", "HlBkColor", ColorText(RGB(0, 255, 0)));
}

// The program with known colours, whose view fills a window of a fixed size
// once started.
struct ViewFixture {
  ViewFixture() { SetColours(fixture); }
  bool Start() {
    if (!fixture.Start()) return false;
    fixture.Frame().MdiArea()->currentSubWindow()->showMaximized();
    fixture.Frame().resize(640, 480);
    QApplication::processEvents();
    return true;
  }
  CNarudicView& View() { return fixture.ActiveView(); }
  CNarudicDoc& Doc() { return fixture.ActiveDocument(); }

  AppFixture fixture;
};

}  // namespace

class ViewTest : public QObject {
  Q_OBJECT

 private slots:
  void highlightSegmentsInTextOutMode();
  void drawTextModeWrapsAndIgnoresEsc();
  void columnZeroWrapsAtTheWindowWidth();
  void searchPaintsInTextOutMode();
  void coloursAreReadAtEveryPaint();
  void colourCommandStoresTheChoice();
  void scrollExtentReachesEveryEntry();
  void deleteResults();
  void clickedWord_data();
  void clickedWord();
  void rightDoubleClickLooksTheWordUp();
  void defaultFontDrawsMarksAndKanjiAlike();
  void homeAndEndReachTheEnds();
  void paintAndCommandUpdatesOpenNoFile();
  void coloursFollowTheDesktopWhereNoneIsStored();
  void keywordsAreMarkedUnlessSwitchedOff();
  void rowsAddedBelowAFullWindowLeaveItUnpainted();
};

void ViewTest::highlightSegmentsInTextOutMode() {
  ViewFixture f;
  f.fixture.Set(section::kOptions, "Column", "10");  // DrawText mode's alone
  QVERIFY(f.Start());
  CNarudicView& view = f.View();
  AddEntries(f.Doc(), {"abc\x1bkey\x1b"
                       "def\r\n",
                       "ab\x1b"
                       "cd\r\n",
                       "aaaa bbbb cccc dddd eeee\r\n", "zz\r\n"});
  const QImage image = Paint(view);
  const QFontMetrics metrics(view.TextFont());
  const int L = view.LineHeight();

  // Row 0: "key" alone lies on the highlight background.
  const int keyStart = metrics.horizontalAdvance("abc");
  const int keyEnd = keyStart + metrics.horizontalAdvance("key");
  auto [first, last] = ColumnsWith(image, kGreen, 1, L);
  QVERIFY(std::abs(first - keyStart) <= 1);
  QVERIFY(std::abs(last + 1 - keyEnd) <= 1);
  QVERIFY(ColumnsWith(image, kRed, 1, L).first >= keyStart);  // red text on it
  QVERIFY(ColumnsWith(image, kRed, 1, L).second < keyEnd);
  QVERIFY(Inked(image, QRect(0, 1, keyStart, L - 1), kWhite));  // abc in the normal colours
  QVERIFY(ColumnsWith(image, kBlack, 1, L).first < keyStart);
  QVERIFY(ColumnsWith(image, kBlack, 1, L).second > keyEnd);  // def after it
  // Neither the ESC bytes nor the line end leave a mark after "def".
  const int end = keyEnd + metrics.horizontalAdvance("def");
  QVERIFY(!Inked(image, QRect(end + 2, 1, 200, L - 1), kWhite));

  // Row 1: a single ESC highlights everything after it.
  const int cdStart = metrics.horizontalAdvance("ab");
  auto [from, to] = ColumnsWith(image, kGreen, L + 1, 2 * L);
  QVERIFY(std::abs(from - cdStart) <= 1);
  QVERIFY(std::abs(to + 1 - (cdStart + metrics.horizontalAdvance("cd"))) <= 1);

  // Rows 2 and 3: a long entry is never wrapped; it runs on to the right.
  const int W = view.CharWidth();
  QVERIFY(Inked(image, QRect(10 * W + 2, 2 * L + 1, 400, L - 1), kWhite));
  QVERIFY(!Inked(image, QRect(3 * W, 3 * L + 1, 400, L - 1), kWhite));
  QCOMPARE(TextLines(image, kWhite), 4);
}

void ViewTest::drawTextModeWrapsAndIgnoresEsc() {
  ViewFixture f;
  f.fixture.Set(section::kOptions, "DrawText", 1);
  f.fixture.Set(section::kOptions, "Column", "10");
  QVERIFY(f.Start());
  CNarudicView& view = f.View();
  AddEntries(f.Doc(), {"abc\x1bkey\x1b"
                       "def\r\n",
                       "aaaa bbbb cccc dddd eeee\r\n", "zz\r\n"});
  const QImage image = Paint(view);
  const int L = view.LineHeight();
  const int W = view.CharWidth();

  QCOMPARE(ColumnsWith(image, kGreen, 0, image.height()).first, -1);  // no highlight at all
  QCOMPARE(ColumnsWith(image, kRed, 0, image.height()).first, -1);
  // The long entry wraps within 10 average characters over several lines,
  // and the entry after it starts below its block.
  QVERIFY(!Inked(image, QRect(10 * W + 2, L, 400, 3 * L), kWhite));
  QVERIFY(Inked(image, QRect(0, 2 * L + 1, 10 * W, L - 2), kWhite));
  // The 11-byte entry has no word break and stays one line; the long entry
  // takes three; "zz" one.
  QCOMPARE(TextLines(image, kWhite), 5);
}

void ViewTest::columnZeroWrapsAtTheWindowWidth() {
  ViewFixture f;
  f.fixture.Set(section::kOptions, "DrawText", 1);
  f.fixture.Set(section::kOptions, "Column", "0");
  QVERIFY(f.Start());
  CNarudicView& view = f.View();
  std::string longEntry;
  for (int i = 0; i < 60; ++i) longEntry += "word ";
  AddEntries(f.Doc(), {longEntry + "\r\n"});
  const QImage image = Paint(view);
  const int L = view.LineHeight();
  const int width = view.viewport()->width();
  QVERIFY(Inked(image, QRect(0, L + 1, width, L - 2), kWhite));  // a second line
  QVERIFY(ColumnsWith(image, kBlack, 0, image.height()).second < width - 1);
  // The extent of DrawText mode keeps the stored count: no width to scroll.
  QCOMPARE(view.TotalSize().width(), 0);
}

void ViewTest::searchPaintsInTextOutMode() {
  ViewFixture f;
  AppFixture& fixture = f.fixture;
  fixture.Set(section::kOptions, "DrawText", 1);
  fixture.Set(section::kOptions, "Hits", "1");
  fixture.Set(kSlotMain, "Dir", fixture.dir.Path());
  fixture.Set(kSlotMain, "Filename", "*.DIC");
  fixture.Set(section::kKeyword, "Keyword1", "key");
  QVERIFY(f.Start());
  fixture.dir.Write("A.DIC", std::string("abc\x1bkey\x1b") + "def\r\nnone\r\nlast key\r\n");
  CNarudicView& view = f.View();
  bool highlightedWhileSearching = false;
  fixture.ui.onPump = [&] {
    if (!view.IsSearching() || f.Doc().Results().IsEmpty()) return;
    highlightedWhileSearching |= ColumnsWith(Paint(view), kGreen, 0, 40).first >= 0;
  };
  view.Search();
  fixture.ui.onPump = nullptr;
  QVERIFY(highlightedWhileSearching);
  QVERIFY(!view.IsSearching());
  QCOMPARE(f.Doc().Results().GetCount(), size_t{2});
  QCOMPARE(ColumnsWith(Paint(view), kGreen, 0, 40).first, -1);  // DrawText mode again
  QCOMPARE(f.Doc().GetTitle(), std::string("Narudi1"));
}

void ViewTest::coloursAreReadAtEveryPaint() {
  AppFixture fixture;  // nothing stored: white, black, and inverse video
  QVERIFY(fixture.Start());
  CNarudicView& view = fixture.ActiveView();
  AddEntries(fixture.ActiveDocument(), {"a\x1bhighlighted\x1b\r\n"});
  QImage image = Paint(view);
  QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), kWhite);
  QVERIFY(ColumnsWith(image, kBlack, 1, view.LineHeight()).second > 20);  // inverse background

  fixture.Set("Color", "BkColor", ColorText(RGB(0, 0, 255)));
  image = Paint(view);
  QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(0, 0, 255));
  // Highlighted text follows the background now: blue on black.
  QVERIFY(ColumnsWith(image, QColor(0, 0, 255), 1, view.LineHeight()).first >= 0);
}

void ViewTest::colourCommandStoresTheChoice() {
  ViewFixture f;
  QVERIFY(f.Start());
  ModalWatch watch([](QWidget* modal) {
    auto* dialog = qobject_cast<QColorDialog*>(modal);
    QVERIFY(dialog != nullptr);
    dialog->setCurrentColor(QColor(0, 0, 255));
    dialog->accept();
  });
  f.fixture.Frame().Action(cmd::kBackColor)->trigger();
  QVERIFY(watch.Fired());
  QCOMPARE(f.fixture.App().GetProfileString("Color", "BkColor"), std::string("16711680"));
  const QImage image = Paint(f.View());
  QCOMPARE(image.pixelColor(5, image.height() - 5), QColor(0, 0, 255));

  // Cancel writes nothing.
  ModalWatch cancel([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  f.fixture.Frame().Action(cmd::kTextColor)->trigger();
  QVERIFY(cancel.Fired());
  QCOMPARE(f.fixture.App().GetProfileString("Color", "TxtColor"), ColorText(RGB(0, 0, 0)));
}

void ViewTest::scrollExtentReachesEveryEntry() {
  ViewFixture f;
  QVERIFY(f.Start());
  CNarudicView& view = f.View();
  QCOMPARE(view.TotalSize(), QSize(0, 0));
  QCOMPARE(view.verticalScrollBar()->maximum(), 0);

  constexpr size_t kCount = 1'000'000;
  CResultList& results = f.Doc().Results();
  for (size_t i = 0; i < kCount; ++i) results.AddTail("entry " + std::to_string(i) + "\r\n");
  results.ComputeMaxLength();
  f.Doc().UpdateAllViews();
  const int L = view.LineHeight();
  QCOMPARE(view.TotalSize().height(), static_cast<int>(kCount) * L);
  QCOMPARE(view.verticalScrollBar()->maximum(),
           static_cast<int>(kCount) * L - view.viewport()->height());
  QCOMPARE(view.verticalScrollBar()->singleStep(), L);

  // Scrolled to the end, the last entry is on screen and under the mouse.
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
  const QImage image = Paint(view);
  QVERIFY(Inked(image, QRect(0, image.height() - L, image.width(), L), kWhite));
  const auto hit = view.HitTest(QPoint(2, view.viewport()->height() - L / 2));
  QVERIFY(hit.has_value());
  QCOMPARE(hit->entry, kCount - 1);
}

void ViewTest::deleteResults() {
  ViewFixture f;
  QVERIFY(f.Start());
  CNarudicView& view = f.View();
  CResultList& results = f.Doc().Results();
  for (int i = 0; i < 500; ++i) results.AddTail("line\r\n");
  f.Doc().SetModifiedFlag(true);
  f.Doc().UpdateAllViews();
  view.verticalScrollBar()->setValue(300);

  f.fixture.App().m_busy = 1;
  view.OnCommand(cmd::kDeleteResults);
  f.fixture.App().m_busy = 0;
  QCOMPARE(results.GetCount(), size_t{500});

  view.OnCommand(cmd::kSort);
  QVERIFY(f.Doc().m_sorted);
  view.OnCommand(cmd::kDeleteResults);
  QVERIFY(results.IsEmpty());
  QVERIFY(!f.Doc().IsModified());
  QVERIFY(!f.Doc().m_sorted);
  QCOMPARE(view.ScrollPosition(), QPoint(0, 0));
  QCOMPARE(view.TotalSize(), QSize(0, 0));
  QCOMPARE(f.fixture.ui.messages, std::vector<std::string>{"作業中です。もう少しお待ちください。"});
}

void ViewTest::clickedWord_data() {
  QTest::addColumn<QByteArray>("entry");
  QTest::addColumn<int>("at");
  QTest::addColumn<QByteArray>("word");
  QTest::newRow("inside a word") << QByteArray("an apple pie\r\n") << 5 << QByteArray("apple");
  QTest::newRow("first byte") << QByteArray("apple pie\r\n") << 0 << QByteArray("apple");
  QTest::newRow("blank before a word") << QByteArray("an apple\r\n") << 2 << QByteArray("apple");
  QTest::newRow("blank before a blank") << QByteArray("an  apple\r\n") << 2 << QByteArray();
  QTest::newRow("punctuation before a blank") << QByteArray("end. Next\r\n") << 3 << QByteArray();
  QTest::newRow("digits") << QByteArray("a 3D view\r\n") << 3 << QByteArray("3D");
  QTest::newRow("line end") << QByteArray("apple\r\n") << 6 << QByteArray();
  // 表 has the trail byte 0x5C, which is no boundary inside the character.
  QTest::newRow("double-byte characters belong to the word") << QByteArray(
                                                                    "\x95\x5c"
                                                                    "apple pie\r\n")
                                                             << 3
                                                             << QByteArray(
                                                                    "\x95\x5c"
                                                                    "apple");
  QTest::newRow("word after a double-byte word")
      << QByteArray("\x95\x5c pie\r\n") << 4 << QByteArray("pie");
  QTest::newRow("outside the entry") << QByteArray("apple\r\n") << 40 << QByteArray();
}

void ViewTest::clickedWord() {
  QFETCH(QByteArray, entry);
  QFETCH(int, at);
  QFETCH(QByteArray, word);
  QCOMPARE(QByteArray::fromStdString(ClickedWord(entry.toStdString(), at)), word);
}

void ViewTest::rightDoubleClickLooksTheWordUp() {
  ViewFixture f;
  // An index folder with its settings file: looking a word up remembers it.
  const std::string indexDir = f.fixture.dir.Path() + "index/";
  f.fixture.dir.Write("index/zvqindex.ini", "[FileID]\n");
  f.fixture.Set(section::kIndex, "Dir", indexDir);
  QVERIFY(f.Start());
  CNarudicView& view = f.View();
  AddEntries(f.Doc(), {"an apple  pie\r\n"});
  const QFontMetrics metrics(view.TextFont());
  const int y = view.LineHeight() / 2;

  const QPoint onBlanks(metrics.horizontalAdvance("an apple") + 1, y);
  const auto blankHit = view.HitTest(onBlanks);
  QVERIFY(blankHit.has_value());
  QCOMPARE(blankHit->byte, size_t{8});
  QTest::mouseDClick(view.viewport(), Qt::RightButton, {}, onBlanks);
  QVERIFY(f.Doc().m_indexSettingsPath.empty());  // nothing looked up

  // The byte whose right edge first reaches the point: the second p.
  const QPoint onApple(metrics.horizontalAdvance("an ap") + 1, y);
  QCOMPARE(view.HitTest(onApple)->byte, size_t{5});
  QTest::mouseDClick(view.viewport(), Qt::RightButton, {}, onApple);
  QCOMPARE(f.Doc().m_indexSettingsPath, indexDir + "zvqindex.ini");
  QCOMPARE(f.Doc().Results().GetCount(), size_t{1});  // no index file: no hits added
  f.fixture.Frame().PopupMenu()->close();
}

void ViewTest::defaultFontDrawsMarksAndKanjiAlike() {
  // The stored face "FixedSys" is nowhere installed: the view's font must draw
  // both marks of the dictionaries and the kanji from one font, at one width,
  // or the columns of lines that begin with ■ and ● do not line up.
  ViewFixture f;
  QVERIFY(f.Start());
  const QFont& font = f.View().TextFont();
  QVERIFY2(
      QFontDatabase::writingSystems(QFontInfo(font).family()).contains(QFontDatabase::Japanese),
      qPrintable(QFontInfo(font).family()));
  const QFontMetrics metrics(font);
  const int kanji = metrics.horizontalAdvance(QStringLiteral("辞"));
  QCOMPARE(metrics.horizontalAdvance(QStringLiteral("■")), kanji);
  QCOMPARE(metrics.horizontalAdvance(QStringLiteral("●")), kanji);
  QCOMPARE(metrics.horizontalAdvance(QStringLiteral("i")),
           metrics.horizontalAdvance(QStringLiteral("W")));
}

void ViewTest::homeAndEndReachTheEnds() {
  ViewFixture f;
  QVERIFY(f.Start());
  CNarudicView& view = f.View();
  for (int i = 0; i < 5000; ++i) f.Doc().Results().AddTail("entry " + std::to_string(i) + "\r\n");
  f.Doc().UpdateAllViews();
  const int bottom = view.verticalScrollBar()->maximum();
  QVERIFY(bottom > 0);
  view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
  struct Case {
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    int y;
  };
  const Case cases[] = {{Qt::NoModifier, Qt::Key_End, bottom},
                        {Qt::NoModifier, Qt::Key_Home, 0},
                        {Qt::ControlModifier, Qt::Key_End, bottom},
                        {Qt::ControlModifier, Qt::Key_Home, 0}};
  for (const Case& c : cases) {
    QTest::keyClick(&view, c.key, c.modifiers);
    QCOMPARE(view.ScrollPosition(), QPoint(0, c.y));
  }
}

void ViewTest::paintAndCommandUpdatesOpenNoFile() {
  // The settings file was written a moment ago, so a reader that cannot tell
  // its age from a later write reads it again at every lookup.
  ViewFixture f;
  f.fixture.Set(section::kOptions, "Column", "60");
  QVERIFY(f.Start());
  CNarudicView& view = f.View();
  AddEntries(f.Doc(), {"apple\r\n", "pie\r\n"});
  Paint(view);
  FileEvents opens(f.fixture.settingsPath, IN_OPEN);
  QVERIFY(opens.Ok());
  for (int i = 0; i < 5; ++i) {
    Paint(view);
    f.Doc().UpdateAllViews();
    f.fixture.Frame().UpdateCommandUi();
  }
  QCOMPARE(opens.Count(), 0);
  // A colour the program writes still shows at the next paint.
  QCOMPARE(Paint(view).pixelColor(view.viewport()->width() - 2, 2), kWhite);
  CColorSetting(f.fixture.App()).Write(kColorSection, "BkColor", RGB(0, 255, 0));
  QCOMPARE(Paint(view).pixelColor(view.viewport()->width() - 2, 2), kGreen);
}

void ViewTest::coloursFollowTheDesktopWhereNoneIsStored() {
  // A dark desktop: without colours of its own the view is dark with light
  // text, not black on black; a stored colour still wins.
  const QPalette before = QApplication::palette();
  QPalette dark = before;
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  QApplication::setPalette(dark);
  AppFixture fixture;
  fixture.Set("Color", "HlTxtColor", ColorText(RGB(255, 0, 0)));
  QVERIFY(fixture.Start());
  fixture.Frame().resize(640, 480);
  CNarudicView& view = fixture.ActiveView();
  AddEntries(fixture.ActiveDocument(), {"\x1bkey\x1b\r\n"});
  QApplication::processEvents();
  const QImage image = Paint(view);
  QApplication::setPalette(before);
  QCOMPARE(image.pixelColor(image.width() - 2, image.height() - 2), QColor(30, 30, 30));
  // The highlight background follows the text colour, the highlight text is stored.
  QVERIFY(ColumnsWith(image, QColor(230, 230, 230), 0, view.LineHeight()).first >= 0);
  QVERIFY(ColumnsWith(image, kRed, 0, view.LineHeight()).first >= 0);
}

void ViewTest::keywordsAreMarkedUnlessSwitchedOff() {
  ViewFixture f;  // red on green when highlighted
  f.fixture.dir.Write("dict/NARUTEST.DIC", "an Apple pie : ringo\r\nbanana : banana\r\n");
  f.fixture.Set(kSlotMain, "Dir", f.fixture.dir.Path() + "dict/");
  f.fixture.Set(kSlotMain, "Filename", "NARU*.DIC");
  f.fixture.Set(section::kOptions, "IgnoreCase", 1);
  QVERIFY(f.Start());
  CNarudicView& view = f.View();
  QVERIFY(f.fixture.Application().SearchFor("apple"));
  QCOMPARE(f.Doc().Results().GetCount(), size_t{1});
  const QFontMetrics metrics(view.TextFont());
  const int left = metrics.horizontalAdvance("an ");
  const int right = metrics.horizontalAdvance("an Apple") - 1;
  const auto [first, last] = ColumnsWith(Paint(view), kGreen, 0, view.LineHeight());
  QVERIFY2(
      std::abs(first - left) <= 1 && std::abs(last - right) <= 1,
      qPrintable(QString("%1..%2, expected %3..%4").arg(first).arg(last).arg(left).arg(right)));

  QAction* mark = f.fixture.Frame().Action(cmd::kMarkKeywords);
  QVERIFY(mark->isChecked());  // on by default
  mark->trigger();
  QCOMPARE(f.fixture.App().GetProfileInt("Options", "MarkKeywords", -1), 0);
  QCOMPARE(ColumnsWith(Paint(view), kGreen, 0, view.LineHeight()).first, -1);
}

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Paints pending for the view, taken.
void TakePaints() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
    QTest::qWait(5);
  }
}

}  // namespace

void ViewTest::rowsAddedBelowAFullWindowLeaveItUnpainted() {
  // A search updates the views many times a second; while the window is full
  // and only rows below it come, its rows stay as painted and only the scroll
  // bar changes.
  ViewFixture f;
  QVERIFY(f.Start());
  CNarudicView& view = f.View();
  CNarudicDoc& doc = f.Doc();
  PaintCounter counter(view.viewport());
  const auto add = [&doc](int count) {
    for (int i = 0; i < count; ++i) doc.Results().AddTail("row " + std::to_string(i) + "\r\n");
    doc.UpdateAllViews();
    TakePaints();
  };
  add(3);  // the window is not full: the new rows show
  QVERIFY(counter.paints > 0);
  counter.paints = 0;
  add(2);
  QVERIFY(counter.paints > 0);
  add(200);
  const int maximum = view.verticalScrollBar()->maximum();
  counter.paints = 0;
  add(100);
  QCOMPARE(counter.paints, 0);
  QVERIFY(view.verticalScrollBar()->maximum() > maximum);

  // Any other change of the list, the drawing mode or the settings paints anew.
  doc.Results().KeepOnly({false});
  doc.UpdateAllViews();
  TakePaints();
  QVERIFY(counter.paints > 0);
  counter.paints = 0;
  add(10);
  QCOMPARE(counter.paints, 0);
  // Other words of a search mark other parts of the rows in sight; the same
  // words taken again do not.
  doc.m_words1.AddTail("row");
  add(1);
  QVERIFY(counter.paints > 0);
  counter.paints = 0;
  add(10);
  QCOMPARE(counter.paints, 0);
  doc.m_words1.Reset();
  f.fixture.Set("Color", "TxtColor", ColorText(RGB(0, 0, 255)));
  doc.UpdateAllViews();
  TakePaints();
  QVERIFY(counter.paints > 0);
}

QTEST_MAIN(ViewTest)
#include "view_test.moc"
