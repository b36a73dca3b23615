#include "dialogs/file_reg_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <array>

#include "dialogs/dialog_units.h"
#include "dialogs/dir_browse.h"
#include "dialogs/profile_writer.h"
#include "engine/narudic_app.h"
#include "engine/settings_names.h"

namespace {

// The pattern proposed to a slot that has no "Filename" yet. Slots not listed
// (the other slot among them) get none, and their label keeps its own text.
struct SlotProposal {
  std::string_view section;
  std::string_view pattern;  // code page 932
};

constexpr std::array<SlotProposal, 9> kProposals{{
    {kSlotMain, "NARU5*.*"},
    {kSlotSupplement, "NARU-HOI.*"},
    {kSlotTechnical, "NARTEC5*.*"},
    {kSlotAbbreviations, "NARU\x97\xaa\x8c\xea.*"},  // NARU略語.*
    {kSlotProperNames, "NARU\x8c\xc5\x96\xbc.*"},    // NARU固名.*
    {kSlotCorpus, "NARU-BIL*.*"},
    {kSlotSpare1, "*.*"},
    {kSlotSpare2, "*.*"},
    {kSlotSpare3, "*.*"},
}};

const SlotProposal* FindProposal(std::string_view section) {
  for (const SlotProposal& proposal : kProposals) {
    if (proposal.section == section) return &proposal;
  }
  return nullptr;
}

}  // namespace

CFileRegDlg::CFileRegDlg(CNarudicApp& app, std::string section, std::string startDir,
                         QWidget* parent)
    : QDialog(parent),
      m_app(app),
      m_section(std::move(section)),
      m_lists(nullptr, nullptr, nullptr) {
  DialogTemplate t(this, QStringLiteral("ファイル登録"), 249, 153);
  QPushButton* ok = t.DefaultButton(1, QStringLiteral("OK"), 195, 5, 50, 14);
  QPushButton* cancel = t.Button(2, QStringLiteral("ｷｬﾝｾﾙ"), 195, 20, 50, 14);
  t.Label(DialogTemplate::kNoId, QStringLiteral("登録対象ﾃﾞｰﾀ:"), 5, 5, 55, 8);
  QLabel* target = t.Label(121, QStringLiteral("対象ファイル群"), 65, 5, 100, 8);
  t.Label(DialogTemplate::kNoId, QStringLiteral("ﾌｧｲﾙ名"), 5, 20, 30, 8);
  m_patternEdit = Cp932Edit(t.Edit(122, 45, 20, 135, 13));
  t.Label(DialogTemplate::kNoId, QStringLiteral("ﾃﾞｨﾚｸﾄﾘ一覧"), 5, 40, 45, 8);
  QListWidget* directories = t.List(123, 5, 50, 90, 100);
  t.Label(DialogTemplate::kNoId, QStringLiteral("選択されたﾃﾞｨﾚｸﾄﾘ"), 105, 40, 85, 8);
  m_dirEdit = Cp932Edit(t.Edit(126, 105, 50, 140, 13));
  t.Label(DialogTemplate::kNoId, QStringLiteral("ﾄﾞﾗｲﾌﾞ一覧"), 100, 70, 40, 8);
  QListWidget* drives = t.List(124, 100, 80, 48, 70);
  t.Label(DialogTemplate::kNoId, QStringLiteral("ﾌｧｲﾙ一覧(参考)"), 155, 70, 75, 8);
  m_files = t.List(125, 155, 80, 90, 70);
  m_lists = DirectoryLists(drives, directories, m_files);

  connect(ok, &QPushButton::clicked, this, &CFileRegDlg::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  for (QListWidget* list : {directories, drives}) {
    connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { OnMove(list); });
  }
  connect(m_files, &QListWidget::itemDoubleClicked, this, &CFileRegDlg::OnFileDoubleClicked);
  connect(m_patternEdit.Widget(), &QLineEdit::textEdited, this, &CFileRegDlg::OnPatternEdited);

  m_dirText = m_app.GetProfileString(m_section, "Dir");
  const SlotProposal* proposal = FindProposal(m_section);
  if (proposal != nullptr) target->setText(ToQString(m_section));
  if (m_dirText.empty()) m_dirText = startDir.empty() ? CurrentDirectoryText() : startDir;
  m_pattern =
      m_app.GetProfileString(m_section, "Filename", proposal != nullptr ? proposal->pattern : "");
  m_lists.FillAll(m_dirText, m_pattern);
  ShowFields();
}

bool CFileRegDlg::TakeFields() {
  std::optional<std::string> dirText =
      m_dirEdit.TakeOrComplain(m_app, QStringLiteral("選択されたディレクトリ"));
  if (!dirText) return false;
  std::optional<std::string> pattern =
      m_patternEdit.TakeOrComplain(m_app, QStringLiteral("ファイル名"));
  if (!pattern) return false;
  m_dirText = std::move(*dirText);
  m_pattern = std::move(*pattern);
  return true;
}

void CFileRegDlg::ShowFields() {
  m_dirEdit.Show(m_dirText);
  m_patternEdit.Show(m_pattern);
}

void CFileRegDlg::OnMove(const QListWidget* list) {
  if (!TakeFields()) return;
  std::optional<std::string> next = m_lists.MoveBy(list, m_dirText, m_pattern);
  if (!next) return;
  m_dirText = std::move(*next);
  ShowFields();
}

void CFileRegDlg::OnFileDoubleClicked() {
  const std::optional<std::string> entry = DirectoryLists::Selected(m_files);
  if (!entry) return;
  // The directory edit goes back to the dialog's own directory text: the file
  // was listed there, not in whatever has been typed since.
  m_pattern = *entry;
  ShowFields();
  m_lists.FillFiles(m_dirText, m_pattern);
}

void CFileRegDlg::OnPatternEdited() {
  // Taken quietly: a message at every key stroke would be in the way, and no
  // listed file can have a name without code page 932 form anyway.
  const std::optional<std::string> dirText = m_dirEdit.Take();
  const std::optional<std::string> pattern = m_patternEdit.Take();
  if (!dirText || !pattern) {
    m_lists.ClearFiles();
    return;
  }
  m_dirText = *dirText;
  m_pattern = *pattern;
  m_lists.FillFiles(m_dirText, m_pattern);
}

void CFileRegDlg::OnOk() {
  if (!TakeFields()) return;
  if (m_lists.FilesEmpty()) {
    m_app.Ui().Beep();
    const MsgAnswer answer = m_app.Ui().MessageBox("ファイルがありまへんで(-_-ﾒ)",
                                                   "作者からのお知らせ", MsgButtons::OkCancel);
    if (answer != MsgAnswer::Ok) {
      m_patternEdit.Widget()->setFocus();
      return;
    }
  }
  if (!ProfileWriter(m_app)
           .String(m_section, "Dir", m_dirText)
           .String(m_section, "Filename", m_pattern)
           .Done()) {
    return;
  }
  accept();
}
