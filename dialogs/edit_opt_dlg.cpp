/*
 * Presents the "CallEditor" setting as two check boxes of which one is chosen. The constructor
 * loads the setting into the boxes, and OK writes it back, closing the dialog only if the write
 * succeeds.
 */
#include "dialogs/edit_opt_dlg.h"

#include <QCheckBox>
#include <QPushButton>

#include "dialogs/check_choice.h"
#include "dialogs/dialog_units.h"
#include "dialogs/profile_writer.h"
#include "engine/narudic_app.h"
#include "engine/settings_names.h"

CEditOptDlg::CEditOptDlg(CNarudicApp& app, QWidget* parent) : QDialog(parent), m_app(app) {
  DialogTemplate t(this, QStringLiteral("編集オプション指定"), 183, 92);
  QPushButton* ok = t.DefaultButton(1, QStringLiteral("OK"), 135, 6, 42, 14);
  QPushButton* cancel = t.Button(2, QStringLiteral("ｷｬﾝｾﾙ"), 135, 23, 42, 14);
  t.GroupBox(QStringLiteral("左ﾎﾞﾀﾝWｸﾘｯｸ"), 5, 5, 125, 45);
  m_resultAndLine = t.CheckBox(204, QStringLiteral("結果とｸﾘｯｸ位置(行数)を渡す"), 10, 20, 115, 10);
  m_tagInformation = t.CheckBox(205, QStringLiteral("ﾀｸﾞ情報でｴﾃﾞｨﾀを起動"), 10, 30, 115, 10);

  connect(ok, &QPushButton::clicked, this, &CEditOptDlg::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  MakeOneChoice({m_resultAndLine, m_tagInformation});

  // A missing setting counts as 0, the tag information. Any other number checks the first box, so
  // a stored 2 becomes 1 at the next OK.
  const int callEditor = m_app.GetProfileInt(section::kOptions, "CallEditor", 0);
  m_resultAndLine->setChecked(callEditor != 0);
  m_tagInformation->setChecked(callEditor == 0);
}

void CEditOptDlg::OnOk() {
  // Reading one box is enough, as the two stand for opposite values.
  const int callEditor = m_resultAndLine->isChecked() ? 1 : 0;
  if (ProfileWriter(m_app).Int(section::kOptions, "CallEditor", callEditor).Done()) accept();
}

bool RunEditOptDialog(QWidget* parent, CNarudicApp& app) {
  CEditOptDlg dialog(app, parent);
  return dialog.exec() == QDialog::Accepted;
}
