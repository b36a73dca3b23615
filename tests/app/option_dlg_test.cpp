// The search options dialog driven through its controls, with the dialogs its
// buttons open.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>

#include "common/text_font.h"
#include "dialog_actions.h"
#include "dialog_fixture.h"
#include "dialogs/dialog_units.h"
#include "dialogs/font_choice.h"
#include "dialogs/option_dlg.h"
#include "engine/search_request.h"
#include "engine/settings_names.h"

namespace {

// QCOMPARE wants both sides of one type, so the empty list is spelled out as the vector type of
// f.ui.messages.
const std::vector<std::string> kNoMessages;

}  // namespace

// The tests click and type into COptionDlg by control id, then read the outcome from the controls,
// from the messages, beeps and captions recorded in f.ui, and from the settings in f.app. Each
// test starts with a fresh DialogFixture and so with empty settings. Checks that depend on focus
// or key input show the dialog first.
class OptionDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void LayoutFollowsTheTemplate();
  void OpensWithDefaultsAndWritesNothing();
  void OkWritesEveryFieldInOrder();
  void StoredValuesAreShownAndAnUnknownModeTicksNone();
  void MatchTypesAllowAtMostOnePerKeyword();
  void ModeBoxesStayOneChoice();
  void WidthOnlyWarns();
  void HitsAreCheckedAndReplaced();
  void ThreadsAreShownCheckedAndWritten();
  void ShowingFieldsRaisesNoChecks();
  void TextWithoutCp932FormIsRefusedAtOk();
  void CancelKeepsWhatTheOtherDialogsStored();
  void DirectoryButtonFillsTheIndexDirectory();
  void FontButtonStoresTheChosenFont();
  void FontRecordAndQtFontConvert();
};

void OptionDlgTest::LayoutFollowsTheTemplate() {
  DialogFixture f;
  COptionDlg dialog(f.app);
  // A row holds the control id, its text, then x, y, width and height. Plain labels and group
  // boxes are not among these rows; they are compared by their text further down.
  CheckLayout(&dialog, QStringLiteral("オプション設定"), 249, 173,
              {
                  {1, "OK", 195, 5, 50, 14},
                  {2, "ｷｬﾝｾﾙ", 195, 20, 50, 14},
                  {103, "単語検索あり", 10, 20, 60, 10},
                  {115, "前方一致", 10, 30, 55, 10},
                  {116, "後方一致", 10, 40, 50, 10},
                  {105, "単語検索あり", 95, 20, 60, 10},
                  {118, "前方一致", 95, 30, 50, 10},
                  {119, "後方一致", 95, 40, 50, 10},
                  {158, "印刷設定", 195, 40, 50, 14},
                  {113, "大文字/小文字の同一視", 5, 60, 105, 10},
                  {140, nullptr, 5, 70, 40, 13},
                  {120, nullptr, 95, 90, 40, 13},
                  {163, "DrawTextﾓｰﾄﾞ(ﾃﾞﾌｫｰﾙﾄはTextOutﾓｰﾄﾞ)", 5, 105, 140, 10},
                  {203, "タグ形式で出力", 5, 115, 145, 10},
                  {166, "ﾌｨﾝﾄﾞｳの位置を保存", 5, 125, 90, 10},
                  {169, "検索終了後重複チェックをする", 5, 135, 125, 10},
                  {210, nullptr, 142, 125, 25, 13},
                  {152, "ﾉｰﾏﾙ", 185, 70, 35, 10},
                  {153, "ｸｲｯｸ", 185, 80, 30, 10},
                  {154, "超ｸｲｯｸ", 185, 90, 40, 10},
                  {170, "ｲﾝﾃﾞｯｸｽ", 185, 100, 55, 10},
                  {155, "QUICK設定", 190, 120, 50, 14},
                  {164, "ﾌｫﾝﾄ設定", 190, 140, 50, 14},
                  {141, nullptr, 5, 155, 180, 13},
                  {200, "ﾃﾞｨﾚｸﾄﾘ選択", 190, 155, 50, 14},
              });
  QCOMPARE(dialog.pos(), CentredPosition(&dialog));
  // The units depend on the font, so the expected rectangles are worked out from the dialog's own
  // font.
  const DialogUnits units(dialog.font());
  QVERIFY(Control<QPushButton>(&dialog, 1)->isDefault());

  QMap<QString, QRect> labels;
  for (QLabel* label : dialog.findChildren<QLabel*>()) labels[label->text()] = label->geometry();
  // Comparing whole maps catches a missing, extra or renamed label as well as a moved one.
  QCOMPARE(labels, (QMap<QString, QRect>{
                       {QStringLiteral("件ヒットするごとに画面更新"), units.Rect(50, 75, 115, 8)},
                       {QStringLiteral("画面出力時の整形桁数"), units.Rect(5, 85, 85, 8)},
                       {QStringLiteral("(DrawTextﾓｰﾄﾞで有効)"), units.Rect(5, 95, 85, 8)},
                       {QStringLiteral("検索ｽﾚｯﾄﾞ数"), units.Rect(97, 127, 45, 8)},
                       {QStringLiteral("ｲﾝﾃﾞｯｸｽﾌｧｲﾙのあるﾃﾞｨﾚｸﾄﾘ"), units.Rect(0, 145, 105, 8)},
                   }));
  QMap<QString, QRect> groups;
  for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
    groups[group->title()] = group->geometry();
  QCOMPARE(groups, (QMap<QString, QRect>{
                       {QStringLiteral("単語検索KW1"), units.Rect(5, 5, 75, 50)},
                       {QStringLiteral("単語検索KW2"), units.Rect(90, 5, 75, 50)},
                       {QStringLiteral("検索モード設定"), units.Rect(180, 60, 65, 75)},
                   }));
}

void OptionDlgTest::OpensWithDefaultsAndWritesNothing() {
  DialogFixture f;
  COptionDlg dialog(f.app);
  // With nothing stored, these twelve boxes are clear, while the mode falls back to its first box,
  // 152.
  QCOMPARE(Ticks(&dialog, {103, 115, 116, 105, 118, 119, 113, 163, 203, 166, 169, 170}),
           QList<bool>(12, false));
  QCOMPARE(Ticks(&dialog, {152, 153, 154}), (QList<bool>{true, false, false}));
  QCOMPARE(Control<QLineEdit>(&dialog, 120)->text(), QStringLiteral("70"));
  QCOMPARE(Control<QLineEdit>(&dialog, 140)->text(), QStringLiteral("20"));
  QCOMPARE(Control<QLineEdit>(&dialog, 141)->text(), QString());
  dialog.show();
  Click(&dialog, 2);
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  // Showing the defaults and cancelling must not store them: a default on screen is not yet a
  // setting.
  QVERIFY(f.IniText().empty());
  QCOMPARE(f.ui.messages, kNoMessages);
}

void OptionDlgTest::OkWritesEveryFieldInOrder() {
  DialogFixture f;
  COptionDlg dialog(f.app);
  dialog.show();
  // These clicks set, in turn, KW1Forward, KW2Word, IgnoreCase, DrawText, TagForm, Save,
  // CheckData, Index and Mode=2. The order of the clicks differs from the order of the keys below,
  // which must not depend on it.
  for (int id : {115, 105, 113, 163, 203, 166, 169, 170, 154}) Click(&dialog, id);
  Retype(Control<QLineEdit>(&dialog, 140), QStringLiteral("50"));
  Control<QLineEdit>(&dialog, 141)->setText(QStringLiteral("/data/索引/"));
  Click(&dialog, 1);

  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // Keys of one section stay in the order they were first written; new
  // sections follow in the order they were begun.
  QCOMPARE(f.IniText(),
           std::string("[Options]\nKW1Word=0\nKW1Forward=1\nKW1Back=0\nKW2Word=1\nKW2Forward=0\n"
                       "KW2Back=0\nIgnoreCase=1\nColumn=70\nDrawText=1\nCheckData=1\nIndex=1\n"
                       "TagForm=1\nMode=2\nHits=50\nThreads=0\n\n[WindowSize]\nSave=1\n\n[Index]\n"
                       "Dir=/data/\x8d\xf5\x88\xf8/\n"));  // 索引
}

void OptionDlgTest::StoredValuesAreShownAndAnUnknownModeTicksNone() {
  DialogFixture f;
  for (std::string_view key : {"KW1Back", "KW2Word", "IgnoreCase", "TagForm", "CheckData"})
    f.app.WriteProfileInt(section::kOptions, key, 1);
  // The section names differ by one letter. If the dialog read the wrong one, box 103 would be
  // ticked below.
  f.app.WriteProfileInt(section::kOption, "KW1Word", 1);  // the search dialog's, not this one
  // The three boxes stand for modes 0 to 2, so 3 matches none of them.
  f.app.WriteProfileInt(section::kOptions, "Mode", 3);
  f.app.WriteProfileString(section::kOptions, "Column", "abc");
  // A key stored with an empty value differs from an absent key: the field stays blank instead of
  // showing the default 20.
  f.app.WriteProfileString(section::kOptions, "Hits", "");
  f.app.WriteProfileString(section::kIndex, "Dir", "/idx/");
  COptionDlg dialog(f.app);
  QCOMPARE(
      Ticks(&dialog, {103, 115, 116, 105, 118, 119, 113, 163, 203, 166, 169, 170}),
      (QList<bool>{false, false, true, true, false, false, true, false, true, false, true, false}));
  QCOMPARE(Ticks(&dialog, {152, 153, 154}), (QList<bool>{false, false, false}));
  QCOMPARE(Control<QLineEdit>(&dialog, 120)->text(), QStringLiteral("abc"));
  QCOMPARE(Control<QLineEdit>(&dialog, 140)->text(), QString());
  QCOMPARE(Control<QLineEdit>(&dialog, 141)->text(), QStringLiteral("/idx/"));
  dialog.show();
  Click(&dialog, 1);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // With no mode box ticked, OK stores 2, the value of box 154, so the stored 3 does not survive.
  QCOMPARE(f.app.GetProfileInt(section::kOptions, "Mode", -1), 2);
  // Texts go back as they stood, checked or not.
  QCOMPARE(f.app.GetProfileString(section::kOptions, "Column"), std::string("abc"));
  // The default "absent" tells a stored empty text from a missing key.
  QCOMPARE(f.app.GetProfileString(section::kOptions, "Hits", "absent"), std::string());
  QCOMPARE(f.app.GetProfileInt(section::kOptions, "KW1Back", -1), 1);
  QCOMPARE(f.app.GetProfileInt(section::kOptions, "KW1Word", -1), 0);
  QCOMPARE(f.ui.messages, kNoMessages);
}

void OptionDlgTest::MatchTypesAllowAtMostOnePerKeyword() {
  DialogFixture f;
  COptionDlg dialog(f.app);
  dialog.show();
  // The first three ids belong to keyword 1 and the last three to keyword 2. The tick lists below
  // follow this order.
  const std::initializer_list<int> all = {103, 115, 116, 105, 118, 119};
  const std::pair<int, QList<bool>> steps[] = {
      {103, {true, false, false, false, false, false}},
      {115, {false, true, false, false, false, false}},  // forward clears whole word
      {118, {false, true, false, false, true, false}},   // keyword 2 is its own group
      {119, {false, true, false, false, false, true}},
      {115, {false, false, false, false, false, true}},  // clearing leaves all three clear
      {105, {false, false, false, true, false, false}},
  };
  // The steps share one dialog, so each expected row builds on the one before. After 115 and 118,
  // for instance, clicking 119 moves the tick within keyword 2 and leaves 115 alone.
  for (const auto& [clicked, ticks] : steps) {
    Click(&dialog, clicked);
    QCOMPARE(Ticks(&dialog, all), ticks);
  }
}

void OptionDlgTest::ModeBoxesStayOneChoice() {
  DialogFixture f;
  COptionDlg dialog(f.app);
  dialog.show();
  // Unlike the match types, a mode cannot be cleared by a second click: 154 stays ticked when
  // clicked twice.
  const std::pair<int, QList<bool>> steps[] = {
      {152, {true, false, false}},  // clicking the ticked box leaves it ticked
      {153, {false, true, false}},
      {154, {false, false, true}},
      {154, {false, false, true}},
  };
  for (const auto& [clicked, ticks] : steps) {
    Click(&dialog, clicked);
    QCOMPARE(Ticks(&dialog, {152, 153, 154}), ticks);
  }
  Click(&dialog, 153);
  Click(&dialog, 1);
  // The stored mode is the position of the ticked box, counted from 0, so 153 gives 1.
  QCOMPARE(f.app.GetProfileInt(section::kOptions, "Mode", -1), 1);
}

void OptionDlgTest::WidthOnlyWarns() {
  DialogFixture f;
  COptionDlg dialog(f.app);
  dialog.show();
  QLineEdit* width = Control<QLineEdit>(&dialog, 120);
  const std::string few = "桁数が少なすぎます!!";
  Retype(width, QStringLiteral("100"));  // "1" and "10" on the way raise nothing
  QCOMPARE(f.ui.messages, kNoMessages);
  // The check runs on leaving the field, and 100 still passes.
  Leave(width);
  QCOMPARE(f.ui.messages, kNoMessages);
  Retype(width, QStringLiteral("1000"));
  Leave(width);
  QCOMPARE(f.ui.messages, (std::vector<std::string>{"桁数が大すぎます!!"}));
  QCOMPARE(width->text(), QStringLiteral("1000"));  // never changed
  // The width warning is silent, whereas a refused hit count beeps.
  QCOMPARE(f.ui.beeps, 0);
  QCOMPARE(f.ui.captions.back(), std::string("WordProbe"));
  // The focus is on the width field after the warning, even though Leave had moved away from it.
  QCOMPARE(dialog.focusWidget(), width);

  Retype(width, QStringLiteral("5"));
  // The short width brings up its message, but OK still closes the dialog, unlike a bad hit count,
  // which keeps it open.
  Click(&dialog, 1);  // warned at OK, and stored as it stands
  QCOMPARE(f.ui.messages.back(), few);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(f.app.GetProfileString(section::kOptions, "Column"), std::string("5"));
}

void OptionDlgTest::HitsAreCheckedAndReplaced() {
  DialogFixture f;
  COptionDlg dialog(f.app);
  dialog.show();
  QLineEdit* hits = Control<QLineEdit>(&dialog, 140);
  hits->setFocus();
  hits->selectAll();
  // Emptying the field raises nothing by itself; the check waits until the field is left.
  QTest::keyClick(hits, Qt::Key_Delete);
  QCOMPARE(f.ui.messages, kNoMessages);
  Leave(hits);
  QCOMPARE(f.ui.messages, (std::vector<std::string>{"ヒット数が少なすぎます!!"}));
  QCOMPARE(f.ui.beeps, 1);
  // A count that is too small is replaced by 10, and one that is too large by 100, as the next
  // step shows.
  QCOMPARE(hits->text(), QStringLiteral("10"));

  f.ui.messages.clear();
  Retype(hits, QStringLiteral("150"));  // "15" on the way is no refusal either
  QCOMPARE(f.ui.messages, kNoMessages);
  Leave(hits);
  QCOMPARE(f.ui.messages, (std::vector<std::string>{"ヒット数が大すぎます!!"}));
  // The messages were cleared but the beeps were not, so this is the second beep in all.
  QCOMPARE(f.ui.beeps, 2);
  QCOMPARE(hits->text(), QStringLiteral("100"));

  f.ui.messages.clear();
  Retype(hits, QStringLiteral("-"));  // no number counts as 0
  Click(&dialog, 1);                  // refused at OK: the replacement is shown first
  QCOMPARE(f.ui.messages, (std::vector<std::string>{"ヒット数が少なすぎます!!"}));
  QCOMPARE(hits->text(), QStringLiteral("10"));
  QVERIFY(dialog.isVisible());
  // The first click only put 10 in the field. It takes a second OK to accept and store it.
  Click(&dialog, 1);
  QCOMPARE(f.app.GetProfileString(section::kOptions, "Hits"), std::string("10"));
}

void OptionDlgTest::ThreadsAreShownCheckedAndWritten() {
  DialogFixture f;
  f.app.WriteProfileInt(section::kOptions, "Threads", 3);
  {
    COptionDlg dialog(f.app);
    dialog.show();
    QLineEdit* threads = Control<QLineEdit>(&dialog, 210);
    QCOMPARE(threads->text(), QStringLiteral("3"));
    QVERIFY(!threads->toolTip().isEmpty());  // says what 0 means
    Retype(threads, QStringLiteral("12"));
    Click(&dialog, 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.app.GetProfileInt(section::kOptions, "Threads", -1), 12);
    QCOMPARE(f.ui.messages, kNoMessages);
  }
  // What the search reads is what the dialog wrote.
  QCOMPARE(ReadSearchRequest(f.app.Profile()).threads, 12);

  // Anything but a whole number of 0 or more is refused when the field is
  // left, and at OK, and replaced by 0 (one thread per core); so is a blank.
  const std::string refusal = "ｽﾚｯﾄﾞ数は0以上の数で指定してください!!(0はCPUのコアの数)";
  // A negative number, a word, a blank and a number with trailing text: "4x" must not be taken as
  // 4.
  for (const QString& typed :
       {QStringLiteral("-2"), QStringLiteral("four"), QStringLiteral(" "), QStringLiteral("4x")}) {
    f.ui.messages.clear();
    COptionDlg dialog(f.app);
    dialog.show();
    QLineEdit* threads = Control<QLineEdit>(&dialog, 210);
    Retype(threads, typed);
    Leave(threads);
    QCOMPARE(f.ui.messages, std::vector<std::string>{refusal});
    QCOMPARE(threads->text(), QStringLiteral("0"));
    // Leaving the field has already replaced the text by 0, so the bad text is typed again to
    // bring it to OK unchecked.
    Retype(threads, typed);
    Click(&dialog, 1);
    QVERIFY(dialog.isVisible());
    // One message came from leaving the field and one from OK.
    QCOMPARE(f.ui.messages.size(), size_t(2));
    // A refused OK stores nothing, so the earlier 12 is still there.
    QCOMPARE(f.app.GetProfileInt(section::kOptions, "Threads", -1), 12);
    Click(&dialog, 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.app.GetProfileInt(section::kOptions, "Threads", -1), 0);
    // Puts 12 back, since the next round again expects the refused OK to leave it in place.
    f.app.WriteProfileInt(section::kOptions, "Threads", 12);
  }
}

void OptionDlgTest::ShowingFieldsRaisesNoChecks() {
  DialogFixture f;
  // Both stored values would draw a message if they were typed and the field left: 5 is too narrow
  // and 0 is too few hits.
  f.app.WriteProfileString(section::kOptions, "Column", "5");
  f.app.WriteProfileString(section::kOptions, "Hits", "0");
  COptionDlg dialog(f.app);
  dialog.show();
  QCOMPARE(f.ui.messages, kNoMessages);
  // The hits replacement shows the fields again; the short width raises nothing.
  QLineEdit* hits = Control<QLineEdit>(&dialog, 140);
  Retype(hits, QStringLiteral("500"));
  Leave(hits);
  // Exactly one message, so redisplaying the width of 5 did not set off its check.
  QCOMPARE(f.ui.messages, (std::vector<std::string>{"ヒット数が大すぎます!!"}));
  QCOMPARE(Control<QLineEdit>(&dialog, 120)->text(), QStringLiteral("5"));
}

void OptionDlgTest::TextWithoutCp932FormIsRefusedAtOk() {
  DialogFixture f;
  COptionDlg dialog(f.app);
  dialog.show();
  QLineEdit* dir = Control<QLineEdit>(&dialog, 141);
  dir->setText(QStringLiteral("/한국어/"));  // Hangul has no code page 932 form
  Click(&dialog, 1);
  QVERIFY(dialog.isVisible());
  QCOMPARE(f.ui.messages.size(), size_t(1));
  QVERIFY(QString::fromStdString(f.ui.messages[0]).contains(QStringLiteral("コードページ932")));
  QCOMPARE(dialog.focusWidget(), dir);
  // Nothing at all is stored, not even the fields that come before the directory in the writing
  // order, so the text is converted before the first write.
  QVERIFY(f.IniText().empty());
}

void OptionDlgTest::CancelKeepsWhatTheOtherDialogsStored() {
  DialogFixture f;
  COptionDlg dialog(f.app);
  dialog.show();
  // Changes one of the dialog's own fields, so that the final cancel has something to discard.
  Click(&dialog, 113);
  QStringList titles;
  // Set up before the click, because the click on 158 does not return until the print dialog has
  // closed.
  WhenModal([&titles](QWidget* print) {
    titles << print->windowTitle();
    Retype(Control<QLineEdit>(print, 167), QStringLiteral("25"));
    Click(print, 1);
  });
  Click(&dialog, 158);
  WhenModal([&titles](QWidget* quick) {
    titles << quick->windowTitle();
    Type(Control<QLineEdit>(quick, 140), QStringLiteral("NA.*"));
    // The quick dialog is closed with button 2, not OK, and its entry is still expected in the
    // settings below.
    Click(quick, 2);
  });
  Click(&dialog, 155);
  Click(&dialog, 2);

  QCOMPARE(dialog.result(), int(QDialog::Rejected));
  QCOMPARE(titles, (QStringList{"印刷オプション", "Quickモード辞書設定"}));
  QCOMPARE(f.app.GetProfileString("PrintOpt", "Top"), std::string("25"));
  QCOMPARE(f.app.GetProfileString(section::kQuick, "A"), std::string("NA.*"));
  // The -1 is the default for an absent key, so the ticked box was never written.
  QCOMPARE(f.app.GetProfileInt(section::kOptions, "IgnoreCase", -1), -1);
}

void OptionDlgTest::DirectoryButtonFillsTheIndexDirectory() {
  DialogFixture f;
  f.app.WriteProfileString(section::kIndex, "Dir", f.dir.Path());
  COptionDlg dialog(f.app);
  dialog.show();
  QLineEdit* indexDir = Control<QLineEdit>(&dialog, 141);
  QString shownThere;
  WhenModal([&](QWidget* dirDialog) {
    // Inside the directory dialog, id 200 is the text field; in the options dialog it is the
    // button that opens it.
    shownThere = Control<QLineEdit>(dirDialog, 200)->text();
    Click(dirDialog, 2);
  });
  Click(&dialog, 200);
  QCOMPARE(shownThere, QString::fromStdString(f.dir.Path()));  // it starts from the field
  // Cancelling the directory dialog leaves the field as it was.
  QCOMPARE(indexDir->text(), QString::fromStdString(f.dir.Path()));

  WhenModal([](QWidget* dirDialog) {
    Control<QLineEdit>(dirDialog, 200)->setText(QStringLiteral("/chosen/"));
    Click(dirDialog, 1);
  });
  Click(&dialog, 200);
  QCOMPARE(indexDir->text(), QStringLiteral("/chosen/"));
  QCOMPARE(f.app.GetProfileString(section::kIndex, "Dir"), f.dir.Path());  // not before OK
  Click(&dialog, 1);
  // The choice first changes only the field. The setting follows when the options dialog itself is
  // accepted.
  QCOMPARE(f.app.GetProfileString(section::kIndex, "Dir"), std::string("/chosen/"));
}

void OptionDlgTest::FontButtonStoresTheChosenFont() {
  DialogFixture f;
  COptionDlg dialog(f.app);
  dialog.show();
  // Cancelled: nothing stored.
  WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  Click(&dialog, 164);
  QVERIFY(f.IniText().empty());

  QFont chosen(QStringLiteral("DejaVu Sans"));
  chosen.setPointSize(12);
  chosen.setBold(true);
  chosen.setUnderline(true);
  QString openedWith;
  WhenModal([&](QWidget* modal) {
    auto* fontDialog = qobject_cast<QFontDialog*>(modal);
    // Another kind of window here would make the cast null, so the run stops with a message before
    // the pointer is used.
    if (fontDialog == nullptr) qFatal("no font dialog");
    // Read before setCurrentFont replaces it, so this is the font the dialog opened with.
    openedWith = fontDialog->currentFont().family();
    fontDialog->setCurrentFont(chosen);
    fontDialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  Click(&dialog, 164);
  // The default record names "FixedSys", which is not installed: the dialog
  // starts from the font the view draws with instead.
  QCOMPARE(openedWith.toLower(), DefaultTextFont().family().toLower());
  // A point is 1/72 inch, so at 96 dots per inch 12 points give 16 pixels, and the record would
  // begin with -16.
  const int pixels = qRound(12 * dialog.logicalDpiY() / 72.0);
  QCOMPARE(f.app.GetProfileString("Font", "TextFontFace"), std::string("DejaVu Sans"));
  // The fields without a counterpart in the dialog keep the stored ones; the
  // colour is the dialog's own default.
  QCOMPARE(f.app.GetProfileString("Font", "TextFont"),
           "-" + std::to_string(pixels) + " 0 0 0 700 0 1 0 128 1 2 1 2 0");
  // The font dialog does not touch the dialog's own fields.
  QCOMPARE(Ticks(&dialog, {152}), QList<bool>{true});
  Click(&dialog, 2);
  // The chosen font is stored at once, but cancelling the options dialog still writes none of its
  // own fields.
  QCOMPARE(f.app.GetProfileInt(section::kOptions, "Mode", -1), -1);
}

void OptionDlgTest::FontRecordAndQtFontConvert() {
  LOGFONT stored;
  // A negative LOGFONT height gives the character height, here 20 pixels, which is what pixelSize
  // reports below.
  stored.height = -20;
  stored.width = 3;
  stored.weight = 700;
  stored.italic = 1;
  stored.strikeOut = 1;
  stored.charSet = 128;
  stored.outPrecision = 1;
  stored.clipPrecision = 2;
  stored.quality = 1;
  stored.pitchAndFamily = 0x31;  // fixed pitch, modern family
  stored.faceName = "DejaVu Sans Mono";
  const QFont font = FontFromLogFont(stored);
  QCOMPARE(font.family(), QStringLiteral("DejaVu Sans Mono"));
  QCOMPARE(font.pixelSize(), 20);
  QVERIFY(font.bold() && font.italic() && font.strikeOut() && !font.underline());
  // A QFont has no place for values such as the width 3 or the precisions. They are taken from the
  // record passed as second argument, and so the round trip gives back an equal record.
  QCOMPARE(LogFontFromFont(font, stored, 96), std::optional<LOGFONT>(stored));

  // A face that is not installed gives the default text font; a
  // variable-pitch font keeps the family bits.
  stored.faceName = "No Such Face";
  QCOMPARE(FontFromLogFont(stored).family(), DefaultTextFont().family());
  QFont sans(QStringLiteral("DejaVu Sans"));
  sans.setPointSize(9);
  // At 96 dots per inch, 9 points are 9 * 96 / 72 = 12 pixels, stored as -12. The low pitch bits
  // change from 1 to 2 while the family bits 0x30 stay, which makes 0x32.
  const std::optional<LOGFONT> variable = LogFontFromFont(sans, stored, 96);
  QVERIFY(variable.has_value());
  QCOMPARE(variable->height, -12);
  QCOMPARE(variable->pitchAndFamily, uint8_t(0x32));
  QCOMPARE(variable->faceName, std::string("DejaVu Sans"));

  // Face names are code page 932 and cut to 31 bytes at a character boundary.
  const QFont japanese(QStringLiteral("IPAゴシック"));
  QCOMPARE(LogFontFromFont(japanese, stored, 96)->faceName,
           std::string("IPA\x83\x53\x83\x56\x83\x62\x83\x4e"));  // IPAゴシック
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += "\x82\xa0";  // あ
  const QFont longName(QString(16, QChar(u'あ')));
  // Sixteen characters take 32 bytes. A cut at 31 would split the last one, so only fifteen, 30
  // bytes, remain.
  QCOMPARE(LogFontFromFont(longName, stored, 96)->faceName, fifteen);
  // Fifteen characters and one ASCII letter make exactly 31 bytes, which still fit uncut.
  QCOMPARE(LogFontFromFont(QFont(QString(15, QChar(u'あ')) + "x"), stored, 96)->faceName,
           fifteen + "x");
  // A name that code page 932 cannot express gives no record at all, not one with an altered name.
  QVERIFY(!LogFontFromFont(QFont(QStringLiteral("한글")), stored, 96).has_value());
}

QTEST_MAIN(OptionDlgTest)
#include "option_dlg_test.moc"
