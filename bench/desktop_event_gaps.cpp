// The desktop program through a large search, on whatever Qt platform it is
// started on (the bench runs it offscreen): a timer pings every 2 ms, and the
// gaps between pings show how long the event loop went without a turn.
//   desktop-event-gaps SETTINGS_DIR DICTIONARY_DIR PATTERN KEYWORD [MODE]
// Runs three searches from the results view, as the search dialog's OK runs
// them, one after the other in one program: a first one, a second one that
// begins by freeing the first one's list, and a third one with the duplicate
// check and the sort switched on. MODE is 0 (normal, the default) or 1 (quick;
// the quick table then has no entry, so every file of the folder comes first).
// One line per search: its wall time from OK to the end of the post-search
// steps, its entries, its longest gap, the number of gaps over 50 ms, and
// where the longest gap began (ms after OK).
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/narudic_application.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "view/narudic_view.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Ping {
  bool measuring = false;
  std::vector<Clock::time_point> times;
};

// The run of one search as the view's Search command makes it after OK.
void MeasureSearch(CNarudicView& view, CNarudicDoc& doc, Ping& ping, const char* name) {
  ping.times.clear();
  const Clock::time_point start = Clock::now();
  ping.measuring = true;
  view.Search();
  ping.measuring = false;
  const Clock::time_point end = Clock::now();
  std::vector<Clock::time_point> marks = {start};
  marks.insert(marks.end(), ping.times.begin(), ping.times.end());
  marks.push_back(end);
  double longest = 0;
  double longestAt = 0;
  int over50 = 0;
  for (size_t i = 1; i < marks.size(); ++i) {
    const double gap = Milliseconds(marks[i] - marks[i - 1]);
    if (gap > longest) {
      longest = gap;
      longestAt = Milliseconds(marks[i - 1] - start);
    }
    if (gap > 50) ++over50;
  }
  std::printf("%-14s %10.1f %10zu %12.1f %10d %10.1f\n", name, Milliseconds(end - start),
              doc.Results().GetCount(), longest, over50, longestAt);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s SETTINGS_DIR DICTIONARY_DIR PATTERN KEYWORD [MODE]\n", argv[0]);
    return 2;
  }
  QApplication qtApp(argc, argv);
  std::string settingsDir = argv[1];
  std::string dictDir = argv[2];
  if (dictDir.back() != '/') dictDir += '/';
  const int mode = argc > 5 ? std::atoi(argv[5]) : 0;

  ApplicationSetup setup;
  setup.settingsPath = settingsDir + "/NARUDIC.INI";
  setup.lockDirectory = QString::fromStdString(settingsDir);
  CNarudicApplication application(setup);
  CNarudicApp& app = application.App();
  app.WriteProfileString(kSlotMain, "Dir", dictDir);
  app.WriteProfileString(kSlotMain, "Filename", argv[3]);
  app.WriteProfileString(section::kKeyword, "Keyword1", argv[4]);
  app.WriteProfileInt(section::kOptions, "Mode", mode);
  app.WriteProfileInt(section::kOptions, "CheckData", 0);
  app.WriteProfileInt(section::kOption, "Sort", 0);
  if (!application.InitInstance()) {
    std::fprintf(stderr, "the program did not start\n");
    return 1;
  }
  CNarudicView& view = *application.MainFrame()->ActiveView();
  CNarudicDoc& doc = *application.MainFrame()->ActiveDocument();

  Ping ping;
  QTimer pinger;
  pinger.setTimerType(Qt::PreciseTimer);
  QObject::connect(&pinger, &QTimer::timeout, [&] {
    if (ping.measuring) ping.times.push_back(Clock::now());
  });
  pinger.start(2);

  std::printf("%-14s %10s %10s %12s %10s %10s\n", "search", "wall_ms", "entries", "longest_gap",
              "gaps>50ms", "gap_at_ms");
  // Each search starts from the event loop after a pause, as a user's would.
  QTimer::singleShot(100, [&] {
    MeasureSearch(view, doc, ping, "first");
    QTimer::singleShot(100, [&] {
      MeasureSearch(view, doc, ping, "next");
      app.WriteProfileInt(section::kOptions, "CheckData", 1);
      app.WriteProfileInt(section::kOption, "Sort", 1);
      QTimer::singleShot(100, [&] {
        MeasureSearch(view, doc, ping, "sort+unique");
        // The program ends as a user ends it, its results unsaved.
        doc.SetModifiedFlag(false);
        application.MainFrame()->close();
        QCoreApplication::quit();
      });
    });
  });
  return QApplication::exec();
}
