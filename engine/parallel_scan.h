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
#include <string_view>

#include "engine/text_scanner.h"

// The entries of one chunk of a file, rendered on the workers, as the calling
// thread hands them on.
struct RenderedEntries {
  std::string_view path;
  bool tagForm = false;
  std::string_view bytes;                 // the renderings back to back
  std::span<const size_t> ends;           // where each ends in bytes; the first begins at 0
  std::span<const uint32_t> lineNumbers;  // counted from the chunk's first line
  uint64_t piecesBefore = 0;              // of the file, before the chunk

  uint32_t LineNumber(size_t i) const {
    return static_cast<uint32_t>(piecesBefore + lineNumbers[i]);
  }
};

// A sink that writes its entries out can have them rendered on the workers:
// each worker renders the entries it finds into its chunk's buffer, so that
// the calling thread only hands the rendered bytes on, in order.
class EntryRenderer {
 public:
  virtual ~EntryRenderer() = default;
  // Called on the workers, several at once: it may only read what stays as
  // it is during the scan. Appends the rendering of an entry's text (its line
  // number is not known yet: it depends on the chunks before).
  virtual void Render(std::string_view text, std::string& out) const = 0;
  // Called on the calling thread in place of ResultSink::Entry, in the same
  // order and with the same answer; line.text is empty, rendered is what
  // Render made of it.
  virtual bool Rendered(const FoundLine& line, std::string_view rendered) = 0;
  // Called on the calling thread with a chunk's entries at once, in place of
  // Rendered for each of them: a sink that needs no line numbers can take a
  // run of renderings in one piece. The same answer as Rendered would give
  // for the entries in turn (false after the one that ends the search, and
  // none of the later ones taken); the default calls Rendered for each.
  virtual bool RenderedRun(const RenderedEntries& run);
};

struct ParallelScanOptions {
  int threads = 0;  // worker threads; 0: one per core; 1: the scan runs on the calling thread
  uint64_t chunkBytes = uint64_t{4} << 20;  // a file is cut into stretches of about this size
  size_t blockBytes = size_t{64} << 10;     // read at a time by a worker
  // Bytes of entries a chunk may gather before its scan pauses at a line start
  // and the rest of it is scanned after its entries are delivered: this bounds
  // what the chunks hold however many lines match (one line's entries past it).
  size_t heldBytes = size_t{256} << 10;
  // The bound for a sink that keeps every entry it hears of (a result list):
  // what the chunks in flight hold then is a fraction of what the sink takes
  // in the end, and chunks four times as large take a quarter of the handoffs,
  // each of which may wake a worker.
  static constexpr size_t kKeptHeldBytes = size_t{1} << 20;
  // When set, the workers render the entries and the sink hears of them
  // through it (never with one thread, where the sink renders its own).
  EntryRenderer* renderer = nullptr;
};

// The number of workers a request for `threads` gets: one per core the
// process may run on for 0 (or less), and never more than a sane bound.
int WorkerThreads(int threads);

// Scans the files of the list in order, as ScanTextFile would one after the
// other; after each file (opened or not, and also when the scan stops in it)
// fileDone is called, and false from it stops the scan. False when the scan
// stopped: the sink said so, or fileDone did.
bool ScanFilesInOrder(std::span<const std::string> paths, const ScanParams& params,
                      ResultSink& sink, const std::function<bool()>& fileDone,
                      const ParallelScanOptions& options = {});
