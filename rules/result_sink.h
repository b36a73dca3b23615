// Where a search's results go. The text scan and the index search hand every
// line they find to a sink and learn from its answers whether to go on; they
// know nothing of who listens. The results document is one sink (its list,
// views and title), the command-line search's printer another, the tests'
// recorder a third.
#pragma once

#include <string_view>

#include "rules/result_entry.h"

// What a search met that the front end reports in its own words.
enum class SearchProblem {
  kIndexVersion,    // an index file of another version, where the search says so
  kFileListFailed,  // a directory listing could not be set up
};

class ResultSink {
 public:
  virtual ~ResultSink() = default;

  // A line that matched; false: take no more, the search ends.
  virtual bool Entry(const FoundLine& line) = 0;
  // A dictionary file is open and its lines are about to be searched (the
  // path as entries name it). A file that cannot be opened never gets here.
  virtual void FileBegins(std::string_view /*path*/) {}
  // Asked between pieces of work, so that the front end can take pending
  // events; false: stop. An index search asks but goes on: Stop does not
  // interrupt it.
  virtual bool KeepGoing() = 0;
  virtual void Problem(SearchProblem /*problem*/) {}
};
