#include "dialogs/option_dlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "dialogs/check_choice.h"
#include "dialogs/dialog_units.h"
#include "dialogs/dir_dlg.h"
#include "dialogs/field_check.h"
#include "dialogs/font_choice.h"
#include "dialogs/print_opt_dlg.h"
#include "dialogs/profile_writer.h"
#include "dialogs/quick_dlg.h"
#include "engine/narudic_app.h"
#include "engine/settings_names.h"
#include "platform/number_text.h"

namespace {

constexpr std::string_view kWindowSize = "WindowSize";
// The scan threads: a control of our own beside the search switches, since
// the setting belongs to every search.
constexpr int kThreadsId = 210;

int Ticked(const QCheckBox* box) {
  return box->isChecked() ? 1 : 0;
}

// The number a number text of an edit starts with (0 when it starts with none).
int NumberIn(const QLineEdit* edit) {
  return ParseDecimal(edit->text().toStdString());
}

// Whether an edit holds a whole number of 0 or more and nothing else (blanks
// around it aside).
bool HoldsCount(const QLineEdit* edit) {
  const QString text = edit->text().trimmed();
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

}  // namespace

COptionDlg::COptionDlg(CNarudicApp& app, QWidget* parent) : QDialog(parent), m_app(app) {
  DialogTemplate t(this, QStringLiteral("オプション設定"), 249, 173);
  QPushButton* ok = t.DefaultButton(1, QStringLiteral("OK"), 195, 5, 50, 14);
  QPushButton* cancel = t.Button(2, QStringLiteral("ｷｬﾝｾﾙ"), 195, 20, 50, 14);
  const auto flag = [&](int id, const char* text, int x, int y, int w, std::string_view section,
                        std::string_view key) {
    QCheckBox* box = t.CheckBox(id, QString::fromUtf8(text), x, y, w, 10);
    m_flags.push_back({box, section, key});
    return box;
  };
  const std::string_view options = section::kOptions;
  t.GroupBox(QStringLiteral("単語検索KW1"), 5, 5, 75, 50);
  QCheckBox* kw1Word = flag(103, "単語検索あり", 10, 20, 60, options, "KW1Word");
  QCheckBox* kw1Forward = flag(115, "前方一致", 10, 30, 55, options, "KW1Forward");
  QCheckBox* kw1Back = flag(116, "後方一致", 10, 40, 50, options, "KW1Back");
  t.GroupBox(QStringLiteral("単語検索KW2"), 90, 5, 75, 50);
  QCheckBox* kw2Word = flag(105, "単語検索あり", 95, 20, 60, options, "KW2Word");
  QCheckBox* kw2Forward = flag(118, "前方一致", 95, 30, 50, options, "KW2Forward");
  QCheckBox* kw2Back = flag(119, "後方一致", 95, 40, 50, options, "KW2Back");
  QPushButton* print = t.Button(158, QStringLiteral("印刷設定"), 195, 40, 50, 14);
  flag(113, "大文字/小文字の同一視", 5, 60, 105, options, "IgnoreCase");
  m_hits = Cp932Edit(t.Edit(140, 5, 70, 40, 13));
  t.Label(DialogTemplate::kNoId, QStringLiteral("件ヒットするごとに画面更新"), 50, 75, 115, 8);
  t.Label(DialogTemplate::kNoId, QStringLiteral("画面出力時の整形桁数"), 5, 85, 85, 8);
  m_column = Cp932Edit(t.Edit(120, 95, 90, 40, 13));
  t.Label(DialogTemplate::kNoId, QStringLiteral("(DrawTextﾓｰﾄﾞで有効)"), 5, 95, 85, 8);
  flag(163, "DrawTextﾓｰﾄﾞ(ﾃﾞﾌｫｰﾙﾄはTextOutﾓｰﾄﾞ)", 5, 105, 140, options, "DrawText");
  flag(203, "タグ形式で出力", 5, 115, 145, options, "TagForm");
  flag(166, "ﾌｨﾝﾄﾞｳの位置を保存", 5, 125, 90, kWindowSize, "Save");
  flag(169, "検索終了後重複チェックをする", 5, 135, 125, options, "CheckData");
  t.Label(DialogTemplate::kNoId, QStringLiteral("検索ｽﾚｯﾄﾞ数"), 97, 127, 45, 8);
  m_threads = t.Edit(kThreadsId, 142, 125, 25, 13);
  m_threads->setToolTip(QStringLiteral("0: CPUのコアの数だけ使います"));
  t.GroupBox(QStringLiteral("検索モード設定"), 180, 60, 65, 75);
  m_normal = t.CheckBox(152, QStringLiteral("ﾉｰﾏﾙ"), 185, 70, 35, 10);
  m_quick = t.CheckBox(153, QStringLiteral("ｸｲｯｸ"), 185, 80, 30, 10);
  m_superQuick = t.CheckBox(154, QStringLiteral("超ｸｲｯｸ"), 185, 90, 40, 10);
  flag(170, "ｲﾝﾃﾞｯｸｽ", 185, 100, 55, options, "Index");
  QPushButton* quickTable = t.Button(155, QStringLiteral("QUICK設定"), 190, 120, 50, 14);
  QPushButton* font = t.Button(164, QStringLiteral("ﾌｫﾝﾄ設定"), 190, 140, 50, 14);
  t.Label(DialogTemplate::kNoId, QStringLiteral("ｲﾝﾃﾞｯｸｽﾌｧｲﾙのあるﾃﾞｨﾚｸﾄﾘ"), 0, 145, 105, 8);
  m_indexDir = Cp932Edit(t.Edit(141, 5, 155, 180, 13));
  QPushButton* directory = t.Button(200, QStringLiteral("ﾃﾞｨﾚｸﾄﾘ選択"), 190, 155, 50, 14);
  CenterOnScreen(this);

  connect(ok, &QPushButton::clicked, this, &COptionDlg::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  MakeAtMostOne({kw1Word, kw1Forward, kw1Back});
  MakeAtMostOne({kw2Word, kw2Forward, kw2Back});
  MakeOneChoice({m_normal, m_quick, m_superQuick});
  // Only the user's own typing is checked, never the dialog showing its fields.
  WatchField(m_column.Widget(), [this] { return CheckColumn(); });
  WatchField(m_hits.Widget(), [this] { return CheckHits(); });
  WatchField(m_threads, [this] { return CheckThreads(); });
  connect(print, &QPushButton::clicked, this, [this] { RunPrintOptDialog(this, m_app); });
  connect(quickTable, &QPushButton::clicked, this, [this] { RunQuickDialog(this, m_app); });
  connect(font, &QPushButton::clicked, this, [this] { ChooseTextFont(this, m_app); });
  connect(directory, &QPushButton::clicked, this, &COptionDlg::OnDirButton);

  ReadFields();
}

void COptionDlg::ReadFields() {
  for (const Flag& f : m_flags) f.box->setChecked(m_app.GetProfileInt(f.section, f.key, 0) != 0);
  m_column.Show(m_app.GetProfileString(section::kOptions, "Column", "70"));
  m_hits.Show(m_app.GetProfileString(section::kOptions, "Hits", "20"));
  m_indexDir.Show(m_app.GetProfileString(section::kIndex, "Dir"));
  m_threads->setText(QString::number(m_app.GetProfileInt(section::kOptions, "Threads", 0)));
  // A mode the dialog does not know ticks no box.
  const int mode = m_app.GetProfileInt(section::kOptions, "Mode", 0);
  m_normal->setChecked(mode == 0);
  m_quick->setChecked(mode == 1);
  m_superQuick->setChecked(mode == 2);
}

int COptionDlg::FlagOf(std::string_view key) const {
  const auto found =
      std::find_if(m_flags.begin(), m_flags.end(), [key](const Flag& f) { return f.key == key; });
  return Ticked(found->box);
}

bool COptionDlg::CheckColumn() {
  // Only a warning: the text stays as typed and OK stores it as it stands.
  const int columns = NumberIn(m_column.Widget());
  const char* warning = columns < 30    ? "桁数が少なすぎます!!"
                        : columns > 200 ? "桁数が大すぎます!!"
                                        : nullptr;
  if (warning == nullptr) return true;
  m_app.Ui().MessageBox(warning, kAppTitle, MsgButtons::Ok);
  return false;  // the focus goes back to the width
}

bool COptionDlg::CheckHits() {
  const int hits = NumberIn(m_hits.Widget());
  if (hits <= 0) {
    m_app.Complain("ヒット数が少なすぎます!!");
    m_hits.Show("10");
  } else if (hits > 100) {
    m_app.Complain("ヒット数が大すぎます!!");
    m_hits.Show("100");
  } else {
    return true;
  }
  return false;
}

bool COptionDlg::CheckThreads() {
  if (HoldsCount(m_threads)) return true;
  m_app.Complain("ｽﾚｯﾄﾞ数は0以上の数で指定してください!!(0はCPUのコアの数)");
  m_threads->setText(QStringLiteral("0"));
  return false;
}

void COptionDlg::OnDirButton() {
  const std::optional<std::string> dir =
      m_indexDir.TakeOrComplain(m_app, QStringLiteral("インデックスファイルのあるディレクトリ"));
  if (!dir) return;
  if (const std::optional<std::string> chosen = RunDirDialog(this, m_app, *dir)) {
    m_indexDir.Show(*chosen);
  }
}

void COptionDlg::OnOk() {
  SettleField(m_column.Widget());  // a width out of range is only a warning
  if (!SettleField(m_hits.Widget())) return;
  if (!SettleField(m_threads)) return;
  const std::optional<std::string> column =
      m_column.TakeOrComplain(m_app, QStringLiteral("画面出力時の整形桁数"));
  if (!column) return;
  const std::optional<std::string> hits =
      m_hits.TakeOrComplain(m_app, QStringLiteral("画面更新のヒット数"));
  if (!hits) return;
  const std::optional<std::string> indexDir =
      m_indexDir.TakeOrComplain(m_app, QStringLiteral("インデックスファイルのあるディレクトリ"));
  if (!indexDir) return;
  const int mode = m_normal->isChecked() ? 0 : m_quick->isChecked() ? 1 : 2;
  const std::string_view options = section::kOptions;
  const bool written = ProfileWriter(m_app)
                           .Int(options, "KW1Word", FlagOf("KW1Word"))
                           .Int(options, "KW1Forward", FlagOf("KW1Forward"))
                           .Int(options, "KW1Back", FlagOf("KW1Back"))
                           .Int(options, "KW2Word", FlagOf("KW2Word"))
                           .Int(options, "KW2Forward", FlagOf("KW2Forward"))
                           .Int(options, "KW2Back", FlagOf("KW2Back"))
                           .Int(options, "IgnoreCase", FlagOf("IgnoreCase"))
                           .String(options, "Column", *column)
                           .Int(options, "DrawText", FlagOf("DrawText"))
                           .Int(kWindowSize, "Save", FlagOf("Save"))
                           .Int(options, "CheckData", FlagOf("CheckData"))
                           .Int(options, "Index", FlagOf("Index"))
                           .String(section::kIndex, "Dir", *indexDir)
                           .Int(options, "TagForm", FlagOf("TagForm"))
                           .Int(options, "Mode", mode)
                           .String(options, "Hits", *hits)
                           .Int(options, "Threads", NumberIn(m_threads))
                           .Done();
  if (written) accept();
}

bool RunOptionDialog(QWidget* parent, CNarudicApp& app) {
  COptionDlg dialog(app, parent);
  return dialog.exec() == QDialog::Accepted;
}
