/*
 * Runs whole searches through doc.RunSearch() on small dictionary files in the fixture's folder,
 * then compares the entries, titles, messages, beeps and flags it leaves behind. A test writes its
 * files and settings first and calls Search last, because the run takes its request from the
 * settings as it starts. RunSearch returns when the search is over, so whatever must happen in the
 * middle of a scan goes into ui.onPump, which the search calls while it works. The view attached
 * in SetUp keeps a trace of the refreshes and title changes, which the final state of the document
 * no longer shows.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/settings_names.h"
#include "support/engine_fixture.h"

namespace {

// Records what the document shows its views while a search runs.
class RecordingView : public CView {
 public:
  void OnUpdate(CDocument& doc) override {
    ++updates;
    // The cast holds because the fixture attaches this view to its CNarudicDoc alone. The count is
    // taken at the moment of the call, so the vector shows how the list grew.
    counts.push_back(static_cast<CNarudicDoc&>(doc).Results().GetCount());
  }
  void OnTitleChanged(CDocument& doc) override { titles.push_back(doc.GetTitle()); }
  int updates = 0;
  std::vector<size_t> counts;
  std::vector<std::string> titles;
};

class SearchDriverTest : public ::testing::Test, public EngineFixture {
 protected:
  void SetUp() override { doc.AddView(&view); }
  void Register(std::string_view slot, std::string_view folder, std::string_view pattern) {
    Set(slot, "Dir", folder);
    Set(slot, "Filename", pattern);
  }
  // Both keywords are written each time, so a second call in one test does not inherit Keyword2
  // from the first. All other settings stay as the test left them.
  void Search(std::string_view keyword1, std::string_view keyword2 = "") {
    Set(section::kKeyword, "Keyword1", keyword1);
    Set(section::kKeyword, "Keyword2", keyword2);
    doc.RunSearch();
  }
  RecordingView view;
};

TEST_F(SearchDriverTest, ScansTheGroupsInOrderAndRestoresTheDocument) {
  const std::string main = dir.Path() + "main/";
  // B is written before A, so the expected order A, B cannot come from the order of creation.
  dir.Write("main/B.DIC", "cat in b\r\n");
  dir.Write("main/A.DIC", "cat in a\r\ndog\r\n");
  dir.Write("main/.hidden", "cat hidden\r\n");
  dir.Write("supp/S.DIC", "cat in supplement\r\n");
  dir.Write("corpus/C.TXT", "cat in corpus\r\n");
  dir.Write("other/O.TXT", "cat in other\r\n");
  dir.Write("spare/P.TXT", "cat in spare\r\n");
  Register(kSlotMain, main, "*.DIC");
  Register(kSlotSupplement, dir.Path() + "supp/", "*.*");
  Register(kSlotCorpus, dir.Path() + "corpus/", "*.TXT");
  Register(kSlotOther, dir.Path() + "other/", "*.txt");  // patterns ignore case
  Register(kSlotSpare1, dir.Path() + "spare/", "*.*");   // spare slots are never searched
  Set(section::kOptions, "TagForm", 1);
  Search("cat");

  EXPECT_EQ(Entries(), (std::vector<std::string>{
                           main + "A.DIC(      1) cat in a\r\n",
                           main + "B.DIC(      1) cat in b\r\n",
                           dir.Path() + "supp/S.DIC(      1) cat in supplement\r\n",
                           dir.Path() + "corpus/C.TXT(      1) cat in corpus\r\n",
                           dir.Path() + "other/O.TXT(      1) cat in other\r\n",
                       }));
  EXPECT_EQ(doc.GetTitle(), "Narudi1");
  ASSERT_FALSE(view.titles.empty());
  EXPECT_EQ(view.titles.front(), "Narudi1 <<検索中 " + main + "A.DIC >>");
  EXPECT_EQ(ui.beeps, 1);  // the end of the search
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(app.m_busy, 0);
  // The supplement entry is the longest: after the common folder it has 10 bytes of path, 10 of
  // tag and 19 of text with its line end, 39 in all, against 37 for the corpus entry.
  EXPECT_EQ(doc.Results().GetMaxLength(), static_cast<int>(Entries()[2].size()));
  EXPECT_EQ(view.counts.front(), 0u);  // the views first see the emptied list
  EXPECT_EQ(app.History1().front(), "cat");
  EXPECT_EQ(profile.GetString(section::kHistory, "Keyword1A"), "cat");
}

TEST_F(SearchDriverTest, TheHistoryWrittenBesideTheScanLosesNoSettingWrittenMeanwhile) {
  // The history goes to the settings file while the scan runs, and the scan's
  // pumps write settings too: neither write may undo the other.
  dir.Write("main/A.DIC", "cat a\r\ndog a\r\n");
  dir.Write("main/B.DIC", "cat b\r\ndog b\r\n");
  Register(kSlotMain, dir.Path() + "main/", "*.DIC");
  int pumps = 0;
  // Each pump writes a key of its own, so one lost write shows up as one missing key instead of
  // being hidden by a later write.
  ui.onPump = [&] { Set(section::kOptions, "Pump" + std::to_string(pumps++), 1); };
  Search("cat");
  Search("dog");
  ASSERT_GT(pumps, 0);
  // A second object on the same path checks what reached the file, not what the first one holds in
  // memory.
  ProfileFile again(profile.Path());
  for (int i = 0; i < pumps; ++i)
    EXPECT_EQ(again.GetInt(section::kOptions, "Pump" + std::to_string(i), 0), 1) << i;
  EXPECT_EQ(again.GetString(section::kHistory, "Keyword1A"), "dog");
  // The newest keyword takes slot A, so the search for "dog" moved "cat" on to B.
  EXPECT_EQ(again.GetString(section::kHistory, "Keyword1B"), "cat");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SearchDriverTest, TheRequestIsReadOnceAtTheStartTheToolsSwitchesAtTheEnd) {
  dir.Write("main/A.DIC", "cat a\r\ncat a\r\n");
  dir.Write("main/B.DIC", "cat b\r\nCAT b\r\n");
  Register(kSlotMain, dir.Path() + "main/", "*.DIC");
  // Settings changed while the first file is scanned: the search goes on as it
  // began, but the duplicate check, read after the scan, applies.
  ui.onPump = [&] {
    // The title names A.DIC only once its scan has begun, so the request has been read by then.
    // Later pumps during the same file just write the same values again.
    if (doc.GetTitle().find("A.DIC") == std::string::npos) return;
    Set(section::kKeyword, "Keyword1", "dog");
    Set(section::kOptions, "TagForm", 1);
    Set(section::kOptions, "IgnoreCase", 1);
    Set(section::kOptions, "CheckData", 1);
  };
  Search("cat");
  // The scan still looks for "cat" and adds no tags. The second "cat a" goes because CheckData was
  // on by the time the scan ended.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"cat a\r\n", "cat b\r\n"}));
  EXPECT_FALSE(doc.m_tagForm);
}

TEST_F(SearchDriverTest, EmptyMainSlotMeansNoFilesInGroupZero) {
  // This file matches and its slot is filled in, so the empty result shows that the supplement is
  // skipped along with a main slot that has no pattern.
  dir.Write("supp/S.DIC", "cat\r\n");
  Register(kSlotMain, dir.Path(), "");
  Register(kSlotSupplement, dir.Path() + "supp/", "*.*");
  Search("cat");
  EXPECT_TRUE(Entries().empty());
  EXPECT_FALSE(doc.IsModified());
}

TEST_F(SearchDriverTest, RefusesWhileBusyAndOnEmptyKeywords) {
  // An entry from before, to show that a refused search does not empty the list.
  doc.Results().AddTail("kept\r\n");
  app.m_busy = 1;
  Search("cat");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "現在別のタスクを実行中です。もうしばらくお待ちください。");
  EXPECT_EQ(ui.captions[0], "WordProbe");
  app.m_busy = 0;

  Search("");
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1], "キーワードの初期化に失敗しました(;_;)");
  EXPECT_EQ(ui.beeps, 2);
  EXPECT_EQ(Entries(), std::vector<std::string>{"kept\r\n"});  // nothing changed
  EXPECT_TRUE(app.History1().empty());                         // nor recorded
}

TEST_F(SearchDriverTest, ASettingsFileTooLargeToReadIsNamedInsteadOfTheKeywords) {
  Set(section::kKeyword, "Keyword1", "cat");
  std::string huge = "[Keyword]\nKeyword1=cat\n";
  // Padding with line feeds to one byte over the limit leaves the keyword itself readable, so size
  // is the sole reason to refuse.
  huge.resize(ProfileFile::kMaxFileBytes + 1, '\n');
  dir.Write("NARUDIC.INI", huge);
  // Called directly because Search would first write its keywords to the settings.
  doc.RunSearch();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "設定ファイルが16MBを超えているため読み込めません(;_;)\n" +
                                profile.Path() + "\nすべての設定を既定値として扱います。");
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(SearchDriverTest, StopInTheSecondFileEndsTheSearchButRunsTheSteps) {
  // The literal is split after \xa1 because "ca" are hex digits and would be taken into the
  // escape.
  dir.Write("main/A.DIC",
            "* cat one\r\n\x81\xa1"
            "cat two\r\n");
  dir.Write("main/B.DIC", "cat three\r\ncat four\r\n");
  dir.Write("corpus/C.TXT", "cat corpus\r\n");
  Register(kSlotMain, dir.Path() + "main/", "*.DIC");
  Register(kSlotCorpus, dir.Path() + "corpus/", "*.*");
  // Sort belongs to kOption, not to kOptions, which holds Mode, TagForm and Hits.
  Set(section::kOption, "Sort", 1);
  // Stop is pressed once the second file's title is shown.
  ui.onPump = [&] {
    if (doc.GetTitle().find("B.DIC") != std::string::npos) app.m_stop = 1;
  };
  Search("cat");
  // The stop is seen within B's first piece or two: the piece read when Stop was
  // pressed may still count, nothing after it, and no later group is scanned.
  std::vector<std::string> entries = Entries();
  if (entries.size() == 3) {
    EXPECT_EQ(entries.back(), "cat three\r\n");
  }
  // Drops the optional third entry. Were there fewer than two, resize would add empty strings and
  // the comparison below would fail without reading past the end.
  entries.resize(2);
  // The line read second now comes first, so the sort ran even though the search was stopped.
  EXPECT_EQ(entries, (std::vector<std::string>{"\x81\xa1"
                                               "cat two\r\n",
                                               "* cat one\r\n"}));
  EXPECT_LE(Entries().size(), 3u);
  EXPECT_TRUE(doc.m_sorted);
  EXPECT_EQ(doc.GetTitle(), "Narudi1");
  EXPECT_EQ(ui.beeps, 1);
  // The search clears the stop request itself; left set, it could end the next search.
  EXPECT_EQ(app.m_stop, 0);
  EXPECT_EQ(app.m_busy, 0);
}

TEST_F(SearchDriverTest, SortedFlagIsClearedByTheNextSearch) {
  dir.Write("main/A.DIC", "cat\r\n");
  Register(kSlotMain, dir.Path() + "main/", "*.*");
  Set(section::kOption, "Sort", 1);
  Search("cat");
  EXPECT_TRUE(doc.m_sorted);
  Set(section::kOption, "Sort", 0);
  Search("cat");
  EXPECT_FALSE(doc.m_sorted);
}

TEST_F(SearchDriverTest, QuickModeMovesTheLetterFilesToTheFront) {
  dir.Write("main/A.DIC", "zebra in a\r\n");
  dir.Write("main/Z.DIC", "zebra in z\r\n");
  dir.Write("main/EXTRA.TXT", "zebra extra\r\n");  // no slot names it
  Register(kSlotMain, dir.Path() + "main/", "*.DIC");
  Set(section::kOptions, "Mode", 1);
  Set(section::kQuick, "Z", "Z.*");
  Search("zebra");  // the quick key 'z' finds the entry stored under 'Z'
  // Z.DIC matches both the quick entry and the slot's pattern but is scanned once. EXTRA.TXT stays
  // out because the slot still decides which files are listed.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"zebra in z\r\n", "zebra in a\r\n"}));
}

TEST_F(SearchDriverTest, QuickModeWithoutAnEntryListsTheWholeDirectory) {
  dir.Write("main/A.DIC", "yak in a\r\n");
  dir.Write("main/EXTRA.TXT", "yak extra\r\n");
  Register(kSlotMain, dir.Path() + "main/", "*.DIC");
  Set(section::kOptions, "Mode", 1);
  Search("yak");
  // With no entry for 'Y' the slot's *.DIC no longer limits the list, so EXTRA.TXT is scanned too.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"yak in a\r\n", "yak extra\r\n"}));
}

TEST_F(SearchDriverTest, QuickModeWithoutAMainFolderScansNoStrayFiles) {
  // A file in the working directory, which no slot names.
  const std::string before = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back below before the results
  // are checked.
  std::filesystem::current_path(dir.Path());
  dir.Write("STRAY.TXT", "owl stray\r\n");
  dir.Write("supp/S.DIC", "owl in supplement\r\n");
  Register(kSlotSupplement, dir.Path() + "supp/", "*.*");
  Set(section::kOptions, "Mode", 1);
  Search("owl");
  std::filesystem::current_path(before);
  EXPECT_TRUE(Entries().empty());  // no main dictionary: group 0 is empty
}

TEST_F(SearchDriverTest, OnlyFilesThatOpenAreNamedInTheTitle) {
  dir.Write("A.DIC", "elk\r\n");
  // The explicit list stands in for the slots, none of which is registered here. The missing file
  // is passed over and causes no title change.
  doc.m_explicitFiles = std::vector<std::string>{dir.Path() + "MISSING.DIC", dir.Path() + "A.DIC"};
  Search("elk");
  EXPECT_EQ(Entries(), std::vector<std::string>{"elk\r\n"});
  EXPECT_EQ(view.titles,
            (std::vector<std::string>{"Narudi1 <<検索中 " + dir.Path() + "A.DIC >>", "Narudi1"}));
}

TEST_F(SearchDriverTest, SuperQuickScansOnlyTheQuickGroupWithSwitchesOff) {
  dir.Write("main/A.DIC", "* ant example\r\nant : head\r\n");
  dir.Write("main/B.DIC", "ant in b\r\n");
  Register(kSlotMain, dir.Path() + "main/", "*.DIC");
  Set(section::kOptions, "Mode", 2);
  Set(section::kOption, "Example", 1);
  Set(section::kOption, "Entry", 1);
  Set(section::kQuick, "A", "A.DIC");
  Search("ant");
  // Both lines come through although Example and Entry are on, and B.DIC, which also matches, is
  // left out because the quick entry does not name it.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"* ant example\r\n", "ant : head\r\n"}));

  Set(section::kQuick, "A", "");  // present but empty: nothing to scan
  Search("ant");
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SearchDriverTest, DoubleByteKeywordRunsInNormalMode) {
  // 猫 (0x944C) in both files; the quick table would offer only B.
  dir.Write("main/A.DIC", "\x94\x4c a\r\n");
  dir.Write("main/B.DIC", "\x94\x4c b\r\n");
  Register(kSlotMain, dir.Path() + "main/", "*.DIC");
  Set(section::kOptions, "Mode", 2);
  // The entry is stored under the keyword's first byte, so a lookup by that byte alone would find
  // it and lose the hit in A.DIC.
  Set(section::kQuick, "\x94", "B.DIC");
  Search("\x94\x4c");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"\x94\x4c a\r\n", "\x94\x4c b\r\n"}));
}

TEST_F(SearchDriverTest, DuplicateCheckAfterTheSearch) {
  dir.Write("main/A.DIC", "* a cat\r\n* A CAT\r\ncat\r\n");
  dir.Write("main/B.DIC", "* a cat\r\n");
  Register(kSlotMain, dir.Path() + "main/", "*.*");
  Set(section::kOptions, "CheckData", 1);
  Set(section::kOptions, "TagForm", 1);
  Search("cat");
  // The line in B.DIC goes although its tag names another path, so tags do not count in the
  // comparison and the first occurrence stays. The 3 is the line's place in the file, not the
  // number of the hit.
  EXPECT_EQ(Entries(), (std::vector<std::string>{dir.Path() + "main/A.DIC(      1) * a cat\r\n",
                                                 dir.Path() + "main/A.DIC(      3) cat\r\n"}));
}

TEST_F(SearchDriverTest, RefreshEveryNHitsOverTheWholeSearch) {
  std::string lines;
  for (int i = 0; i < 25; ++i) lines += "hit\r\n";
  dir.Write("main/A.DIC", lines);
  dir.Write("main/B.DIC", lines);
  Register(kSlotMain, dir.Path() + "main/", "*.*");
  Set(section::kOptions, "Hits", "20");
  Search("hit");
  std::vector<size_t> refreshes;
  for (size_t count : view.counts) {
    // Leaves out the update for the emptied list and any at the final 50.
    if (count % 20 == 0 && count != 0) refreshes.push_back(count);
  }
  // The 40th hit is the 15th in B.DIC. A counter restarted for each file would refresh at 45
  // instead.
  EXPECT_EQ(refreshes, (std::vector<size_t>{20, 40}));
  EXPECT_EQ(Entries().size(), 50u);
}

}  // namespace
