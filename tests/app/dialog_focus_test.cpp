// Every dialog opens with the focus in its first field, never on OK: a command
// line typed at once must reach its edit, not press the button at its first blank.
#include <QDialog>
#include <QTest>
#include <functional>
#include <memory>

#include "dialog_fixture.h"
#include "dialogs/dir_dlg.h"
#include "dialogs/edit_opt_dlg.h"
#include "dialogs/editor_dlg.h"
#include "dialogs/file_reg_dlg.h"
#include "dialogs/history_dlg.h"
#include "dialogs/option_dlg.h"
#include "dialogs/print_opt_dlg.h"
#include "dialogs/quick_dlg.h"
#include "dialogs/search_dlg.h"
#include "dialogs/word_group_dlg.h"

// Each data row pairs a way to make a dialog with the number of the control expected to have the
// focus; one test function runs them all.
class DialogFocusTest : public QObject {
  Q_OBJECT

 private slots:
  void FirstFieldHasTheFocus_data();
  void FirstFieldHasTheFocus();
};

using MakeDialog = std::function<std::unique_ptr<QDialog>(CNarudicApp&)>;
// QTest keeps column values in its meta-type system, so a std::function type has to be declared
// there before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(MakeDialog)

void DialogFocusTest::FirstFieldHasTheFocus_data() {
  QTest::addColumn<MakeDialog>("make");
  QTest::addColumn<int>("field");
  // Rows carry factories, not finished dialogs: a dialog needs the application object, which
  // exists only once the test function has built its fixture.
  auto row = [](const char* name, MakeDialog make, int field) {
    QTest::newRow(name) << std::move(make) << field;
  };
  row(
      "editor", [](CNarudicApp& app) { return std::make_unique<CEditorDlg>(app); }, 137);
  row(
      "edit options", [](CNarudicApp& app) { return std::make_unique<CEditOptDlg>(app); }, 204);
  row(
      "search options", [](CNarudicApp& app) { return std::make_unique<COptionDlg>(app); }, 103);
  row(
      "print options", [](CNarudicApp& app) { return std::make_unique<CPrintOptDlg>(app); }, 140);
  row(
      "quick mode", [](CNarudicApp& app) { return std::make_unique<CQuickDlg>(app); }, 142);
  row(
      "word groups", [](CNarudicApp& app) { return std::make_unique<CWordGroupDlg>(app); }, 141);
  row(
      "registration",
      [](CNarudicApp& app) { return std::make_unique<CFileRegDlg>(app, "NARU-HOI"); }, 122);
  row(
      "directory", [](CNarudicApp& app) { return std::make_unique<CDirDlg>(app, ""); }, 200);
  row(
      "search", [](CNarudicApp& app) { return std::make_unique<CSearchDlg>(app); }, 101);
  row(
      "history", [](CNarudicApp& app) { return std::make_unique<CHistoryDlg>(app, 1, ""); }, 140);
}

void DialogFocusTest::FirstFieldHasTheFocus() {
  QFETCH(MakeDialog, make);
  QFETCH(int, field);
  DialogFixture f;
  // Declared after the fixture, so the dialog is destroyed before the app it refers to.
  std::unique_ptr<QDialog> dialog = make(f.app);
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
  // The dialog's own focusWidget() is asked, not the application's, so the answer does not depend
  // on the window being the active one.
  QVERIFY(dialog->focusWidget() != nullptr);
  QCOMPARE(dialog->focusWidget()->objectName(), QString::number(field));
}

QTEST_MAIN(DialogFocusTest)
#include "dialog_focus_test.moc"
