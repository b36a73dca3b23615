#include "dialogs/print_opt_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <climits>

#include "dialogs/dialog_units.h"
#include "dialogs/field_check.h"
#include "dialogs/profile_writer.h"
#include "engine/narudic_app.h"
#include "platform/number_text.h"

namespace {

constexpr std::string_view kPrintOpt = "PrintOpt";

// No printer line holds more columns than this; a wider text would only make
// every entry a line of its own far off the page.
constexpr int kMostColumns = 1000;

// One number text: its edit, key and default, and the smallest value it takes;
// a smaller one is refused with the message and replaced by the text. The
// columns have a largest value too, with a message and a replacement of their own.
struct Field {
  int id;
  int x;
  int y;
  std::string_view key;
  std::string_view def;
  int lowest;
  const char* message;  // UTF-8
  std::string_view replacement;
  const char* name;  // how a refusal of a text without code page 932 form names it
  int highest = INT_MAX;
  const char* highMessage = nullptr;
  std::string_view highReplacement = {};
};

// In the order OK writes them.
constexpr std::array<Field, 5> kFields{{
    {141, 15, 40, "Column", "70", 21, "桁数が少なすぎます!!", "20", "1行あたりの桁数", kMostColumns,
     "桁数が大すぎます!!", "1000"},
    {140, 15, 15, "Line", "30", 11, "行数が少なすぎます!!", "10", "1ページあたりの行数"},
    {159, 15, 70, "Page", "10", 1, "ページ数が少なすぎます!!", "1", "最大印刷ページ数"},
    {167, 130, 55, "Top", "0", 0, "０以上の整数で指定してください!!", "0", "上部マージン"},
    {168, 130, 70, "Left", "0", 0, "０以上の整数で指定してください!!", "0", "左側マージン"},
}};

}  // namespace

CPrintOptDlg::CPrintOptDlg(CNarudicApp& app, QWidget* parent) : QDialog(parent), m_app(app) {
  DialogTemplate t(this, QStringLiteral("印刷オプション"), 183, 92);
  QPushButton* ok = t.DefaultButton(1, QStringLiteral("OK"), 127, 6, 50, 14);
  QPushButton* cancel = t.Button(2, QStringLiteral("ｷｬﾝｾﾙ"), 127, 23, 50, 14);
  const int none = DialogTemplate::kNoId;
  t.Label(none, QStringLiteral("1ﾍﾟｰｼﾞあたりの行数"), 5, 5, 85, 8);
  t.Label(none, QStringLiteral("行"), 60, 17, 20, 8);
  t.Label(none, QStringLiteral("1行あたりの桁数"), 5, 30, 85, 8);
  t.Label(none, QStringLiteral("桁"), 60, 42, 20, 8);
  t.Label(none, QStringLiteral("最大印刷ﾍﾟｰｼﾞ数"), 5, 60, 85, 8);
  t.Label(none, QStringLiteral("ﾍﾟｰｼﾞ"), 60, 72, 30, 8);
  t.GroupBox(QStringLiteral("ﾏｰｼﾞﾝ(0.01ｲﾝﾁ単位)"), 95, 43, 83, 45);
  t.Label(none, QStringLiteral("上部"), 105, 57, 20, 8);
  t.Label(none, QStringLiteral("左側"), 105, 72, 20, 8);
  for (size_t i = 0; i < kFields.size(); ++i) {
    const Field& field = kFields[i];
    m_edits[i] = Cp932Edit(t.Edit(field.id, field.x, field.y, 40, 13));
    m_edits[i].Show(m_app.GetProfileString(kPrintOpt, field.key, field.def));
    WatchField(m_edits[i].Widget(), [this, i] { return CheckField(i); });
  }
  // The keys are written columns first, but the edits are visited top to bottom.
  QWidget::setTabOrder(m_edits[1].Widget(), m_edits[0].Widget());
  CenterOnScreen(this);

  connect(ok, &QPushButton::clicked, this, &CPrintOptDlg::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool CPrintOptDlg::CheckField(size_t index) {
  const Field& field = kFields[index];
  const int value = ParseDecimal(m_edits[index].Widget()->text().toStdString());
  if (value < field.lowest) {
    m_app.Complain(field.message);
    m_edits[index].Show(field.replacement);
    return false;
  }
  if (value > field.highest) {
    m_app.Complain(field.highMessage);
    m_edits[index].Show(field.highReplacement);
    return false;
  }
  return true;
}

void CPrintOptDlg::OnOk() {
  for (const Cp932Edit& edit : m_edits) {
    if (!SettleField(edit.Widget())) return;
  }
  std::array<std::string, kFields.size()> texts;
  for (size_t i = 0; i < kFields.size(); ++i) {
    std::optional<std::string> text =
        m_edits[i].TakeOrComplain(m_app, QString::fromUtf8(kFields[i].name));
    if (!text) return;
    texts[i] = std::move(*text);
  }
  ProfileWriter writer(m_app);
  for (size_t i = 0; i < kFields.size(); ++i) writer.String(kPrintOpt, kFields[i].key, texts[i]);
  if (writer.Done()) accept();
}

bool RunPrintOptDialog(QWidget* parent, CNarudicApp& app) {
  CPrintOptDlg dialog(app, parent);
  return dialog.exec() == QDialog::Accepted;
}
