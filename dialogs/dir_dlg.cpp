/*
 * Lets the user reach a directory by double clicks or by typing, and returns it as code page 932
 * text. m_dirText carries the state: it starts as the caller's directory, follows each move
 * through the lists, and takes the edit's text at OK, where RunDirDialog reads it once exec has
 * returned.
 */
#include "dialogs/dir_dlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/dialog_units.h"
#include "dialogs/dir_browse.h"

namespace {
constexpr std::string_view kEveryFile = "*.*";
}  // namespace

CDirDlg::CDirDlg(CNarudicApp& app, std::string dirText, QWidget* parent)
    : QDialog(parent),
      m_app(app),
      m_dirText(std::move(dirText)),
      m_lists(nullptr, nullptr, nullptr) {
  DialogTemplate t(this, QStringLiteral("ディレクトリ選択"), 235, 128);
  QPushButton* ok = t.DefaultButton(1, QStringLiteral("OK"), 180, 5, 50, 14);
  QPushButton* cancel = t.Button(2, QStringLiteral("ｷｬﾝｾﾙ"), 180, 20, 50, 14);
  t.Label(DialogTemplate::kNoId, QStringLiteral("選択されたﾃﾞｨﾚｸﾄﾘ"), 5, 5, 75, 8);
  m_dirEdit = Cp932Edit(t.Edit(200, 10, 15, 165, 13));
  t.Label(DialogTemplate::kNoId, QStringLiteral("ﾄﾞﾗｲﾌﾞ"), 5, 35, 30, 8);
  QListWidget* drives = t.List(201, 10, 45, 45, 80);
  t.Label(DialogTemplate::kNoId, QStringLiteral("ﾃﾞｨﾚｸﾄﾘ"), 60, 35, 30, 8);
  QListWidget* directories = t.List(143, 65, 45, 85, 80);
  t.Label(DialogTemplate::kNoId, QStringLiteral("ﾌｧｲﾙ一覧(参考)"), 155, 35, 75, 8);
  QListWidget* files = t.List(140, 155, 45, 75, 80);
  // Replaces the null lists of the initializer, which stood in until the template had made the
  // widgets; nothing may be filled before this.
  m_lists = DirectoryLists(drives, directories, files);
  CenterOnScreen(this);

  connect(ok, &QPushButton::clicked, this, &CDirDlg::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Both lists share one slot, and the captured pointer tells MoveBy which kind of entry was
  // clicked. The file list is for viewing only and has no connection.
  for (QListWidget* list : {directories, drives}) {
    connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { OnMove(list); });
  }

  if (m_dirText.empty()) m_dirText = CurrentDirectoryText();
  m_lists.FillAll(m_dirText, kEveryFile);
  // A directory that lists nothing at all (most likely one that does not exist)
  // gives way to the working directory; if even that lists nothing, the text is
  // left empty for the user to type.
  if (m_lists.DirectoriesEmpty() && m_lists.FilesEmpty()) {
    m_dirText = CurrentDirectoryText();
    m_lists.FillAll(m_dirText, kEveryFile);
    if (m_lists.DirectoriesEmpty() && m_lists.FilesEmpty()) m_dirText.clear();
  }
  ShowFields();
}

// A move overwrites whatever was typed in the edit, since ShowFields puts the new directory there.
void CDirDlg::OnMove(const QListWidget* list) {
  std::optional<std::string> next = m_lists.MoveBy(list, m_dirText, kEveryFile);
  if (!next) return;
  m_dirText = std::move(*next);
  ShowFields();
}

void CDirDlg::OnOk() {
  std::optional<std::string> dirText =
      m_dirEdit.TakeOrComplain(m_app, QStringLiteral("選択されたディレクトリ"));
  // A refused text keeps the dialog open and leaves m_dirText at the directory the lists show.
  if (!dirText) return;
  m_dirText = std::move(*dirText);
  accept();
}

std::optional<std::string> RunDirDialog(QWidget* parent, CNarudicApp& app, std::string dirText) {
  CDirDlg dialog(app, std::move(dirText), parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The reference is copied into the result before the dialog is destroyed.
  return dialog.DirText();
}
