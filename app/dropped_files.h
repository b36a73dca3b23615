// Dictionary files dropped on the main window: their folder as a directory
// text and a file-name pattern that names them, so that a slot can be
// registered with them, and their paths for a search of just these files.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct DroppedFiles {
  std::string dirText;             // code page 932, ending in '/'
  std::string pattern;             // the one name, or the names' common beginning and "*"
  std::vector<std::string> paths;  // code page 932, in the order dropped
};

// nativePaths are file-system paths (UTF-8). Folders and other files that are
// not regular are passed over. nullopt with a message when nothing is left,
// when the files lie in more than one folder, or when a path has no code page
// 932 form (the settings file could not name it).
std::optional<DroppedFiles> DescribeDroppedFiles(const std::vector<std::string>& nativePaths,
                                                 std::string* message);
