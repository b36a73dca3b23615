// The lines of a long posting list read and tested on helper threads. One
// thread reading lines that stand far apart in a large file waits on the
// memory for nearly every line; a few threads wait side by side. The calling
// thread alone reads the index stream, opens the files, asks the sink to keep
// going and hands it the entries, strictly in posting order, so that the
// entries, the file begins and where a stop ends the list are those of one
// thread reading every line.
#pragma once

#include <optional>

class LineTest;
class PostingWalk;
class ResultSink;
struct IndexQuery;

// Reads the rest of walk's list with up to helpers threads beside the calling
// thread, in batches of query.reading.batchPostings records. The answer is that
// of the posting routine on one thread: false when it was stopped or took no more
// entries; nothing when no helper could be started (walk is left as it was).
std::optional<bool> CollectOnHelpers(PostingWalk& walk, const LineTest& test,
                                     const IndexQuery& query, int helpers, ResultSink& sink);
