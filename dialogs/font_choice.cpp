#include "dialogs/font_choice.h"

#include <QFontDialog>
#include <QWidget>

#include "common/font_setting.h"
#include "common/text_font.h"
#include "engine/narudic_app.h"

namespace {

// The colour the font dialog starts with.
constexpr COLORREF kFontDialogColour = RGB(0, 0, 0);

}  // namespace

void ChooseTextFont(QWidget* parent, CNarudicApp& app) {
  CFontSetting record(app);
  LOGFONT logFont;
  COLORREF storedColour = 0;  // the dialog does not start from it
  const bool stored = record.Load(kFontSection, kTextFontPrefix, logFont, storedColour);
  QFontDialog dialog(stored ? FontFromLogFont(logFont) : DefaultTextFont(), parent);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return;

  const std::optional<LOGFONT> chosen =
      LogFontFromFont(dialog.selectedFont(), logFont, parent->logicalDpiY());
  if (!chosen) {
    app.Complain(
        "このフォント名はシフトJIS(コードページ932)で表せないため、保存できません(^_^;)\n"
        "別のフォントを選んでください。");
    return;
  }
  record.Save(kFontSection, kTextFontPrefix, *chosen, kFontDialogColour);
}
