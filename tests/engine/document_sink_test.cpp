// The results document as the sink of a search: what the views and the title
// see while lines arrive, and which messages problems become.
#include "engine/document_sink.h"

#include <gtest/gtest.h>

#include "engine/dictionary_search.h"
#include "engine/parallel_scan.h"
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

// Each view update as the list's count and its last entry at that moment.
class RefreshView : public CView {
 public:
  void OnUpdate(CDocument& doc) override {
    const CResultList& results = static_cast<CNarudicDoc&>(doc).Results();
    const size_t count = results.GetCount();
    updates.push_back(std::to_string(count) + " " +
                      (count == 0 ? std::string() : std::string(results.GetAt(count - 1))));
  }
  std::vector<std::string> updates;
};

// What the document holds after a scan through its sink, and what its views
// saw on the way.
struct ListFill {
  std::vector<std::string> entries;
  std::vector<std::string> updates;
  bool completed = false;
  bool operator==(const ListFill&) const = default;
};

class DocumentSinkScanTest : public ::testing::Test, public EngineFixture {
 protected:
  void SetUp() override { doc.AddView(&view); }

  // Stop is pressed at the refresh that brings the list to stopAt entries or
  // more (0: never); the views are refreshed every `hits` entries.
  ListFill Fill(const std::vector<std::string>& paths, const ScanParams& params,
                ParallelScanOptions options, int hits, size_t stopAt) {
    doc.Results().Reset();
    view.updates.clear();
    app.m_stop = 0;
    ui.onPump = [this, hits, stopAt] {
      const size_t count = doc.Results().GetCount();
      if (stopAt != 0 && count >= stopAt && count % static_cast<size_t>(hits) == 0) app.m_stop = 1;
    };
    DocumentSink sink(doc, DocumentSink::Kind::kScan, hits);
    options.renderer = sink.Renderer();
    ListFill fill;
    fill.completed = ScanFilesInOrder(
        paths, params, sink, [&sink] { return sink.FileDone(); }, options);
    fill.entries = Entries();
    fill.updates = view.updates;
    return fill;
  }

  RefreshView view;
};

// Lines that match and lines that do not, lines of several pieces with
// matches in some of them, CR LF and LF line ends, a CR without its LF.
std::string MixedLines(int count, int seed) {
  std::string file;
  for (int i = 0; i < count; ++i) {
    const int kind = (i * 7 + seed) % 11;
    if (kind == 0) {
      file += std::string(kPieceBytes - 3, 'x') + "cat" + std::string(kPieceBytes + 5, 'y') +
              " cat\r\n";
    } else if (kind < 7) {
      file += "cat " + std::to_string(i) + " : a line" +
              std::string(static_cast<size_t>(kind * 9), 'z') + (kind % 2 ? "\r\n" : "\n");
    } else if (kind == 7) {
      file += "a cat\rwith a CR\r\n";
    } else {
      file += "no match here " + std::to_string(i) + "\r\n";
    }
  }
  return file;
}

TEST_F(DocumentSinkScanTest, AScanOnSeveralThreadsFillsTheListAsOneThreadDoes) {
  // The entries of a scan on the workers reach the list chunk by chunk: the
  // list, the refresh points (every hits-th entry over the whole search, each
  // with the list exactly as far as that entry) and where Stop ends the search
  // are those of the scan on one thread, in either entry form, however the
  // files are cut into chunks and however often the chunks pause.
  const std::vector<std::string> paths = {
      dir.Write("a.dic", MixedLines(500, 0)),
      dir.Path() + "missing.dic",
      dir.Write("eof.dic", MixedLines(200, 3) + "\x1a" + MixedLines(50, 1)),
      dir.Write("b.dic", MixedLines(200, 5)),
  };
  ScanParams params;
  params.words1 = {"cat"};
  const ParallelScanOptions configs[] = {
      {2, 6118, 1000},
      {8, 4099, 1000, 1},
      {8, 613, 64, 200},
      {4, 300, 64, 100},
      {8, uint64_t{1} << 20, size_t{1} << 16, size_t{1} << 20},
  };
  size_t entries = 0;
  for (const bool tagForm : {false, true}) {
    params.tagForm = tagForm;
    for (const int hits : {1, 7, 20}) {
      for (const size_t stopAt : {size_t{0}, size_t{1}, size_t{300}, size_t{700}}) {
        const ListFill reference = Fill(paths, params, {1, 0, 4099}, hits, stopAt);
        entries += reference.entries.size();
        ASSERT_EQ(reference.completed, stopAt == 0);
        for (const ParallelScanOptions& config : configs) {
          SCOPED_TRACE(std::string(tagForm ? "tag form" : "entries") + ", refresh every " +
                       std::to_string(hits) + ", Stop at " + std::to_string(stopAt) + ", threads " +
                       std::to_string(config.threads) + " chunk " +
                       std::to_string(config.chunkBytes) + " held " +
                       std::to_string(config.heldBytes));
          EXPECT_TRUE(Fill(paths, params, config, hits, stopAt) == reference);
        }
      }
    }
  }
  EXPECT_GT(entries, 5000u);  // the files give entries to compare
}

}  // namespace
