// Times the index search against the text scan of the same query inside one
// process, so that neither figure carries the start of a program:
//   index-search-timing DICTIONARY INDEX_DIR REPETITIONS WORD...
//   index-search-timing DICTIONARY INDEX_DIR REPETITIONS --sample N
// For each word: the median time of RunSearch with the index switched on and off
// (whole word, head parts only; the scan on one thread, the index search with
// the threads it takes for a long list), the runs of the two taking turns,
// the ratio scan/index and both entry counts. With --sample, N head words
// spread evenly over the distinct words of the dictionary's head parts, and a
// summary of their ratios.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "index/index_words.h"
#include "index/word_token.h"
#include "platform/cp932.h"
#include "platform/profile_file.h"
#include "platform/text_file.h"
#include "rules/result_entry.h"

namespace {

class QuietFrontEnd : public FrontEnd {
 public:
  void Beep() override {}
  MsgAnswer MessageBox(std::string_view text, std::string_view, MsgButtons) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    return MsgAnswer::Ok;
  }
  void PumpOneMessage() override {}
};

double Seconds(CNarudicDoc& doc) {
  const auto start = std::chrono::steady_clock::now();
  doc.RunSearch();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> runs) {
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

struct Timing {
  double index = 0;
  double scan = 0;
  size_t indexHits = 0;
  size_t scanHits = 0;
};

// The index search and the scan of one word, taking turns.
Timing Time(ProfileFile& profile, CNarudicDoc& doc, const std::string& word, int repetitions) {
  profile.WriteString(section::kKeyword, "Keyword1", word);
  std::vector<double> indexed;
  std::vector<double> scanned;
  Timing t;
  for (int i = 0; i < repetitions; ++i) {
    // The index search with its threads from the machine, the scan on one.
    profile.WriteString(section::kOptions, "Index", "1");
    profile.WriteString(section::kOptions, "Threads", "0");
    indexed.push_back(Seconds(doc));
    t.indexHits = doc.Results().GetCount();
    profile.WriteString(section::kOptions, "Index", "0");
    profile.WriteString(section::kOptions, "Threads", "1");
    scanned.push_back(Seconds(doc));
    t.scanHits = doc.Results().GetCount();
  }
  t.index = Median(indexed);
  t.scan = Median(scanned);
  return t;
}

// n words spread evenly over the distinct single-byte word tokens of the
// dictionary's head parts.
std::vector<std::string> SampleHeadWords(const std::string& path, size_t n) {
  TextModeReader reader;
  std::set<std::string> words;
  if (!reader.Open(path)) return {};
  std::string piece(kPieceBytes, '\0');
  while (const size_t got = reader.ReadPiece(piece.data(), piece.size())) {
    const IndexedPiece head = PieceForIndex(std::string_view(piece.data(), got), true);
    WordTokenizer tokens(head.text);
    while (const std::optional<std::string_view> token = tokens.NextWordToken()) {
      if (!HasDoubleByteCharacter(*token)) words.emplace(*token);
    }
  }
  std::vector<std::string> sample;
  const size_t step = std::max<size_t>(1, words.size() / std::max<size_t>(1, n));
  size_t i = 0;
  for (const std::string& word : words) {
    if (i++ % step == 0 && sample.size() < n) sample.push_back(word);
  }
  return sample;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s DICTIONARY INDEX_DIR REPETITIONS WORD...\n", argv[0]);
    return 2;
  }
  const std::string settingsDir =
      (std::filesystem::temp_directory_path() / ("index-timing-" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(settingsDir);
  ProfileFile profile(settingsDir + "/NARUDIC.INI");
  QuietFrontEnd ui;
  CNarudicApp app(profile, ui);
  CNarudicDoc doc(app);
  doc.m_explicitFiles = std::vector<std::string>{argv[1]};
  std::string indexDir = argv[2];
  if (indexDir.back() != '/') indexDir += '/';
  const int repetitions = std::max(1, std::atoi(argv[3]));
  const ProfileFile::Entry request[] = {{section::kOptions, "KW1Word", "1"},
                                        {section::kOption, "Entry", "1"},
                                        {section::kIndex, "Dir", indexDir}};
  profile.WriteStrings(request);

  std::vector<std::string> words(argv + 4, argv + argc);
  const bool sampled = words.size() == 2 && words[0] == "--sample";
  if (sampled) words = SampleHeadWords(argv[1], static_cast<size_t>(std::atoi(argv[5])));
  std::vector<std::pair<double, std::string>> ratios;
  if (!sampled) {
    std::printf("%-12s %12s %12s %10s %10s %10s\n", "word", "index_ms", "scan_ms", "scan/index",
                "index_hits", "scan_hits");
  }
  // One untimed pair first: the first search of a process pays for opening the
  // index files and the first allocations, which no later word pays again.
  if (!words.empty()) Time(profile, doc, words.front(), 1);
  for (const std::string& word : words) {
    const Timing t = Time(profile, doc, word, repetitions);
    ratios.emplace_back(t.scan / t.index, word);
    if (!sampled) {
      std::printf("%-12s %12.3f %12.3f %10.1f %10zu %10zu\n", word.c_str(), t.index * 1e3,
                  t.scan * 1e3, t.scan / t.index, t.indexHits, t.scanHits);
    } else if (t.indexHits != t.scanHits) {
      std::printf("  %s: index %zu entries, scan %zu\n", word.c_str(), t.indexHits, t.scanHits);
    }
  }
  if (sampled && !ratios.empty()) {
    std::sort(ratios.begin(), ratios.end());
    const size_t below10 = static_cast<size_t>(
        std::count_if(ratios.begin(), ratios.end(), [](const auto& r) { return r.first < 10; }));
    std::printf(
        "%zu head words: scan/index lowest %.1f (%s), median %.1f, highest %.1f; %zu below 10\n",
        ratios.size(), ratios.front().first, ratios.front().second.c_str(),
        ratios[ratios.size() / 2].first, ratios.back().first, below10);
    std::printf("lowest ten:");
    for (size_t i = 0; i < std::min<size_t>(10, ratios.size()); ++i) {
      std::printf(" %s %.1f", ratios[i].second.c_str(), ratios[i].first);
    }
    std::printf("\n");
  }
  std::filesystem::remove_all(settingsDir);
  return 0;
}
