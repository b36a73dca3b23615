#include "dialogs/history_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/dialog_units.h"
#include "engine/narudic_app.h"
#include "engine/word_groups.h"

CHistoryDlg::CHistoryDlg(CNarudicApp& app, int mode, std::string text, QWidget* parent)
    : QDialog(parent), m_app(app), m_text(std::move(text)) {
  DialogTemplate t(this, QStringLiteral("履歴"), 183, 113);
  QLabel* label = t.Label(121, QStringLiteral("Static"), 5, 5, 115, 8);
  m_edit = Cp932Edit(t.Edit(140, 5, 15, 115, 13));
  m_list = SortedListBox(t.List(142, 5, 30, 115, 80));
  QPushButton* ok = t.DefaultButton(1, QStringLiteral("OK"), 127, 6, 50, 14);
  QPushButton* cancel = t.Button(2, QStringLiteral("ｷｬﾝｾﾙ"), 127, 23, 50, 14);
  CenterOnScreen(this);

  connect(ok, &QPushButton::clicked, this, &CHistoryDlg::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_list.Widget(), &QListWidget::itemDoubleClicked, this, &CHistoryDlg::OnEntryChosen);

  if (mode == kKeyword1History || mode == kKeyword2History) {
    label->setText(mode == kKeyword1History ? QStringLiteral("第1キーワード")
                                            : QStringLiteral("第2キーワード"));
    m_list.Fill(SortedNames(mode == kKeyword1History ? m_app.History1() : m_app.History2()));
  } else {
    label->setText(QStringLiteral("単語ｸﾞﾙｰﾌﾟ一覧"));
    m_list.Fill(LoadGroupNames(m_app));
  }
  m_edit.Show(m_text);
}

void CHistoryDlg::OnEntryChosen() {
  if (const std::optional<size_t> selected = m_list.Selected()) {
    m_edit.Show(m_list.Names().At(*selected));
  }
}

void CHistoryDlg::OnOk() {
  std::optional<std::string> text = m_edit.TakeOrComplain(m_app, QStringLiteral("キーワード"));
  if (!text) return;
  m_text = std::move(*text);
  if (m_text.empty()) {
    m_app.Complain("選択していませんよ!!");
    m_edit.Widget()->setFocus();
    return;
  }
  accept();
}

std::optional<std::string> RunHistoryDialog(QWidget* parent, CNarudicApp& app, int mode,
                                            std::string text) {
  CHistoryDlg dialog(app, mode, std::move(text), parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Text();
}
