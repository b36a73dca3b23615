// The results document as the sink of a search: what the views and the title
// see while lines arrive, and which messages problems become.
#include "engine/document_sink.h"

#include <gtest/gtest.h>

#include "engine/dictionary_search.h"
#include "index/index_search.h"
#include "support/engine_fixture.h"

namespace {

// Records each view update as the list's count at that moment.
class CountingView : public CView {
 public:
  void OnUpdate(CDocument& doc) override {
    counts.push_back(static_cast<CNarudicDoc&>(doc).Results().GetCount());
  }
  void OnTitleChanged(CDocument& doc) override { titles.push_back(doc.GetTitle()); }
  std::vector<size_t> counts;
  std::vector<std::string> titles;
};

class DocumentSinkTest : public ::testing::Test, public EngineFixture {
 protected:
  void SetUp() override {
    doc.AddView(&view);
    doc.m_savedTitle = "Narudi1";
  }
  const FoundLine kLine{"/d/A.DIC", 7, "cat", true};
  CountingView view;
};

TEST_F(DocumentSinkTest, AScanRefreshesEveryNHitsCountedOverTheWholeSearch) {
  doc.Results().AddTail("an entry of an earlier file\r\n");
  DocumentSink sink(doc, DocumentSink::Kind::kScan, 2);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(sink.Entry(kLine));
  // Overall hits 2, 4 and 6 are this file's 1st, 3rd and 5th: each takes one
  // pending message and updates the views.
  EXPECT_EQ(view.counts, (std::vector<size_t>{2, 4, 6}));
  EXPECT_EQ(ui.pumps, 3);
  EXPECT_EQ(doc.Results().GetAt(1), "/d/A.DIC(      7) cat\r\n");
  EXPECT_TRUE(doc.IsModified());

  sink.FileBegins("/d/B.DIC");
  EXPECT_EQ(view.titles, std::vector<std::string>{"Narudi1 <<検索中 /d/B.DIC >>"});
}

TEST_F(DocumentSinkTest, StopIsSeenWhereAMessageWasTaken) {
  DocumentSink sink(doc, DocumentSink::Kind::kScan, 3);
  ui.onPump = [&] { app.m_stop = 1; };
  EXPECT_TRUE(sink.Entry(kLine));
  EXPECT_TRUE(sink.Entry(kLine));
  // The refresh's message presses Stop: the views show the three entries, once
  // for the refresh and once for the stop.
  EXPECT_FALSE(sink.Entry(kLine));
  EXPECT_EQ(view.counts, (std::vector<size_t>{3, 3}));
  EXPECT_FALSE(sink.KeepGoing());
  EXPECT_FALSE(sink.FileDone());
  ui.onPump = nullptr;
  app.m_stop = 0;
  EXPECT_TRUE(sink.KeepGoing());
  EXPECT_TRUE(sink.FileDone());
}

TEST_F(DocumentSinkTest, AnIndexSearchOnlyAppendsAndStopsLikeTheScan) {
  DocumentSink sink(doc, DocumentSink::Kind::kScan, 1);
  sink.IndexSearchBegins();
  EXPECT_EQ(view.titles, std::vector<std::string>{"Narudi1 <<インデックス検索中>>"});
  app.m_stop = 1;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(sink.Entry(kLine));
  EXPECT_TRUE(view.counts.empty());  // no refresh every N hits
  EXPECT_FALSE(doc.IsModified());    // the driver decides that after the search
  sink.FileBegins("/d/A.DIC");       // a change of dictionary file refreshes the views
  EXPECT_EQ(view.counts, std::vector<size_t>{3});
  EXPECT_EQ(view.titles.size(), 1u);
  // Stop is seen where the search asks to go on; the views show what it found.
  EXPECT_FALSE(sink.KeepGoing());
  EXPECT_EQ(ui.pumps, 1);
  EXPECT_EQ(view.counts, (std::vector<size_t>{3, 3}));
  app.m_stop = 0;
  EXPECT_TRUE(sink.KeepGoing());
}

TEST_F(DocumentSinkTest, ProblemsBecomeTheProgramsMessages) {
  DocumentSink sink(doc, DocumentSink::Kind::kScan);
  sink.Problem(SearchProblem::kIndexVersion);
  EXPECT_EQ(ui.beeps, 0);
  sink.Problem(SearchProblem::kFileListFailed);
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(ui.messages,
            (std::vector<std::string>{std::string(kIndexVersionMessage), "失敗しました(/_;)"}));
  EXPECT_EQ(ui.captions, (std::vector<std::string>{"WordProbe", "WordProbe"}));
}

TEST_F(DocumentSinkTest, AFileInAnotherEncodingIsNamedOnceARun) {
  // 辞書 in UTF-8 (E8 BE 9E E6 9B B8), in EUC-JP (BC AD BD F1) and in code page 932.
  const std::string utf8 = dir.Write("utf8.dic", "\xe8\xbe\x9e\xe6\x9b\xb8 : dictionary\r\n");
  const std::string eucJp = dir.Write("euc jp.dic", "\xbc\xad\xbd\xf1 : dictionary\r\n");
  const std::string cp932 = dir.Write("cp932.dic", "\x8e\xab\x8f\x91 : dictionary\r\n");
  const std::string ascii = dir.Write("ascii.dic", "dictionary\r\n");
  struct Case {
    std::string path;
    std::vector<std::string> notices;
  };
  const Case cases[] = {
      {utf8, {ForeignEncodingNotice(utf8, TextEncoding::kUtf8)}},
      {eucJp, {ForeignEncodingNotice(eucJp, TextEncoding::kEucJp)}},
      {cp932, {}},
      {ascii, {}},
      {dir.Path() + "missing.dic", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ui.statusTexts.clear();
    // A second search over the same file says nothing more.
    DocumentSink(doc, DocumentSink::Kind::kScan).FileBegins(c.path);
    DocumentSink(doc, DocumentSink::Kind::kScan).FileBegins(c.path);
    EXPECT_EQ(ui.statusTexts, c.notices);
  }
  // An index search names the files its hits come from alike.
  ui.statusTexts.clear();
  const std::string indexed = dir.Write("indexed.dic", "\xe8\xbe\x9e\xe6\x9b\xb8\r\n");
  DocumentSink(doc, DocumentSink::Kind::kIndex).FileBegins(indexed);
  EXPECT_EQ(ui.statusTexts,
            std::vector<std::string>{ForeignEncodingNotice(indexed, TextEncoding::kUtf8)});
  // The search goes on: the file's lines still become entries.
  DocumentSink sink(doc, DocumentSink::Kind::kScan);
  EXPECT_TRUE(sink.Entry(FoundLine{utf8, 1, "x", true}));
  EXPECT_EQ(doc.Results().GetCount(), 1u);
}

TEST_F(DocumentSinkTest, TheNoticeNamesTheFileAndTheCommandThatConvertsIt) {
  EXPECT_EQ(ForeignEncodingNotice("/d/utf8.dic", TextEncoding::kUtf8),
            "/d/utf8.dic は UTF-8 のテキストで、このままでは正しく検索できません。"
            "変換するには: wordprobe-import --out 変換後のファイル /d/utf8.dic");
  // A path a shell would split or expand is quoted in the command.
  const std::string notice = ForeignEncodingNotice("/d/my dic's.txt", TextEncoding::kEucJp);
  EXPECT_TRUE(notice.starts_with("/d/my dic's.txt は EUC-JP "));
  EXPECT_EQ(notice.substr(notice.rfind("ファイル ") + std::string("ファイル ").size()),
            "'/d/my dic'\\''s.txt'");
}

}  // namespace
