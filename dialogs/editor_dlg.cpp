/*
 * Edits the command line that starts the user's editor, typed by hand or begun by browsing for a
 * program. The stored bytes go into a Cp932Edit, browsing only replaces the text in its widget,
 * and nothing is written to the settings before OK. The browse dialog filters twice: by name
 * pattern, and through ProgramFilter by permission to run.
 */
#include "dialogs/editor_dlg.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include "dialogs/dialog_units.h"
#include "dialogs/profile_writer.h"
#include "engine/narudic_app.h"

namespace {

constexpr std::string_view kEditor = "Editor";
constexpr std::string_view kCmdLine = "CmdLine";

// Serves both as the filter's label and as the key OnBrowse compares the selected type with, so
// both uses must share this constant.
const QString kProgramsType = QStringLiteral("Executable (*)");

// Under the programs type, shows only what the user may run (and the folders
// to get there); the other types filter by name alone.
class ProgramFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  // The rows already listed are judged again only after invalidateFilter; setting the flag alone
  // would leave the old view.
  void SetProgramsOnly(bool on) {
    m_programsOnly = on;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (!m_programsOnly) return true;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr) return true;
    // The row counts within parent in the source model, not in the filtered view, so the index has
    // to be made by the file system model.
    const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
    return info.isDir() || info.isExecutable();
  }

 private:
  bool m_programsOnly = false;
};

}  // namespace

QStringList EditorFileTypes() {
  // Programs first: no editor of this system ends in one of the old extensions.
  return {kProgramsType, QStringLiteral("Executable (*.EXE)"), QStringLiteral("Executable (*.COM)"),
          QStringLiteral("Executable (*.PIF)"), QStringLiteral("Executable (*.BAT)")};
}

CEditorDlg::CEditorDlg(CNarudicApp& app, QWidget* parent) : QDialog(parent), m_app(app) {
  DialogTemplate t(this, QStringLiteral("エディタ指定"), 255, 92);
  QPushButton* ok = t.DefaultButton(1, QStringLiteral("OK"), 200, 5, 50, 14);
  QPushButton* cancel = t.Button(2, QStringLiteral("ｷｬﾝｾﾙ"), 200, 20, 50, 14);
  m_cmdLine = Cp932Edit(t.Edit(137, 5, 15, 155, 13));
  const int none = DialogTemplate::kNoId;
  QLabel* help =
      t.Label(none,
              QStringLiteral("検索結果をエディタに渡すときのための指定です。コマンドライン"
                             "・パラミタには以下のマクロが利用できます。"),
              5, 35, 185, 30);
  help->setWordWrap(true);
  t.Label(none, QStringLiteral("%F : ファイル名"), 25, 70, 85, 8);
  t.Label(none, QStringLiteral("%R : 行番号"), 25, 80, 90, 8);
  QPushButton* browse = t.Button(138, QStringLiteral("参照"), 200, 40, 50, 14);
  CenterOnScreen(this);

  connect(ok, &QPushButton::clicked, this, &CEditorDlg::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(browse, &QPushButton::clicked, this, &CEditorDlg::OnBrowse);

  // Show remembers these bytes, so a command line left untouched is written back byte for byte.
  m_cmdLine.Show(m_app.GetProfileString(kEditor, kCmdLine));
}

void CEditorDlg::OnBrowse() {
  QFileDialog dialog(this);
  // A proxy model works only in Qt's own file dialog; a native one would ignore the filter.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  auto* filter = new ProgramFilter(&dialog);
  // Hands the dialog's file system model to the filter as its source, which is what
  // filterAcceptsRow casts back to.
  dialog.setProxyModel(filter);
  dialog.setNameFilters(EditorFileTypes());
  connect(&dialog, &QFileDialog::filterSelected, filter,
          [filter](const QString& type) { filter->SetProgramsOnly(type == kProgramsType); });
  dialog.selectNameFilter(kProgramsType);
  // filterSelected reports the user's choices, not the selectNameFilter call above, so the
  // starting state is set by hand.
  filter->SetProgramsOnly(true);
  // Cancelling leaves the command line as it was. A chosen path goes straight to the widget and
  // not through Show, so Take sees a changed text and converts it at OK, where a path without a
  // code page 932 form is refused.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The whole command line gives way to the program's path, macros included.
  m_cmdLine.Widget()->setText(dialog.selectedFiles().front());
}

void CEditorDlg::OnOk() {
  const std::optional<std::string> cmdLine =
      m_cmdLine.TakeOrComplain(m_app, QStringLiteral("エディタのコマンドライン"));
  if (!cmdLine) return;
  // The dialog closes only once the setting is written; after a failed write it stays open with
  // the text still in the edit.
  if (ProfileWriter(m_app).String(kEditor, kCmdLine, *cmdLine).Done()) accept();
}

bool RunEditorDialog(QWidget* parent, CNarudicApp& app) {
  CEditorDlg dialog(app, parent);
  return dialog.exec() == QDialog::Accepted;
}
