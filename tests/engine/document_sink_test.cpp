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

}  // namespace
