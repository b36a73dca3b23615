// The editor dialog and the edit-options dialog driven through their controls.
#include <sys/stat.h>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTest>

#include "dialog_actions.h"
#include "dialog_fixture.h"
#include "dialogs/dialog_units.h"
#include "dialogs/edit_opt_dlg.h"
#include "dialogs/editor_dlg.h"
#include "engine/settings_names.h"

namespace {

// The names a file dialog lists in its directory, once it has read it.
QStringList ListedNames(QFileDialog* files) {
  // Expects a dialog with a sorting proxy set over Qt's own file system model. With a native
  // dialog or another model the casts give null and the next lines fail.
  auto* proxy = qobject_cast<QSortFilterProxyModel*>(files->proxyModel());
  auto* model = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
  // The folder is looked up in the source model and mapped to the proxy, so the rows counted below
  // are the ones that pass the dialog's filter.
  const QModelIndex dir = proxy->mapFromSource(model->index(files->directory().absolutePath()));
  QStringList names;
  // The file system model reads folders in the background, so there may be no rows yet. Callers
  // wait for the expected names.
  for (int row = 0; row < proxy->rowCount(dir); ++row)
    names << proxy->index(row, 0, dir).data().toString();
  // Makes comparisons independent of the order in which the dialog shows the files.
  names.sort();
  return names;
}

}  // namespace

class EditorDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void EditorLayoutAndOpening();
  void EditorOkStoresTheTextAsTypedAndCancelNothing();
  void BrowseOffersProgramsWithoutExtension();
  void EditOptionsLayoutAndDefault();
  void EditOptionsStayOneChoice();
};

void EditorDlgTest::EditorLayoutAndOpening() {
  DialogFixture f;
  // Stored before the dialog is built, because the constructor is what loads the command line into
  // the field; the dialog is never shown here.
  f.app.WriteProfileString("Editor", "CmdLine", "vi +%R %F");
  CEditorDlg dialog(f.app);
  // Each row gives a control's id, its text, and its position and size in dialog units. The edit
  // field has no text here because its content is compared separately below.
  CheckLayout(&dialog, QStringLiteral("エディタ指定"), 255, 92,
              {{137, nullptr, 5, 15, 155, 13},
               {138, "参照", 200, 40, 50, 14},
               {1, "OK", 200, 5, 50, 14},
               {2, "ｷｬﾝｾﾙ", 200, 20, 50, 14}});
  QCOMPARE(dialog.pos(), CentredPosition(&dialog));
  QCOMPARE(Control<QLineEdit>(&dialog, 137)->text(), QStringLiteral("vi +%R %F"));
  QStringList labels;
  for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  QCOMPARE(labels, (QStringList{"検索結果をエディタに渡すときのための指定です。コマンドライン・パ"
                                "ラミタには以下のマクロが利用できます。",
                                "%F : ファイル名", "%R : 行番号"}));
}

// Cancel comes first, while the settings are still empty, so that anything it wrote would show.
void EditorDlgTest::EditorOkStoresTheTextAsTypedAndCancelNothing() {
  DialogFixture f;
  {
    CEditorDlg dialog(f.app);
    dialog.show();
    Type(Control<QLineEdit>(&dialog, 137), QStringLiteral("never"));
    Click(&dialog, 2);
  }
  QVERIFY(f.IniText().empty());
  // The second text is empty on purpose: clearing the command line must be stored like any other
  // input.
  for (const char* typed : {"mousepad --line %R %F", "", "no macros"}) {
    CEditorDlg dialog(f.app);
    dialog.show();
    Paste(Control<QLineEdit>(&dialog, 137), QString::fromUtf8(typed));
    Click(&dialog, 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The default "absent" tells a stored empty text from a key that was never written.
    QCOMPARE(f.app.GetProfileString("Editor", "CmdLine", "absent"), std::string(typed));
  }
  QVERIFY(f.ui.messages.empty());
}

// Programs here need no extension, so the first filter goes by the execute permission while the
// others go by the ending. The three files tell these apart: myeditor may be executed, notes has
// neither permission nor ending, and EDIT.EXE is listed only under its ending.
void EditorDlgTest::BrowseOffersProgramsWithoutExtension() {
  DialogFixture f;
  const std::string program = f.dir.Write("myeditor", "#!/bin/sh\n");
  QCOMPARE(chmod(program.c_str(), 0755), 0);
  f.dir.Write("notes", "text");
  f.dir.Write("EDIT.EXE", "MZ");
  f.app.WriteProfileString("Editor", "CmdLine", "old +%R %F");
  CEditorDlg dialog(f.app);
  dialog.show();
  QStringList types;
  QString initialName;
  QStringList byExtension;
  QStringList programs;
  // Registered before the click on Browse, which blocks until the file dialog closes. The findings
  // are kept in local variables and compared afterwards, because a failing QCOMPARE in the lambda
  // would leave the lambda alone and not the test.
  WhenModal([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    if (files == nullptr) qFatal("no file dialog");
    types = files->nameFilters();
    initialName = files->findChild<QLineEdit*>("fileNameEdit")->text();
    files->setDirectory(QString::fromStdString(f.dir.Path()));
    // A listing that never comes shows in the comparisons below.
    static_cast<void>(
        QTest::qWaitFor([&] { return ListedNames(files) == QStringList{"myeditor"}; }));
    programs = ListedNames(files);  // it starts with the programs
    // The key press changes the filter as a user would, moving from the first type to the second.
    QTest::keyClick(files->findChild<QComboBox*>("fileTypeCombo"), Qt::Key_Down);  // *.EXE
    static_cast<void>(
        QTest::qWaitFor([&] { return ListedNames(files) == QStringList{"EDIT.EXE"}; }));
    byExtension = ListedNames(files);
    QTest::keyClick(files->findChild<QComboBox*>("fileTypeCombo"), Qt::Key_Up);  // back
    // Waits for the list of programs to be back before the name is typed.
    static_cast<void>(
        QTest::qWaitFor([&] { return ListedNames(files) == QStringList{"myeditor"}; }));
    Retype(files->findChild<QLineEdit*>("fileNameEdit"), QStringLiteral("myeditor"));
    files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    if (files->isVisible()) files->reject();  // the test fails below instead of hanging
  });
  Click(&dialog, 138);

  QCOMPARE(types, (QStringList{"Executable (*)", "Executable (*.EXE)", "Executable (*.COM)",
                               "Executable (*.PIF)", "Executable (*.BAT)"}));
  QCOMPARE(initialName, QString());  // no name the programs of this system would match
  QCOMPARE(byExtension, QStringList{"EDIT.EXE"});
  QCOMPARE(programs, QStringList{"myeditor"});
  // The path replaces the whole command line, macros included.
  QCOMPARE(Control<QLineEdit>(&dialog, 137)->text(), QString::fromStdString(program));
  // Browsing changes the field alone. The old setting stands until OK is clicked, after which the
  // new path is found in it.
  QCOMPARE(f.app.GetProfileString("Editor", "CmdLine"), std::string("old +%R %F"));
  Click(&dialog, 1);
  QCOMPARE(f.app.GetProfileString("Editor", "CmdLine"), program);
}

void EditorDlgTest::EditOptionsLayoutAndDefault() {
  DialogFixture f;
  CEditOptDlg dialog(f.app);
  CheckLayout(&dialog, QStringLiteral("編集オプション指定"), 183, 92,
              {{1, "OK", 135, 6, 42, 14},
               {2, "ｷｬﾝｾﾙ", 135, 23, 42, 14},
               {204, "結果とｸﾘｯｸ位置(行数)を渡す", 10, 20, 115, 10},
               {205, "ﾀｸﾞ情報でｴﾃﾞｨﾀを起動", 10, 30, 115, 10}});
  // Turns dialog units into pixels for this dialog's font. The group box is found by its type and
  // so is checked apart from the controls with ids.
  const DialogUnits units(dialog.font());
  QCOMPARE(dialog.findChild<QGroupBox*>()->title(), QStringLiteral("左ﾎﾞﾀﾝWｸﾘｯｸ"));
  QCOMPARE(dialog.findChild<QGroupBox*>()->geometry(), units.Rect(5, 5, 125, 45));

  // Nothing stored: the tag information is ticked, and OK without a change writes 0.
  QCOMPARE(Ticks(&dialog, {204, 205}), (QList<bool>{false, true}));
  dialog.show();
  Click(&dialog, 1);
  // Compares the whole settings text, so an extra key written by OK would fail the test too.
  QCOMPARE(f.IniText(), std::string("[Options]\nCallEditor=0\n"));

  f.app.WriteProfileInt(section::kOptions, "CallEditor", 1);
  // A new dialog is needed, because the stored choice is read on construction.
  CEditOptDlg stored(f.app);
  QCOMPARE(Ticks(&stored, {204, 205}), (QList<bool>{true, false}));
}

// The two check boxes act like radio buttons: clicking the ticked one changes nothing, and
// clicking the other moves the tick.
void EditorDlgTest::EditOptionsStayOneChoice() {
  DialogFixture f;
  CEditOptDlg dialog(f.app);
  dialog.show();
  const std::pair<int, QList<bool>> steps[] = {
      {205, {false, true}},  // the ticked box stays ticked
      {204, {true, false}},
      {204, {true, false}},
  };
  for (const auto& [clicked, ticks] : steps) {
    Click(&dialog, clicked);
    QCOMPARE(Ticks(&dialog, {204, 205}), ticks);
  }
  Click(&dialog, 2);
  QVERIFY(f.IniText().empty());  // Cancel writes nothing

  CEditOptDlg again(f.app);
  again.show();
  Click(&again, 204);
  Click(&again, 1);
  // Box 204 stands for 1 and box 205 for 0. The default of -1 would show that nothing was stored.
  QCOMPARE(f.app.GetProfileInt(section::kOptions, "CallEditor", -1), 1);
}

QTEST_MAIN(EditorDlgTest)
#include "editor_dlg_test.moc"
