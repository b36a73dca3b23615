// The copy dialog: its controls, the text it shows, and what each button puts
// on the clipboard.
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/copy_dlg.h"
#include "dialogs/dialog_units.h"
#include "engine/narudic_doc.h"

namespace {

// Compared in full with label 127, so a change of wording in the dialog has to be made here too.
const QString kNotice = QStringLiteral(
    "32KBを越えました。クリップボード経由ではすべてのデータの転送は不可能です。ファイル経由をご利用"
    "ください。");
const std::string kTransferred = "転送完了(^_^)";

// An entry of exactly size bytes, CR LF included, numbered at its start.
std::string EntryOfSize(size_t size, size_t number) {
  // The number makes each entry distinct, so a test can tell which one it sees. EntryOfSize(300,
  // 5) is "5 ", 296 x's and CR LF. The size must be at least 2, or size - 2 wraps round to a huge
  // length.
  std::string entry = std::to_string(number) + " ";
  entry.resize(size - 2, 'x');
  return entry + "\r\n";
}

// The results view's font, which the copy dialog is handed.
QFont TextFont() {
  // The layout test calls this a second time to compare fonts, so each call has to give an equal
  // one.
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setPixelSize(17);
  return font;
}

// The save callback handed to the dialog captures this fixture, so the fixture must outlive the
// dialog. The tests declare it first, and locals are destroyed in reverse order.
struct CopyFixture : DialogFixture {
  CNarudicDoc doc{app};
  int prompts = 0;

  std::unique_ptr<CCopyDlg> Open() {
    auto dialog = std::make_unique<CCopyDlg>(
        app, doc, [this] { ++prompts; }, TextFont());
    dialog->show();
    return dialog;
  }
};

QPlainTextEdit* TextBox(QWidget* dialog) {
  return Control<QPlainTextEdit>(dialog, 140);
}

void Click(QWidget* dialog, int id) {
  QTest::mouseClick(Control<QPushButton>(dialog, id), Qt::LeftButton);
}

// Selects characters from to to of the edit box, as a drag would.
void Select(QWidget* dialog, int from, int to) {
  // textCursor() returns a copy, so nothing is selected until it is set back at the end. The first
  // setPosition moves anchor and position together, the second leaves the anchor behind; with from
  // equal to to the selection is empty.
  QTextCursor cursor = TextBox(dialog)->textCursor();
  cursor.setPosition(from);
  cursor.setPosition(to, QTextCursor::KeepAnchor);
  TextBox(dialog)->setTextCursor(cursor);
}

}  // namespace

class CopyDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void LayoutFollowsTheTemplate();
  void ShowsTheLeadingEntriesThatFitWithTheNoticeWhenSomeAreLeftOut();
  void CopyAllPutsTheShownTextOnTheClipboardAndCloses();
  void CopyAllOfAnEmptyListStillReports();
  void CopyPartCopiesTheSelectionAndStaysOpen();
  void CopyPartWithoutASelectionRefusesAndLeavesTheClipboard();
  void ToFileOffersToSaveOnlyChangedResults();
  void EscapeClosesWithoutCopying();
};

// Places are given in dialog units and converted with the dialog's own font, so the comparison
// holds whatever size that font has. The document is empty here, which is why the notice must be
// blank.
void CopyDlgTest::LayoutFollowsTheTemplate() {
  CopyFixture f;
  auto dialog = f.Open();
  QCOMPARE(dialog->windowTitle(), QStringLiteral("コピー"));
  const DialogUnits units(dialog->font());
  struct Expected {
    int id;
    const char* text;
    QRect rect;
  };
  const Expected buttons[] = {
      {1, "すべてｺﾋﾟｰ", units.Rect(330, 5, 52, 14)},
      {189, "一部ｺﾋﾟｰ", units.Rect(335, 20, 50, 14)},
      {190, "ﾌｧｲﾙに", units.Rect(335, 35, 50, 14)},
  };
  for (const Expected& b : buttons) {
    QPushButton* button = Control<QPushButton>(dialog.get(), b.id);
    QCOMPARE(button->text(), QString::fromUtf8(b.text));
    QCOMPARE(button->geometry(), b.rect);
    // Exactly one of the three, number 1, answers the Enter key.
    QCOMPARE(button->isDefault(), b.id == 1);
  }
  QPlainTextEdit* text = TextBox(dialog.get());
  QCOMPARE(text->geometry(), units.Rect(5, 5, 315, 200));
  QCOMPARE(text->font(), TextFont());  // the view's, so that tagged columns line up
  QVERIFY(text->isReadOnly());
  QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
  QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QLabel* notice = Control<QLabel>(dialog.get(), 127);
  QCOMPARE(notice->geometry(), units.Rect(335, 55, 50, 150));
  QVERIFY(notice->wordWrap());
  QVERIFY(notice->text().isEmpty());
  // No Cancel button.
  QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("2")), nullptr);
}

// Entries are taken whole from the front of the list while their total stays within 32,766 bytes,
// CR LF included. With 300-byte entries 109 make 32,700; the next would make 33,000 and is left
// out, not cut.
void CopyDlgTest::ShowsTheLeadingEntriesThatFitWithTheNoticeWhenSomeAreLeftOut() {
  struct Case {
    std::vector<size_t> sizes;
    int shown;
  };
  std::vector<size_t> boundary(32, 1000);  // 32,000 bytes, then 766 or 767 more
  boundary.push_back(766);
  std::vector<size_t> over = boundary;
  over.back() = 767;
  const Case cases[] = {
      {std::vector<size_t>(100, 300), 100},
      {std::vector<size_t>(200, 300), 109},  // 32,700 bytes
      {boundary, 33},                        // exactly 32,766 bytes: taken
      {over, 32},                            // 32,767 would be too many
  };
  for (const Case& c : cases) {
    CopyFixture f;
    // The list is filled before the dialog opens, since the text under test is the one it shows on
    // opening.
    for (size_t i = 0; i < c.sizes.size(); ++i) f.doc.Results().AddTail(EntryOfSize(c.sizes[i], i));
    auto dialog = f.Open();
    const QStringList lines = TextBox(dialog.get())->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), c.shown + 1);  // the last line end leaves an empty line
    // The number at the start of the last shown line proves that the leading entries were kept in
    // order. chopped(2) drops CR LF, which the edit box has turned into a line break.
    QCOMPARE(lines.at(c.shown - 1),
             QString::fromStdString(EntryOfSize(c.sizes[c.shown - 1], c.shown - 1)).chopped(2));
    const bool leftOut = c.shown < static_cast<int>(c.sizes.size());
    QCOMPARE(Control<QLabel>(dialog.get(), 127)->text(), leftOut ? kNotice : QString());
  }
}

// The entries are code page 932 bytes with CR LF; the clipboard must hold the same characters as
// Unicode, with a plain line feed at each line end.
void CopyDlgTest::CopyAllPutsTheShownTextOnTheClipboardAndCloses() {
  CopyFixture f;
  f.doc.Results().AddTail("/d/A.TXT(      1) apple : \x82\xe8\x82\xf1\x82\xb2\r\n");  // りんご
  // The literal is split because a hex escape takes in every hex digit that follows: "\x1bdef"
  // would be read as one number. The k of "key" is no hex digit, so the first mark needs no split.
  f.doc.Results().AddTail(
      "abc\x1bkey\x1b"
      "def\r\n");  // highlight marks stay in the text
  auto dialog = f.Open();
  Click(dialog.get(), 1);
  QCOMPARE(QApplication::clipboard()->text(),
           QStringLiteral("/d/A.TXT(      1) apple : りんご\nabc\x1bkey\x1b"
                          "def\n"));
  // Comparing the whole list also proves that there was exactly one message.
  QCOMPARE(f.ui.messages, std::vector<std::string>{kTransferred});
  QCOMPARE(f.ui.captions, std::vector<std::string>{"WordProbe"});
  QCOMPARE(f.ui.beeps, 0);
  QVERIFY(!dialog->isVisible());
  QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

// An empty text is still copied: "before" has to be gone from the clipboard, and the same message
// as after a full copy appears.
void CopyDlgTest::CopyAllOfAnEmptyListStillReports() {
  CopyFixture f;
  QApplication::clipboard()->setText(QStringLiteral("before"));
  auto dialog = f.Open();
  QVERIFY(TextBox(dialog.get())->toPlainText().isEmpty());
  Click(dialog.get(), 1);
  QCOMPARE(QApplication::clipboard()->text(), QString());
  QCOMPARE(f.ui.messages, std::vector<std::string>{kTransferred});
}

void CopyDlgTest::CopyPartCopiesTheSelectionAndStaysOpen() {
  CopyFixture f;
  f.doc.Results().AddTail("first \x8e\xab\x8f\x91\r\n");  // first 辞書
  f.doc.Results().AddTail("second\r\n");
  auto dialog = f.Open();
  // Positions count characters, not code page 932 bytes: "first " is 0 to 5, the two kanji 6 and
  // 7, the line end 8, and "se" 9 and 10; 11 is the end, not included.
  Select(dialog.get(), 6, 11);  // 辞書, the line end and "se"
  Click(dialog.get(), 189);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("辞書\nse"));
  QCOMPARE(f.ui.messages, std::vector<std::string>{kTransferred});
  QVERIFY(dialog->isVisible());
  // Everything after another partial copy, then all: the dialog closes only then.
  Select(dialog.get(), 0, 3);
  Click(dialog.get(), 189);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("fir"));
  // Three characters are still selected here, and button 1 copies the whole text regardless.
  Click(dialog.get(), 1);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("first 辞書\nsecond\n"));
  QVERIFY(!dialog->isVisible());
}

void CopyDlgTest::CopyPartWithoutASelectionRefusesAndLeavesTheClipboard() {
  CopyFixture f;
  f.doc.Results().AddTail("apple\r\n");
  QApplication::clipboard()->setText(QStringLiteral("before"));
  auto dialog = f.Open();
  // Equal ends clear any selection, so the button has nothing to copy. It must then beep, explain
  // and stay open, with the clipboard as it was.
  Select(dialog.get(), 2, 2);
  Click(dialog.get(), 189);
  QCOMPARE(f.ui.beeps, 1);
  QCOMPARE(f.ui.messages,
           std::vector<std::string>{"転送するテキストが選択されていません(-_-ﾒ)ﾅﾒﾀﾗｲｶﾝｾﾞﾖ"});
  QCOMPARE(f.ui.captions, std::vector<std::string>{"WordProbe"});
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
  QVERIFY(dialog->isVisible());
}

// The modified flag alone decides whether the save callback runs; adding an entry to the list does
// not set it, hence no prompt on the first click. Neither click closes the dialog or shows a
// message.
void CopyDlgTest::ToFileOffersToSaveOnlyChangedResults() {
  CopyFixture f;
  f.doc.Results().AddTail("apple\r\n");
  auto dialog = f.Open();
  Click(dialog.get(), 190);  // just saved (or never changed): nothing to ask
  QCOMPARE(f.prompts, 0);
  f.doc.SetModifiedFlag(true);
  Click(dialog.get(), 190);
  QCOMPARE(f.prompts, 1);
  QVERIFY(dialog->isVisible());
  QVERIFY(f.ui.messages.empty());
}

void CopyDlgTest::EscapeClosesWithoutCopying() {
  CopyFixture f;
  f.doc.Results().AddTail("apple\r\n");
  QApplication::clipboard()->setText(QStringLiteral("before"));
  bool opened = false;
  // Queued before RunCopyDialog, which does not return until the dialog closes; the dialog's own
  // event loop then runs this. The result goes into opened for checking outside, which also proves
  // that the lambda ran at all.
  WhenModal([&](QWidget* dialog) {
    opened = TextBox(dialog)->toPlainText() == QStringLiteral("apple\n");
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  RunCopyDialog(
      nullptr, f.app, f.doc, [&] { ++f.prompts; }, TextFont());
  QVERIFY(opened);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
  QVERIFY(f.ui.messages.empty());
}

QTEST_MAIN(CopyDlgTest)
#include "copy_dlg_test.moc"
