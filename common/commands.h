// The program's command numbers, and the one-line prompt the status bar shows
// for each while its menu item or tool-bar button is under the mouse.
#pragma once

#include <string_view>

namespace cmd {

// The program's own commands.
inline constexpr int kSearch = 32768;
inline constexpr int kOptions = 32769;
inline constexpr int kDeleteResults = 32770;
inline constexpr int kStop = 32771;
// By its prompt, this picks the editor that search results are handed over to.
inline constexpr int kEditor = 32772;
// The numbers have gaps (32773 and 32775 are not used here), so take a value from its constant and
// never by counting on from its neighbour.
inline constexpr int kWordGroups = 32774;
inline constexpr int kDuplicateCheck = 32776;
inline constexpr int kTextColor = 32777;
inline constexpr int kBackColor = 32778;
inline constexpr int kHighlightTextColor = 32779;
inline constexpr int kHighlightBackColor = 32780;
// By its prompt, this searches further within the results already found, where kSearch goes to the
// dictionaries.
inline constexpr int kNarrow = 32783;
inline constexpr int kSort = 32784;
// Despite the name, the prompt is about what a double click of the left button does.
inline constexpr int kEditOptions = 32785;
// Additions of this system: switches of the 表示 menu.
inline constexpr int kTabView = 32786;
// By its prompt, this shows the keywords within the results in the highlight colours.
inline constexpr int kMarkKeywords = 32787;

// The standard commands of the document/view frame.
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintPreview = 57608;
inline constexpr int kRecentFile1 = 57616;  // to 57619
// Goes with the kRecentFile1 rows of kPrompts, which are written out one by one: with a count of
// five, number 57620 would have no prompt until its own row is added.
inline constexpr int kRecentFileCount = 4;
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditUndo = 57643;
inline constexpr int kWindowNew = 57648;
inline constexpr int kWindowArrange = 57649;
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTile = 57651;
inline constexpr int kAbout = 57664;
inline constexpr int kExit = 57665;
// Has no row in kPrompts, so PromptOf gives an empty text for it, unlike kHelpContents.
inline constexpr int kHelp = 57666;
inline constexpr int kHelpContents = 57669;
// Neither pane command has a row in kPrompts, so both get an empty prompt.
inline constexpr int kNextPane = 57680;
inline constexpr int kPreviousPane = 57681;
inline constexpr int kToolBar = 59392;
inline constexpr int kStatusBar = 59393;

// Pairs a command with its prompt. The view does not own its text, so it must point at something
// that lives as long as the table, as the literals below do.
struct Prompt {
  int command;
  std::string_view text;  // UTF-8
};

// These texts are UTF-8, unlike the code page 932 text that ToQString expects, so they must not go
// through that function.
inline constexpr Prompt kPrompts[] = {
    {kSearch, "NARU辞書の検索を行います"},
    {kOptions, "検索オプション設定"},
    {kDeleteResults, "検索結果を削除します"},
    {kStop, "検索を中止します"},
    {kEditor, "検索結果を引き渡すエディタの指定をします。"},
    {kWordGroups, "単語グループの編集をします"},
    {kDuplicateCheck, "主に用例の重複をチェックします"},
    {kTextColor, "文字の色を指定します"},
    {kBackColor, "背景色を指定します"},
    {kHighlightTextColor, "反転文字色を指定します"},
    {kHighlightBackColor, "反転背景色を指定します"},
    {kNarrow, "検索結果からさらに絞り込みます"},
    {kSort, "検索結果をソートします"},
    {kEditOptions, "左ボタンWクリックの動作指定"},
    {kTabView, "検索結果のｳｨﾝﾄﾞｳをﾀﾌﾞで表示"},
    {kMarkKeywords, "検索結果のｷｰﾜｰﾄﾞを反転色で表示"},
    {kFileNew, "新規にﾌｧｲﾙを作成"},
    {kFileOpen, "保存されているﾌｧｲﾙを開く"},
    {kFileClose, "作業中のｳｨﾝﾄﾞｳを閉じる"},
    {kFileSave, "作業中のﾌｧｲﾙを上書きして保存"},
    {kFileSaveAs, "作業中のﾌｧｲﾙを新しい名前で保存"},
    {kPrintSetup, "ﾌﾟﾘﾝﾀと印刷の設定変更"},
    {kPrint, "作業中の文書を印刷"},
    {kPrintPreview, "ﾍﾟｰｼﾞ全体を表示して印刷前に確認"},
    {kRecentFile1, "この文書を開く"},
    {kRecentFile1 + 1, "この文書を開く"},
    {kRecentFile1 + 2, "この文書を開く"},
    {kRecentFile1 + 3, "この文書を開く"},
    {kEditCopy, "選択した範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存"},
    {kEditCut, "選択した範囲を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存"},
    {kEditPaste, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの内容をｶｰｿﾙのある位置に貼り付け"},
    {kEditUndo, "直前に行った動作を戻す"},
    {kWindowNew, "新しい文書ｳｨﾝﾄﾞｳを開く"},
    {kWindowArrange, "ｳｨﾝﾄﾞｳの下部にｱｲｺﾝを整列"},
    {kWindowCascade, "ｳｨﾝﾄﾞｳを重ねて表示"},
    {kWindowTile, "ｳｨﾝﾄﾞｳを水平に並べて表示"},
    {kAbout, "ﾌﾟﾛｸﾞﾗﾑ情報､ﾊﾞｰｼﾞｮﾝ､版権の表示"},
    {kExit, "WordProbe を終了し、文書の保存を確認"},
    {kHelpContents, "ヘルプを表示します"},
    {kToolBar, "ﾂｰﾙﾊﾞｰの表示または非表示"},
    {kStatusBar, "ｽﾃｰﾀｽﾊﾞｰの表示または非表示"},
};

// The prompt of a command; empty when it has none.
constexpr std::string_view PromptOf(int command) {
  // A plain search from the top, so the order of the rows does not matter; if a command were
  // listed twice, the first row would win.
  for (const Prompt& prompt : kPrompts) {
    if (prompt.command == command) return prompt.text;
  }
  return {};
}

}  // namespace cmd
