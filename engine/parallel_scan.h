// The text scan of a file list on every core, with nothing changed for the
// sink: files, and stretches of a large file cut at line ends, are scanned on
// worker threads, each into a buffer of its own, and the calling thread hands
// their entries to the sink strictly in file-list order and file order. The
// sink is only ever called on the calling thread (an EntryRenderer's Render
// alone runs on the workers); while it waits for the workers it keeps asking
// the sink to keep going, so that a front end stays responsive and Stop ends
// the workers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "engine/text_scanner.h"

// Where an entry a worker found ends in its chunk's bytes, and its line
// number counted from the chunk's first line.
struct FoundPiece {
  size_t textEnd;
  uint32_t lineNumber;
};

// The entries of one chunk as the workers rendered them: one file's, in order.
struct RenderedChunk {
  std::string_view path;
  bool tagForm = false;
  uint64_t piecesBefore = 0;  // of the file, before the chunk: line numbers follow them
  std::string_view bytes;     // the renderings, back to back
  std::span<const FoundPiece> pieces;

  // Calls each(line, rendered) for every entry in order, line.text empty,
  // until it answers false; false then.
  template <typename Each>
  bool ForEach(Each each) const {
    size_t start = 0;
    for (const FoundPiece& piece : pieces) {
      const FoundLine line{
          path, static_cast<uint32_t>(piecesBefore + piece.lineNumber), {}, tagForm};
      if (!each(line, bytes.substr(start, piece.textEnd - start))) return false;
      start = piece.textEnd;
    }
    return true;
  }
};

// A sink that keeps or writes its entries can have them rendered on the
// workers: each worker renders the entries it finds into its chunk's buffer,
// so that the calling thread only hands the rendered bytes on, a chunk at a
// time and in order.
class EntryRenderer {
 public:
  virtual ~EntryRenderer() = default;
  // Called on the workers, several at once: it may only read what stays as
  // it is during the scan. Appends the rendering of an entry's text (its line
  // number is not known yet: it depends on the chunks before).
  virtual void Render(std::string_view text, std::string& out) const = 0;
  // Called on the calling thread in place of ResultSink::Entry for each of
  // the chunk's entries, in the same order; false, as Entry's false, takes
  // no more.
  virtual bool RenderedEntries(const RenderedChunk& chunk) = 0;
};

struct ParallelScanOptions {
  int threads = 0;  // worker threads; 0: one per core; 1: the scan runs on the calling thread
  uint64_t chunkBytes = uint64_t{4} << 20;  // a file is cut into stretches of about this size
  size_t blockBytes = size_t{64} << 10;     // read at a time by a worker
  // Bytes of entries a chunk may gather before its scan pauses at a line start
  // and the rest of it is scanned after its entries are delivered: this bounds
  // what the chunks hold however many lines match (one line's entries past it).
  size_t heldBytes = size_t{256} << 10;
  // When set, the workers render the entries and the sink hears of them
  // through it (never with one thread, where the sink renders its own).
  EntryRenderer* renderer = nullptr;
};

// The number of workers a request for `threads` gets: one per core the
// process may run on for 0 (or less), and never more than a sane bound.
int WorkerThreads(int threads);

// Starts the threads a scan on `threads` (as ParallelScanOptions counts them)
// will use, for a caller that scans soon and has other things to do first:
// the scan then waits for none of them to start. None where the scan runs on
// the calling thread.
void PrepareScanWorkers(int threads);

// Scans the files of the list in order, as ScanTextFile would one after the
// other; after each file (opened or not, and also when the scan stops in it)
// fileDone is called, and false from it stops the scan. False when the scan
// stopped: the sink said so, or fileDone did.
bool ScanFilesInOrder(std::span<const std::string> paths, const ScanParams& params,
                      ResultSink& sink, const std::function<bool()>& fileDone,
                      const ParallelScanOptions& options = {});
