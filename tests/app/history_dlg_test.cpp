// The history dialog in its three list modes.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "dialog_actions.h"
#include "dialog_fixture.h"
#include "dialogs/dialog_units.h"
#include "dialogs/history_dlg.h"
#include "engine/search_request.h"
#include "engine/settings_names.h"

namespace {

// Histories as the application holds them after a start with these stored entries.
void LoadHistories(DialogFixture& f) {
  // The values of keyword 1 stand out of sorted order, so a list that merely kept the stored order
  // would fail the sorting test.
  const std::pair<const char*, const char*> stored[] = {
      {"Keyword1A", "pear"}, {"Keyword1B", "Apple"}, {"Keyword1C", "\x8e\xab\x8f\x91"},  // 辞書
      {"Keyword1D", "fig"},  {"Keyword2A", "two"},   {"Keyword2B", "alpha"},
  };
  for (const auto& [key, value] : stored) f.app.WriteProfileString(section::kHistory, key, value);
  // This must follow the writes, because the histories are filled from the stored entries.
  f.app.LoadHistories();
}

}  // namespace

// Tests that only inspect the dialog construct CHistoryDlg directly; those that need its result go
// through RunHistoryDialog. Every test that opens a dialog has its own DialogFixture, so settings
// and recorded messages do not carry over to the next.
class HistoryDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void LayoutFollowsTheTemplate();
  void EachModeListsItsEntriesSorted_data();
  void EachModeListsItsEntriesSorted();
  void ADoubleClickPicksAndOkHandsTheTextBack();
  void AnEmptyTextIsRefused();
  void CancelHandsNothingBack();
};

void HistoryDlgTest::LayoutFollowsTheTemplate() {
  DialogFixture f;
  CHistoryDlg dialog(f.app, 1, "typed");
  // A row holds the control id, its text, then x, y, width and height. Label 121 has no text here
  // because its caption depends on the mode, which EachModeListsItsEntriesSorted covers.
  CheckLayout(&dialog, QStringLiteral("履歴"), 183, 113,
              {{121, nullptr, 5, 5, 115, 8},
               {140, nullptr, 5, 15, 115, 13},
               {142, nullptr, 5, 30, 115, 80},
               {1, "OK", 127, 6, 50, 14},
               {2, "ｷｬﾝｾﾙ", 127, 23, 50, 14}});
  QCOMPARE(dialog.pos(), CentredPosition(&dialog));
  QCOMPARE(Control<QLineEdit>(&dialog, 140)->text(), QStringLiteral("typed"));
}

void HistoryDlgTest::EachModeListsItsEntriesSorted_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QStringList>("entries");
  QTest::newRow("keyword 1") << 1 << QStringLiteral("第1キーワード")
                             << QStringList{"Apple", "fig", "pear", "辞書"};
  QTest::newRow("keyword 2") << 2 << QStringLiteral("第2キーワード") << QStringList{"alpha", "two"};
  QTest::newRow("groups") << 3 << QStringLiteral("単語ｸﾞﾙｰﾌﾟ一覧") << QStringList{"G1", "g2"};
  // Mode 0 must give the same label and entries as mode 3.
  QTest::newRow("any other mode") << 0 << QStringLiteral("単語ｸﾞﾙｰﾌﾟ一覧")
                                  << QStringList{"G1", "g2"};
}

void HistoryDlgTest::EachModeListsItsEntriesSorted() {
  QFETCH(int, mode);
  QFETCH(QString, label);
  QFETCH(QStringList, entries);
  DialogFixture f;
  LoadHistories(f);
  // A bar ends each name, and the last bar must not produce a third, empty entry. "g2" is stored
  // first but must be listed second.
  f.app.WriteProfileString(section::kWordGroupNames, "Name", "g2|G1|");
  // Taken after the setup writes, so a difference at the end can only come from opening the
  // dialog.
  const std::string before = f.IniText();
  CHistoryDlg dialog(f.app, mode, "");
  QCOMPARE(Control<QLabel>(&dialog, 121)->text(), label);
  QCOMPARE(Entries(Control<QListWidget>(&dialog, 142)), entries);
  QCOMPARE(f.IniText(), before);
}

void HistoryDlgTest::ADoubleClickPicksAndOkHandsTheTextBack() {
  DialogFixture f;
  LoadHistories(f);
  QString picked;
  // The actions are set up first because RunHistoryDialog does not return until the dialog is
  // closed. They fill picked while it runs, so picked is compared only afterwards.
  WhenModal([&picked](QWidget* dialog) {
    DoubleClick(Control<QListWidget>(dialog, 142), QStringLiteral("辞書"));
    picked = Control<QLineEdit>(dialog, 140)->text();
    Click(dialog, 1);
  });
  // The controls hold Unicode, but the result is code page 932 bytes.
  QCOMPARE(RunHistoryDialog(nullptr, f.app, 1, "old"),
           std::optional<std::string>("\x8e\xab\x8f\x91"));  // 辞書
  QCOMPARE(picked, QStringLiteral("辞書"));

  // A text typed by hand is handed back as well.
  WhenModal([](QWidget* dialog) {
    Retype(Control<QLineEdit>(dialog, 140), QStringLiteral("hand"));
    Click(dialog, 1);
  });
  QCOMPARE(RunHistoryDialog(nullptr, f.app, 2, "old"), std::optional<std::string>("hand"));
  QVERIFY(f.ui.messages.empty());
}

void HistoryDlgTest::AnEmptyTextIsRefused() {
  DialogFixture f;
  // A search without keyword 2 records an empty keyword-2 entry.
  SearchRequest request;
  request.keyword1IsWord = false;
  f.app.RecordKeywords(request);
  CHistoryDlg dialog(f.app, 2, "before");
  dialog.show();
  QListWidget* list = Control<QListWidget>(&dialog, 142);
  QCOMPARE(Entries(list), QStringList{QString()});
  // Picking the empty entry replaces "before", so OK then meets an empty field.
  DoubleClick(list, QString());
  QCOMPARE(Control<QLineEdit>(&dialog, 140)->text(), QString());
  Click(&dialog, 1);
  // A refused OK leaves the dialog open, with the focus in the field to be filled.
  QVERIFY(dialog.isVisible());
  QCOMPARE(f.ui.messages, (std::vector<std::string>{"選択していませんよ!!"}));
  QCOMPARE(f.ui.captions, (std::vector<std::string>{"WordProbe"}));
  QCOMPARE(f.ui.beeps, 1);
  QCOMPARE(dialog.focusWidget(), Control<QLineEdit>(&dialog, 140));
}

void HistoryDlgTest::CancelHandsNothingBack() {
  DialogFixture f;
  LoadHistories(f);
  WhenModal([](QWidget* dialog) {
    // An entry is picked before cancelling, so the empty result shows that neither the pick nor
    // the initial "old" is handed back.
    DoubleClick(Control<QListWidget>(dialog, 142), QStringLiteral("pear"));
    Click(dialog, 2);
  });
  QCOMPARE(RunHistoryDialog(nullptr, f.app, 1, "old"), std::nullopt);
}

QTEST_MAIN(HistoryDlgTest)
#include "history_dlg_test.moc"
