// A result sink for tests: keeps every entry and every question in order, can
// press Stop at a chosen question and refuse entries after a chosen count.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "rules/result_sink.h"

struct RecordingSink : ResultSink {
  bool Entry(const FoundLine& line) override {
    entries.push_back(MakeEntry(line));
    events.push_back('A');
    return entries.size() != lastEntry;
  }
  void FileBegins(std::string_view path) override { files.emplace_back(path); }
  bool KeepGoing() override {
    ++pumps;
    events.push_back('P');
    if (pumps == stopAtPump) {
      stop = true;
      entriesAtStop = entries.size();
    }
    return !stop;
  }
  void Problem(SearchProblem problem) override { problems.push_back(problem); }

  std::vector<std::string> entries;
  std::string events;  // 'A' entry, 'P' asked to keep going
  std::vector<std::string> files;
  std::vector<SearchProblem> problems;
  size_t pumps = 0;
  size_t stopAtPump = 0;  // 0: never
  size_t lastEntry = 0;   // the entry after which no more are taken; 0: none
  bool stop = false;
  size_t entriesAtStop = 0;
};
