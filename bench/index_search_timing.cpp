// Times the index search against the text scan of the same query inside one
// process, so that neither figure carries the start of a program:
//   index-search-timing DICTIONARY INDEX_DIR REPETITIONS WORD...
// For each word: the median time of RunSearch with the index switched on and off
// (whole word, head parts only), the ratio scan/index and both entry counts.
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "platform/profile_file.h"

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

double MedianSeconds(CNarudicDoc& doc, int repetitions, size_t* entries) {
  std::vector<double> runs;
  for (int i = 0; i < repetitions; ++i) {
    const auto start = std::chrono::steady_clock::now();
    doc.RunSearch();
    runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  *entries = doc.Results().GetCount();
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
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

  std::printf("%-12s %12s %12s %10s %10s %10s\n", "word", "index_ms", "scan_ms", "scan/index",
              "index_hits", "scan_hits");
  for (int i = 4; i < argc; ++i) {
    profile.WriteString(section::kKeyword, "Keyword1", argv[i]);
    size_t indexHits = 0;
    size_t scanHits = 0;
    profile.WriteString(section::kOptions, "Index", "1");
    const double indexed = MedianSeconds(doc, repetitions, &indexHits);
    profile.WriteString(section::kOptions, "Index", "0");
    const double scanned = MedianSeconds(doc, repetitions, &scanHits);
    std::printf("%-12s %12.3f %12.3f %10.1f %10zu %10zu\n", argv[i], indexed * 1e3, scanned * 1e3,
                scanned / indexed, indexHits, scanHits);
  }
  std::filesystem::remove_all(settingsDir);
  return 0;
}
