// The fast scanner against the plain reference scanner on generated dictionary
// files, over every combination of the switches, match types, list shapes and
// AND/NOT, and over block sizes small enough to put every kind of place at a
// block's end; the parallel scan of a file list likewise, over thread counts
// and chunk sizes that cut lines, pieces and CR LF pairs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/parallel_scan.h"
#include "engine/text_scanner.h"
#include "rules/char_class.h"
#include "support/recording_sink.h"
#include "support/reference_scanner.h"
#include "support/temp_dir.h"

namespace {

// Deterministic generator of dictionary-like lines (the seed fixes every file).
class DictionaryGenerator {
 public:
  explicit DictionaryGenerator(uint32_t seed) : m_random(seed) {}

  size_t Below(size_t n) { return m_random() % n; }

  std::string Token() {
    static const std::vector<std::string> tokens = {
        "cat",
        "cats",
        "Cat",
        "CAT",
        "dog",
        "Dog",
        "apple",
        "Apple",
        "APPLE",
        "the",
        "a",
        "x",
        "tail",
        "'s",
        " ",
        " ",
        " ",
        " : ",
        ", ",
        ".",
        "-",
        "\x8e\xab\x8f\x91",  // 辞書
        "\x93\x64\x8e\x71",  // 電子 (the trail byte of 電 is 'd')
        "\x82\xf0",          // を
        "\x83\x41",          // ア (trail byte 'A')
        "\x83\x41pple",      // アpple: "Apple" from the trail byte on
        "\x83\x63"
        "at",                        // ツat: "cat" from the trail byte on
        "\x82\x81",                  // ａ
        "\x82\x60\x82\x90\x82\x90",  // Ａｐｐ
        "\x81\x40",                  // full-width space
        "\x81\x5b",                  // ー
        "\xb1\xc2",                  // ｱﾂ (half-width)
        "\x82\x9f\x82\xa0",          // ぁあ: holds 9F 82 across the two characters
        "\x9f\x82",                  // the kanji 9F 82 itself
        "\r",                        // a CR that no line feed follows
    };
    if (Below(60) == 0) {  // any byte but the end-of-file mark
      const char any = static_cast<char>(Below(255));
      return std::string(1, any == '\x1a' ? '\xff' : any);
    }
    return tokens[Below(tokens.size())];
  }

  // One line's text (no line end) of about the given length.
  std::string Text(size_t length) {
    std::string text;
    static const char* const marks[] = {"\x81\xa1", "\x81\x9c", "* "};  // ■ ● "* "
    if (Below(4) == 0) text = marks[Below(3)];
    while (text.size() < length) text += Token();
    if (Below(40) == 0) text.insert(Below(text.size() + 1), 1, '\0');
    return text;
  }

  std::string LineEnd() {
    const size_t r = Below(10);
    return r < 6 ? "\r\n" : (r < 9 ? "\n" : "\r\r\n");
  }

  // A line whose text is exactly `length` bytes, with a keyword near the piece
  // boundaries (often cut by one).
  std::string ExactLine(size_t length) {
    std::string text = Text(length);
    text.resize(length, 'z');
    for (size_t boundary = kPieceBytes; boundary < length; boundary += kPieceBytes) {
      const size_t at = boundary - std::min(boundary, Below(5));
      text.replace(at, std::min<size_t>(3, length - at), std::string("cat").substr(0, length - at));
    }
    return text;
  }

  std::string File(size_t lines, bool withEofMark) {
    std::string file;
    static const size_t exactLengths[] = {
        kPieceBytes - 1,     kPieceBytes, kPieceBytes + 1, 2 * kPieceBytes - 1, 2 * kPieceBytes,
        2 * kPieceBytes + 1, 15000};
    for (size_t i = 0; i < lines; ++i) {
      if (Below(150) == 0) {
        file += ExactLine(exactLengths[Below(std::size(exactLengths))]);
      } else {
        file += Text(Below(90));
      }
      file += LineEnd();
    }
    if (withEofMark) file.insert(file.size() - file.size() / 5, 1, '\x1a');
    return file + Text(20);  // the last line has no line end
  }

 private:
  std::mt19937 m_random;
};

struct WordLists {
  const char* name;
  std::vector<std::string> words;
};

const WordLists kWords1[] = {
    {"one word", {"cat"}},
    {"several words", {"\x8e\xab\x8f\x91", "apple", "\x83\x41", "x"}},  // 辞書, apple, ア, x
};
const WordLists kWords2[] = {
    {"no keyword 2", {}},
    {"one word", {"dog"}},
    {"several words", {"the", "\x82\xf0", "\x9f\x82"}},  // the, を, the kanji 9F 82
};

std::vector<std::string> Lowered(const std::vector<std::string>& words) {
  std::vector<std::string> lowered;
  for (const std::string& word : words) lowered.push_back(AnsiLower(word));
  return lowered;
}

std::string Describe(const ScanParams& p, size_t blockBytes) {
  std::string d = "block " + std::to_string(blockBytes);
  d += " words1 " + std::to_string(p.words1.size()) + " type " + std::to_string(p.matchType1);
  d += " words2 " + std::to_string(p.words2.size()) + " type " + std::to_string(p.matchType2);
  d += p.notSearch ? " NOT" : " AND";
  if (p.tagForm) d += " tag";
  if (p.ignoreCase) d += " ignore-case";
  if (p.skipTranslation) d += " skip-translation";
  if (p.noExamples) d += " no-examples";
  return d;
}

enum class Coverage {
  kEvery,    // every combination
  kPaired,   // the switches and list shapes crossed, the two match types paired
  kSampled,  // two requests per combination of the switches, for the slow small blocks
};

// Whether the sampled coverage takes a request: per combination of the
// switches, one with keyword 1 alone and one with both keywords, the list
// shapes, match types and AND/NOT turning with the switches.
bool Sampled(int flags, size_t list1, size_t list2, int type1, bool notSearch) {
  if (list2 == 0) return list1 == static_cast<size_t>(flags % 2) && type1 == flags % 4;
  return list1 == static_cast<size_t>((flags + 1) % 2) &&
         list2 == static_cast<size_t>(1 + flags / 4 % 2) && type1 == (flags + 1) % 4 &&
         notSearch == (flags >= 8);
}

std::vector<ScanParams> Requests(Coverage coverage) {
  std::vector<ScanParams> requests;
  for (int flags = 0; flags < 16; ++flags) {
    for (size_t list1 = 0; list1 < std::size(kWords1); ++list1) {
      for (size_t list2 = 0; list2 < std::size(kWords2); ++list2) {
        for (int type1 = 0; type1 < 4; ++type1) {
          for (int type2 = 0; type2 < 4; ++type2) {
            for (bool notSearch : {false, true}) {
              const bool keyword2 = !kWords2[list2].words.empty();
              if (!keyword2 && (notSearch || type2 != 0)) continue;
              if (coverage != Coverage::kEvery && keyword2 && type2 != (type1 + 1) % 4) continue;
              if (coverage == Coverage::kSampled &&
                  !Sampled(flags, list1, list2, type1, notSearch)) {
                continue;
              }
              ScanParams p;
              p.tagForm = flags & 1;
              p.ignoreCase = flags & 2;
              p.skipTranslation = flags & 4;
              p.noExamples = flags & 8;
              p.words1 = kWords1[list1].words;
              p.words2 = kWords2[list2].words;
              if (p.ignoreCase) {
                p.words1 = Lowered(p.words1);
                p.words2 = Lowered(p.words2);
              }
              p.matchType1 = type1;
              p.matchType2 = type2;
              p.notSearch = notSearch;
              requests.push_back(p);
            }
          }
        }
      }
    }
  }
  return requests;
}

// Compares the fast scanner with the reference on one file; stops at the first
// difference, which it reports with the request and the first unequal entry.
void ExpectSameEntries(const std::string& path, const std::vector<ScanParams>& requests,
                       std::initializer_list<size_t> blockSizes, size_t* hitsSeen) {
  for (const ScanParams& params : requests) {
    RecordingSink reference;
    ReferenceScanTextFile(path, params, reference);
    *hitsSeen += reference.entries.size();
    for (size_t blockBytes : blockSizes) {
      RecordingSink fast;
      ScanTextFile(path, params, fast, blockBytes);
      if (fast.entries == reference.entries) continue;
      size_t i = 0;
      while (i < fast.entries.size() && i < reference.entries.size() &&
             fast.entries[i] == reference.entries[i]) {
        ++i;
      }
      ADD_FAILURE() << Describe(params, blockBytes) << ": " << fast.entries.size()
                    << " entries instead of " << reference.entries.size()
                    << ", first difference at entry " << i << ": "
                    << (i < fast.entries.size() ? fast.entries[i].substr(0, 200) : "(none)")
                    << " instead of "
                    << (i < reference.entries.size() ? reference.entries[i].substr(0, 200)
                                                     : "(none)");
      return;
    }
  }
}

class ScanDifferentialTest : public ::testing::Test {
 protected:
  TempDir m_dir;
};

// What a sink heard, in one sequence: "F path" when a file begins, the entries,
// and "D" when a file is done.
struct SequenceSink : RecordingSink {
  void FileBegins(std::string_view path) override {
    RecordingSink::FileBegins(path);
    sequence.push_back("F " + std::string(path));
  }
  bool Entry(const FoundLine& line) override {
    const bool more = RecordingSink::Entry(line);
    sequence.push_back(entries.back());
    return more;
  }
  bool FileDone() {
    sequence.push_back("D");
    return ++filesDone != lastFile;
  }
  std::vector<std::string> sequence;
  size_t filesDone = 0;
  size_t lastFile = 0;  // the file after which the scan is to stop; 0: none
};

// The sequence a scan of the files one after the other gives.
std::vector<std::string> ReferenceSequence(const std::vector<std::string>& paths,
                                           const ScanParams& params) {
  SequenceSink sink;
  for (const std::string& path : paths) {
    if (std::filesystem::is_regular_file(path)) sink.FileBegins(path);
    ReferenceScanTextFile(path, params, sink);
    sink.FileDone();
  }
  return sink.sequence;
}

// A sink whose entries the workers render: each text with a mark after it,
// which the delivery must bring back with the entry, or (as a sink that only
// counts) as nothing.
struct RenderingSink : SequenceSink, EntryRenderer {
  explicit RenderingSink(bool nothing = false) : renderNothing(nothing) {}
  // The one-thread scan, and the reference, render on the calling thread.
  bool Entry(const FoundLine& line) override {
    std::string rendered;
    Render(line.text, rendered);
    FoundLine bare = line;
    bare.text = {};
    return Rendered(bare, rendered);
  }
  void Render(std::string_view text, std::string& out) const override {
    if (renderNothing) return;
    out.append(text);
    out += kMark;
  }
  bool RenderedEntries(const RenderedChunk& chunk) override {
    return chunk.ForEach([this](const FoundLine& line, std::string_view rendered) {
      return Rendered(line, rendered);
    });
  }
  bool Rendered(const FoundLine& line, std::string_view rendered) {
    if (!line.text.empty()) ADD_FAILURE() << "the text came with its rendering";
    if (!renderNothing && !rendered.ends_with(kMark)) ADD_FAILURE() << "not rendered: " << rendered;
    FoundLine found = line;
    found.text = renderNothing ? std::string_view() : rendered.substr(0, rendered.size() - 1);
    return SequenceSink::Entry(found);
  }
  static constexpr char kMark = '#';
  bool renderNothing;
};

struct ParallelConfig {
  int threads;
  uint64_t chunkBytes;
  size_t blockBytes;
  size_t heldBytes = ParallelScanOptions{}.heldBytes;
};

std::string Describe(const ParallelConfig& c) {
  return "threads " + std::to_string(c.threads) + " chunk " + std::to_string(c.chunkBytes) +
         " block " + std::to_string(c.blockBytes) + " held " + std::to_string(c.heldBytes);
}

template <typename Sink = SequenceSink>
Sink ScanInParallel(const std::vector<std::string>& paths, const ScanParams& params,
                    const ParallelConfig& config, Sink sink = Sink()) {
  ParallelScanOptions options{config.threads, config.chunkBytes, config.blockBytes,
                              config.heldBytes};
  if constexpr (std::is_base_of_v<EntryRenderer, Sink>) options.renderer = &sink;
  ScanFilesInOrder(
      paths, params, sink, [&sink] { return sink.FileDone(); }, options);
  return sink;
}

// The parallel scan against the reference, file list against file list;
// reports the first difference of each configuration and request.
void ExpectSameSequence(const std::vector<std::string>& paths,
                        const std::vector<ScanParams>& requests,
                        const std::vector<ParallelConfig>& configs, size_t* hitsSeen) {
  for (const ScanParams& params : requests) {
    const std::vector<std::string> reference = ReferenceSequence(paths, params);
    *hitsSeen += reference.size();
    for (const ParallelConfig& config : configs) {
      const std::vector<std::string> parallel = ScanInParallel(paths, params, config).sequence;
      if (parallel == reference) continue;
      size_t i = 0;
      while (i < parallel.size() && i < reference.size() && parallel[i] == reference[i]) ++i;
      ADD_FAILURE() << Describe(config) << ", " << Describe(params, config.blockBytes) << ": "
                    << parallel.size() << " events instead of " << reference.size()
                    << ", first difference at " << i << ": "
                    << (i < parallel.size() ? parallel[i].substr(0, 200) : "(none)")
                    << " instead of "
                    << (i < reference.size() ? reference[i].substr(0, 200) : "(none)");
      return;
    }
  }
}

// Lines of texts around one and two pieces (up to `spread` bytes either side)
// with each kind of line end, so that chunk boundaries near them fall on every
// side of a piece boundary and between the CR and the LF of a pair.
std::string PieceLengthFile(DictionaryGenerator& generator, size_t spread) {
  std::string file;
  for (size_t base : {kPieceBytes, 2 * kPieceBytes}) {
    for (size_t length = base - spread; length <= base + spread; ++length) {
      for (const char* end : {"\n", "\r\n", "\r\r\n"}) file += generator.ExactLine(length) + end;
      file += "cat\r\n";
    }
  }
  return file;
}

}  // namespace

TEST_F(ScanDifferentialTest, MixedDictionaryEveryCombination) {
  DictionaryGenerator generator(1);
  const std::string path = m_dir.Write("mixed.txt", generator.File(500, false));
  size_t hits = 0;
  ExpectSameEntries(path, Requests(Coverage::kEvery), {4099, size_t{1} << 20}, &hits);
  EXPECT_GT(hits, 10000u);  // the requests find something to compare
}

TEST_F(ScanDifferentialTest, SmallBlocksAndAnEndOfFileMark) {
  DictionaryGenerator generator(2);
  const std::string path = m_dir.Write("eof.txt", generator.File(500, true));
  size_t hits = 0;
  ExpectSameEntries(path, Requests(Coverage::kPaired), {1000}, &hits);
  ExpectSameEntries(path, Requests(Coverage::kSampled), {61, 64}, &hits);
  EXPECT_GT(hits, 1000u);
}

TEST_F(ScanDifferentialTest, LinesOfEveryLengthAroundThePieceSize) {
  // Line texts from 6,113 to 6,121 and 12,230 to 12,238 bytes, with each kind
  // of line end, so that the CR of a CR LF pair falls on every side of a piece
  // boundary and of a block boundary.
  DictionaryGenerator generator(3);
  std::string file;
  for (size_t base : {kPieceBytes, 2 * kPieceBytes}) {
    for (size_t length = base - 4; length <= base + 4; ++length) {
      for (const char* end : {"\n", "\r\n", "\r\r\n"}) file += generator.ExactLine(length) + end;
      file += "cat\r\n";
    }
  }
  file += std::string(30000, 'c') + "\r\n" + generator.ExactLine(kPieceBytes);  // no line end
  const std::string path = m_dir.Write("lengths.txt", file);
  size_t hits = 0;
  ExpectSameEntries(path, Requests(Coverage::kSampled), {64, 6117, 6118, size_t{1} << 20}, &hits);
  EXPECT_GT(hits, 1000u);
}

TEST_F(ScanDifferentialTest, OneHugeLine) {
  // A single line of 200,000 bytes without any line feed: the window never
  // holds the line's start, yet every piece is numbered and cut exactly.
  DictionaryGenerator generator(4);
  const std::string path = m_dir.Write("huge.txt", generator.Text(200000));
  size_t hits = 0;
  ExpectSameEntries(path, Requests(Coverage::kSampled), {4096, size_t{1} << 20}, &hits);
  EXPECT_GT(hits, 500u);
}

TEST_F(ScanDifferentialTest, TheParallelScanGivesTheReferenceEntriesInFileListOrder) {
  DictionaryGenerator generator(5);
  const std::vector<std::string> paths = {
      m_dir.Write("mixed.txt", generator.File(400, false)),
      m_dir.Path() + "missing.txt",
      m_dir.Write("eof.txt", generator.File(300, true)),
      m_dir.Write("empty.txt", ""),
      m_dir.Write("lengths.txt", PieceLengthFile(generator, 1)),
      m_dir.Write("huge.txt", generator.Text(40000) + "\r\n" + generator.File(20, true)),
      m_dir.Write("short.txt", "cat\r"),
  };
  size_t hits = 0;
  ExpectSameSequence(paths, Requests(Coverage::kPaired), {{8, 4099, 1000}}, &hits);
  ExpectSameSequence(paths, Requests(Coverage::kSampled),
                     {{1, 0, 4099}, {2, 1 << 20, 1 << 18}, {8, 6118, 6118}}, &hits);
  EXPECT_GT(hits, 10000u);
}

TEST_F(ScanDifferentialTest, TinyChunksAndBlocks) {
  // Chunks of a few bytes: most hold no line start, many begin or end inside
  // a CR LF pair, and the long lines run through dozens of them.
  DictionaryGenerator generator(8);
  std::string longLines;
  for (size_t length : {kPieceBytes - 1, kPieceBytes, kPieceBytes + 1}) {
    longLines += generator.ExactLine(length) + "\r\n" + generator.ExactLine(length) + "\n";
  }
  const std::vector<std::string> paths = {
      m_dir.Write("eof.txt", generator.File(60, true)),
      m_dir.Write("long.txt", longLines),
      m_dir.Write("mixed.txt", generator.File(60, false)),
  };
  size_t hits = 0;
  ExpectSameSequence(paths, Requests(Coverage::kSampled), {{2, 61, 64}, {8, 13, 5}}, &hits);
  EXPECT_GT(hits, 500u);
}

TEST_F(ScanDifferentialTest, ChunkBoundariesAtEveryPlaceAroundPiecesAndLineEnds) {
  // Chunk sizes a few bytes either side of the piece size put the boundaries
  // of later chunks at every offset of the lines around one and two pieces.
  DictionaryGenerator generator(6);
  const std::vector<std::string> paths = {
      m_dir.Write("lengths.txt", PieceLengthFile(generator, 4))};
  std::vector<ParallelConfig> configs;
  for (uint64_t chunk = kPieceBytes - 4; chunk <= kPieceBytes + 6; ++chunk) {
    configs.push_back({8, chunk, 4096});
  }
  size_t hits = 0;
  ExpectSameSequence(paths, Requests(Coverage::kSampled), configs, &hits);
  EXPECT_GT(hits, 1000u);
}

TEST_F(ScanDifferentialTest, TheParallelScanStopsWhereTheSinkSaysSo) {
  // Many small files and one cut into many chunks: whatever question Stop
  // answers, or whichever entry the sink refuses, the entries are the first
  // ones of the reference and none follows.
  DictionaryGenerator generator(7);
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) {
    paths.push_back(
        m_dir.Write("f" + std::to_string(i) + ".txt", generator.File(i == 3 ? 600 : 40, false)));
  }
  ScanParams params;
  params.words1 = {"cat"};
  params.tagForm = true;
  const std::vector<std::string> reference = ReferenceSequence(paths, params);
  std::vector<std::string> referenceEntries;
  for (const std::string& event : reference) {
    if (event != "D" && !event.starts_with("F ")) referenceEntries.push_back(event);
  }
  ASSERT_GT(referenceEntries.size(), 200u);

  // The last two pause their chunks after every entry or few.
  for (const ParallelConfig& config :
       {ParallelConfig{2, 1000, 256}, ParallelConfig{8, 300, 64}, ParallelConfig{8, 1000, 256, 1},
        ParallelConfig{2, 300, 64, 100}}) {
    for (size_t stopAt : {1, 2, 5, 17, 60}) {
      SequenceSink sink;
      sink.stopAtPump = stopAt;
      sink = ScanInParallel(paths, params, config, std::move(sink));
      SCOPED_TRACE(Describe(config) + ", Stop at question " + std::to_string(stopAt));
      ASSERT_TRUE(sink.stop);
      EXPECT_EQ(sink.entries.size(), sink.entriesAtStop);  // nothing after Stop
      ASSERT_LE(sink.entries.size(), referenceEntries.size());
      EXPECT_TRUE(std::equal(sink.entries.begin(), sink.entries.end(), referenceEntries.begin()));
      // The file Stop came in is done too, as after a one-thread scan; what
      // came before is the reference's own sequence.
      ASSERT_FALSE(sink.sequence.empty());
      EXPECT_EQ(sink.sequence.back(), "D");
      ASSERT_LE(sink.sequence.size() - 1, reference.size());
      EXPECT_TRUE(std::equal(sink.sequence.begin(), sink.sequence.end() - 1, reference.begin()));
    }
    for (size_t last : {1, 7, 100, 250}) {
      SequenceSink sink;
      sink.lastEntry = last;
      sink = ScanInParallel(paths, params, config, std::move(sink));
      SCOPED_TRACE(Describe(config) + ", the sink takes " + std::to_string(last));
      EXPECT_EQ(sink.entries,
                std::vector<std::string>(referenceEntries.begin(),
                                         referenceEntries.begin() + static_cast<long>(last)));
    }
    for (size_t lastFile : {1, 4, 11}) {
      SequenceSink sink;
      sink.lastFile = lastFile;
      sink = ScanInParallel(paths, params, config, std::move(sink));
      SCOPED_TRACE(Describe(config) + ", done after file " + std::to_string(lastFile));
      size_t done = 0;
      size_t cut = 0;
      while (cut < reference.size() && done < lastFile) done += reference[cut++] == "D";
      EXPECT_EQ(sink.sequence, std::vector<std::string>(
                                   reference.begin(), reference.begin() + static_cast<long>(cut)));
    }
  }
}

TEST_F(ScanDifferentialTest, ChunksThatPauseAfterEveryEntry) {
  // With a bound of a byte or a few entries every chunk pauses at the next
  // line with a candidate, so that the rests of chunks begin after every kind
  // of line: long lines of several pieces, CR LF pairs a chunk's end cut, the
  // line before a 0x1A, the last line of a file with or without a line end.
  DictionaryGenerator generator(9);
  const std::vector<std::string> small = {
      m_dir.Write("eof.txt", generator.File(60, true)),
      m_dir.Write("lf-end.txt", "cat\r\ncat dog\r\ncat\n"),
      m_dir.Write("mark-next.txt",
                  "cat\r\ncat\r\n\x1a"
                  "cat\r\n"),
      m_dir.Write("mark-last.txt", "the cat\r\ncat\r\n\x1a"),
      m_dir.Write("cr-end.txt", "cat\r\ncat\r"),
  };
  size_t hits = 0;
  std::vector<std::string> all = small;
  all.push_back(m_dir.Write("mixed.txt", generator.File(300, true)));
  ExpectSameSequence(all, Requests(Coverage::kPaired), {{8, 4099, 1000, 1}}, &hits);
  all.push_back(m_dir.Write("lengths.txt", PieceLengthFile(generator, 2)));
  all.push_back(m_dir.Write("huge.txt", generator.Text(40000) + "\r\n" + generator.File(20, true)));
  ExpectSameSequence(all, Requests(Coverage::kSampled),
                     {{1, 0, 4099, 1}, {2, 6118, 6118, 1}, {8, 4099, 1000, 200}}, &hits);
  ExpectSameSequence(small, Requests(Coverage::kSampled),
                     {{2, 61, 64, 1}, {8, 13, 5, 1}, {8, 1 << 20, 1 << 18, 1}}, &hits);
  EXPECT_GT(hits, 10000u);
}

TEST_F(ScanDifferentialTest, ABoundOfOneByteDeliversEveryLineByItself) {
  // One chunk, a matching line after another: each delivery holds the entry
  // of one line, and the sink is asked once before each delivery, so the
  // questions show the pauses (without them one chunk would take a question).
  std::string file;
  for (int i = 0; i < 300; ++i) file += "cat " + std::to_string(i) + "\r\n";
  const std::vector<std::string> paths = {m_dir.Write("lines.txt", file)};
  ScanParams params;
  params.words1 = {"cat"};
  params.tagForm = true;
  const std::vector<std::string> reference = ReferenceSequence(paths, params);
  for (size_t held : {size_t{1}, size_t{1} << 20}) {
    SequenceSink sink;
    sink = ScanInParallel(paths, params, {8, 1 << 20, 1 << 18, held}, std::move(sink));
    SCOPED_TRACE("held " + std::to_string(held));
    EXPECT_EQ(sink.sequence, reference);
    if (held == 1) {
      EXPECT_GE(sink.pumps, 300u);
    } else {
      EXPECT_LT(sink.pumps, 10u);
    }
  }
}

TEST_F(ScanDifferentialTest, EntriesRenderedOnTheWorkersArriveAsTheReferenceEntries) {
  // The workers render the entries into their chunks; with one thread the
  // sink renders them itself. Either way the sink hears the reference's
  // sequence, pauses and chunks cutting lines included.
  DictionaryGenerator generator(10);
  const std::vector<std::string> paths = {
      m_dir.Write("mixed.txt", generator.File(300, false)),
      m_dir.Path() + "missing.txt",
      m_dir.Write("eof.txt", generator.File(200, true)),
      m_dir.Write("lengths.txt", PieceLengthFile(generator, 1)),
  };
  size_t hits = 0;
  for (const ScanParams& params : Requests(Coverage::kSampled)) {
    const std::vector<std::string> reference = ReferenceSequence(paths, params);
    hits += reference.size();
    for (const ParallelConfig& config :
         {ParallelConfig{1, 0, 4099}, ParallelConfig{2, 6118, 1000}, ParallelConfig{8, 4099, 1000},
          ParallelConfig{8, 1 << 20, 1 << 16, 1}}) {
      SCOPED_TRACE(Describe(config) + ", " + Describe(params, config.blockBytes));
      EXPECT_EQ(ScanInParallel<RenderingSink>(paths, params, config).sequence, reference);
    }
  }
  EXPECT_GT(hits, 1000u);
}

TEST_F(ScanDifferentialTest, EntriesRenderedAsNothingAreCountedAndStopped) {
  // A sink that only counts has its entries rendered as nothing: its chunks
  // hold next to nothing, so that more of them are in flight. The files, the
  // count and the numbers of the lines stay the reference's, and Stop still
  // ends the scan where it came.
  DictionaryGenerator generator(11);
  std::vector<std::string> paths;
  for (int i = 0; i < 30; ++i) {
    paths.push_back(m_dir.Write("f" + std::to_string(i) + ".txt", generator.File(60, i % 3 == 0)));
  }
  ScanParams params;
  params.words1 = {"cat"};
  params.tagForm = true;
  // What remains of the reference's entries when their texts are rendered as nothing.
  std::vector<std::string> reference;
  for (const std::string& event : ReferenceSequence(paths, params)) {
    if (event == "D" || event.starts_with("F ")) {
      reference.push_back(event);
    } else {
      reference.push_back(event.substr(0, event.find(") ") + 2) + "\r\n");
    }
  }
  ASSERT_GT(reference.size(), 200u);
  for (const ParallelConfig& config : {ParallelConfig{2, 1000, 256}, ParallelConfig{8, 300, 64}}) {
    SCOPED_TRACE(Describe(config));
    EXPECT_EQ(ScanInParallel(paths, params, config, RenderingSink(true)).sequence, reference);
    for (size_t stopAt : {1, 3, 20}) {
      RenderingSink sink(true);
      sink.stopAtPump = stopAt;
      sink = ScanInParallel(paths, params, config, std::move(sink));
      SCOPED_TRACE("Stop at question " + std::to_string(stopAt));
      ASSERT_TRUE(sink.stop);
      EXPECT_EQ(sink.entries.size(), sink.entriesAtStop);
      ASSERT_FALSE(sink.sequence.empty());
      EXPECT_EQ(sink.sequence.back(), "D");
      ASSERT_LE(sink.sequence.size() - 1, reference.size());
      EXPECT_TRUE(std::equal(sink.sequence.begin(), sink.sequence.end() - 1, reference.begin()));
    }
  }
}

// A renderer that holds the worker of the first entry of the big file until
// another worker has rendered an entry of that file too (or, as a guard, for
// ten seconds): the big file is one chunk, so only a worker that takes the
// rest of a held worker's chunk can. The small file's worker waits until the
// big file's is held, so that it looks for work only once there is a rest to take.
struct HoldingSink : RenderingSink {
  void Render(std::string_view text, std::string& out) const override {
    RenderingSink::Render(text, out);
    std::unique_lock lock(mutex);
    const auto heldUp = [this] { return held != std::thread::id(); };
    if (text.starts_with("small")) {
      changed.wait_for(lock, std::chrono::seconds(10), heldUp);
      return;
    }
    if (!text.starts_with("big")) return;
    if (!heldUp()) {
      held = std::this_thread::get_id();
      changed.notify_all();
      changed.wait_for(lock, std::chrono::seconds(10), [this] { return others; });
    } else if (held != std::this_thread::get_id() && !others) {
      others = true;
      changed.notify_all();
    }
  }
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  mutable std::thread::id held;
  mutable bool others = false;
};

TEST_F(ScanDifferentialTest, AWorkerHeldUpInItsChunkLeavesItsRestToTheOthers) {
  std::string big;
  for (int i = 0; i < 3000; ++i) big += "big cat " + std::to_string(i) + " : a line\r\n";
  const std::vector<std::string> paths = {m_dir.Write("big.txt", big),
                                          m_dir.Write("small.txt", "small cat\r\n")};
  ScanParams params;
  params.words1 = {"cat"};
  for (const bool tagForm : {false, true}) {
    params.tagForm = tagForm;
    SCOPED_TRACE(tagForm ? "tag form" : "entries");
    HoldingSink sink;
    ParallelScanOptions options{4, uint64_t{1} << 30, 1000};
    options.renderer = &sink;
    ScanFilesInOrder(
        paths, params, sink, [&sink] { return sink.FileDone(); }, options);
    EXPECT_TRUE(sink.others);
    EXPECT_EQ(sink.sequence, ReferenceSequence(paths, params));
  }
}

TEST_F(ScanDifferentialTest, AChunkWhereNoLineBeginsLeavesAMarkBeyondItToTheNext) {
  // A line longer than a chunk leaves a chunk where no line begins; a block
  // read while it looks for one may reach past its end to a 0x1A after the
  // next lines. That mark is the next chunk's: the lines before it are
  // entries, only those after it are not. (The file once ended at the empty
  // chunk, and the entries between were lost.)
  const std::string longLine =
      std::string(kPieceBytes - 3, 'x') + "cat" + std::string(kPieceBytes + 5, 'y') + " cat\r\n";
  const std::vector<std::string> paths = {
      m_dir.Write("mark.txt", "cat one\r\n" + longLine + "a cat\rtwo\r\ncat three\n\x1a" +
                                  "cat after the mark\r\n"),
      m_dir.Write("next.txt", "cat four\r\n"),
  };
  size_t hits = 0;
  ExpectSameSequence(paths, Requests(Coverage::kSampled),
                     {{2, 6118, 65536}, {2, 6118, 1000}, {8, 4099, 65536}, {8, 4099, 1000, 1}},
                     &hits);
  EXPECT_GT(hits, 20u);
}
