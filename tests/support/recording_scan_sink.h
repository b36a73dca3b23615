// A scan sink for tests: keeps every entry and every call in order, counts the
// hits from a given start (hits of earlier files of the same search) and can
// press Stop during a chosen pump.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "engine/text_scanner.h"

struct RecordingScanSink : ScanSink {
  size_t AddEntry(std::string entry) override {
    entries.push_back(std::move(entry));
    events.push_back('A');
    return hitsBefore + entries.size();
  }
  void Pump() override {
    ++pumps;
    events.push_back('P');
    if (pumps == stopAtPump) {
      stop = true;
      entriesAtStop = entries.size();
    }
  }
  bool StopRequested() override { return stop; }
  void UpdateViews() override {
    events.push_back('U');
    entriesAtUpdate.push_back(entries.size());
  }
  int HitsPerRefresh() override { return hitsPerRefresh; }

  std::vector<std::string> entries;
  std::string events;  // 'A' entry added, 'P' pump, 'U' views updated
  std::vector<size_t> entriesAtUpdate;
  size_t pumps = 0;
  size_t hitsBefore = 0;
  int hitsPerRefresh = std::numeric_limits<int>::max();
  size_t stopAtPump = 0;  // 0: never
  bool stop = false;
  size_t entriesAtStop = 0;
};
