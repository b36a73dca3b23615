/*
 * Lays the box out once, in the constructor, from dialog-unit coordinates; each showing then
 * passes through the base class before the window is placed.
 */
#include "app/about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "app/icons.h"
#include "dialogs/dialog_units.h"
#include "wordprobe_version.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("aboutBox"));
  DialogTemplate layout(this, QStringLiteral("WordProbe のバージョン情報"), 217, 70);
  QLabel* icon = layout.Label(DialogTemplate::kNoId, QString(), 11, 12, 20, 20);
  // The pixmap is asked for in the size Units() gives for 20 x 20, the same extent as the label,
  // so that the picture fills its label.
  icon->setPixmap(ApplicationIcon().pixmap(layout.Units().Size(20, 20)));
  layout.Label(DialogTemplate::kNoId, QStringLiteral("WordProbe " WORDPROBE_VERSION), 40, 10, 130,
               8);
  layout.Label(DialogTemplate::kNoId, QStringLiteral("NARU電子辞書の高速検索ツール"), 40, 22, 130,
               8);
  layout.Label(DialogTemplate::kNoId,
               QStringLiteral("Shift-JIS の大きな辞書ファイルを一行ずつ探し、\n"
                              "見つかった行を一覧にします。"),
               40, 36, 170, 20);
  QPushButton* ok = layout.DefaultButton(1, QStringLiteral("OK"), 176, 6, 32, 14);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void CAboutDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CenterOnScreen(this);
}
