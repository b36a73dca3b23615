// A small script that stands in for an editor: it writes its arguments, one a
// line, to the file "args" beside it, and its session id to "sid", each file
// appearing whole once the script is done with it.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

// Writes the script into dir under name, executable; returns its path.
inline std::string WriteArgumentRecorder(const TempDir& dir, std::string_view name) {
  const std::string path =
      dir.Write(name,
                "#!/bin/sh\n"
                "dir=$(dirname \"$0\")\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$dir/args.tmp\"\n"
                "stat=$(cat /proc/$$/stat); set -- ${stat##*) }\n"  // state ppid pgrp session ...
                "printf '%s\\n' \"$4\" > \"$dir/sid.tmp\"\n"
                "mv \"$dir/sid.tmp\" \"$dir/sid\"\n"
                "mv \"$dir/args.tmp\" \"$dir/args\"\n");
  if (chmod(path.c_str(), 0755) != 0) throw std::runtime_error("chmod failed");
  return path;
}

// The lines of a file the script writes, waiting up to ten seconds for it.
inline std::vector<std::string> WaitForRecord(const TempDir& dir, std::string_view file) {
  const std::string path = dir.Path() + std::string(file);
  for (int i = 0; i < 1000 && !std::filesystem::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::vector<std::string> lines;
  std::istringstream in(TempDir::Read(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
