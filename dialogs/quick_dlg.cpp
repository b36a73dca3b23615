#include "dialogs/quick_dlg.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/dialog_units.h"
#include "dialogs/profile_writer.h"
#include "engine/narudic_app.h"
#include "engine/quick_letters.h"
#include "engine/settings_names.h"
#include "engine/word_groups.h"
#include "platform/dir_listing.h"

namespace {

const QString kFileFieldName = QStringLiteral("使用する辞書ファイル");

// The letter list's entry for a letter: its full-width capital and "で始まる単語".
QString LetterEntry(char letter) {
  return QChar(u'Ａ' + (letter - 'A')) + QStringLiteral("で始まる単語");
}

std::string LetterKey(char letter) {
  return std::string(1, letter);
}

// The names of the main dictionary's files, as a sorted list shows them.
SortedNames MainDictionaryFiles(const std::string& dir, const std::string& pattern) {
  SortedNames names;
  // Without a registered main dictionary there are no files of it to look at.
  if (dir.empty() || pattern.empty()) return names;
  for (const std::string& path : ListFiles(dir, pattern).names) {
    const size_t slash = path.rfind('/');
    names.Add(slash == std::string::npos ? path : path.substr(slash + 1));
  }
  return names;
}

}  // namespace

CQuickDlg::CQuickDlg(CNarudicApp& app, QWidget* parent) : QDialog(parent), m_app(app) {
  // Five units more than the old template, so that the list keeps as much room
  // below it as to its left instead of meeting the bottom edge.
  DialogTemplate t(this, QStringLiteral("Quickモード辞書設定"), 249, 128);
  const int none = DialogTemplate::kNoId;
  t.Label(none, QStringLiteral("設定する「見出し」"), 5, 5, 80, 8);
  m_letterLabel = t.Label(135, QString(), 15, 15, 70, 8);
  m_letters = t.List(142, 5, 30, 80, 90);
  t.Label(none, QStringLiteral("辞書の存在するﾃﾞｨﾚｸﾄﾘ"), 90, 5, 105, 8);
  QLabel* dirLabel = t.Label(157, QString(), 95, 15, 105, 8);
  t.Label(none, QStringLiteral("使用する辞書ﾌｧｲﾙ"), 95, 30, 100, 8);
  m_fileEdit = Cp932Edit(t.Edit(140, 100, 40, 95, 13));
  QPushButton* ok = t.DefaultButton(1, QStringLiteral("OK"), 205, 5, 40, 14);
  QPushButton* cancel = t.Button(2, QStringLiteral("ｷｬﾝｾﾙ"), 205, 20, 40, 14);
  QPushButton* browse = t.Button(138, QStringLiteral("参照"), 205, 40, 40, 14);
  QPushButton* recognize = t.Button(188, QStringLiteral("自動認識"), 205, 60, 40, 14);
  QLabel* help = t.Label(none,
                         QStringLiteral("AからZまでの各文字で始まる見出し語を含む辞書ﾌｧｲﾙを登録しま"
                                        "す。ﾌｧｲﾙ名にはﾜｲﾙﾄﾞｶｰﾄﾞが使えます。"),
                         95, 80, 150, 40);
  help->setWordWrap(true);
  dirLabel->setTextFormat(Qt::PlainText);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_letters, &QListWidget::itemDoubleClicked, this, &CQuickDlg::OnLetterChosen);
  // Only the user's own typing is stored, never the dialog showing its fields.
  connect(m_fileEdit.Widget(), &QLineEdit::textEdited, this, &CQuickDlg::StoreFileEdit);
  connect(browse, &QPushButton::clicked, this, &CQuickDlg::OnBrowse);
  connect(recognize, &QPushButton::clicked, this, &CQuickDlg::OnRecognize);

  FillLetters();
  m_letterLabel->setText(LetterEntry(m_letter));
  m_mainDir = m_app.GetProfileString(kSlotMain, "Dir");
  m_mainPattern = m_app.GetProfileString(kSlotMain, "Filename");
  dirLabel->setText(ToQString(m_mainDir));
  ShowLetterFiles();
}

void CQuickDlg::FillLetters() {
  m_letters->clear();
  for (char letter = 'A'; letter <= 'Z'; ++letter) m_letters->addItem(LetterEntry(letter));
}

void CQuickDlg::ShowLetterFiles() {
  m_fileEdit.Show(m_app.GetProfileString(section::kQuick, LetterKey(m_letter)));
}

void CQuickDlg::StoreFileEdit() {
  const std::optional<std::string> files = m_fileEdit.TakeOrComplain(m_app, kFileFieldName);
  if (!files) return;
  ProfileWriter(m_app).String(section::kQuick, LetterKey(m_letter), *files).Done();
}

void CQuickDlg::OnLetterChosen() {
  const QList<QListWidgetItem*> selected = m_letters->selectedItems();
  if (selected.isEmpty()) return;
  const int row = m_letters->row(selected.front());
  m_letter = static_cast<char>('A' + row);
  m_letterLabel->setText(selected.front()->text());
  ShowLetterFiles();
}

void CQuickDlg::OnBrowse() {
  QFileDialog dialog(this, QString(), QDir::currentPath(), QStringLiteral("*.* (*)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.selectFile(ToQString(m_mainPattern));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The table names files of the main dictionary's directory: a file chosen
  // elsewhere counts by its name.
  m_fileEdit.Widget()->setText(QFileInfo(dialog.selectedFiles().front()).fileName());
  StoreFileEdit();
}

void CQuickDlg::OnRecognize() {
  const SortedNames files = MainDictionaryFiles(m_mainDir, m_mainPattern);
  if (files.Empty()) {
    m_app.Complain("ファイルがみつかりませんでした(ｰｰ;)");
  } else {
    ProfileWriter writer(m_app);
    for (const QuickEntry& entry : RecognizeQuickLetters(files.Names())) {
      writer.String(section::kQuick, LetterKey(entry.letter), entry.pattern);
    }
    writer.Done();
  }
  // The list shows the letters again, none of them chosen; the current letter
  // stays as it was.
  FillLetters();
  ShowLetterFiles();
}

bool RunQuickDialog(QWidget* parent, CNarudicApp& app) {
  CQuickDlg dialog(app, parent);
  return dialog.exec() == QDialog::Accepted;
}
