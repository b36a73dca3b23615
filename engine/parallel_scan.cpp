// How the order is kept. The calling thread opens the files of the list one
// after the other and cuts each into chunks; a chunk holds the lines that
// begin in it, so that only the line start before it and the number of pieces
// before it depend on other chunks. A worker scans a chunk with line numbers
// counted from the chunk's first line and says how many pieces the chunk held;
// the calling thread, which delivers the chunks in order, adds the pieces of
// the chunks before. A chunk that meets the end of the file (a 0x1A, the
// file's end where the file shrank, a read error) ends it: the chunks after it
// are passed over, exactly as one reader would stop.
//
// How the memory is bounded. A chunk whose entries reach heldBytes pauses at
// the next line start where a candidate stands; once its entries are
// delivered, the rest of it is handed out as a chunk of its own that takes
// its place in the order, its pieces carried like any chunk's. Chunks are cut
// to a size that would hold about half of heldBytes at the density of the last
// chunk delivered (at most chunkBytes): where nearly every line matches they
// are small, so that the chunks in flight lie next to each other and all
// workers keep scanning, and a pause stays rare.
//
// The calling thread opens the files ahead of their turn, so that every worker
// has work however small the files are, but it asks the sink to keep going
// before it opens each file after the first, and only once the file at the
// head of the list has begun: Stop is seen before any further file is opened,
// in a file the sink has heard of, as a one-thread scan would see it. At most
// 2 chunks per worker are handed out and not yet delivered, which bounds the
// memory their entries take, and no more files are open than that; where the
// chunks delivered held little even at the largest size, up to 8 per worker,
// as many as would hold the same entries at that density.
//
// The workers are the process's pool (see worker_pool.h); a scan runs at most
// `threads` of its jobs at once, each taking chunks until none is waiting.
// Then a worker takes the second half of what another worker's chunk has not
// read yet (see StretchLimit), as a chunk that follows it in the order: at the
// end of a scan, or where the machine's other work holds a worker up, the
// others share its rest instead of waiting for it. The rests taken count
// against the bound of chunks in flight like the chunks handed out, so that
// they never raise what the chunks hold.

#include "engine/parallel_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/file_handle.h"
#include "engine/worker_pool.h"
#include "platform/text_file.h"
#include "platform/usable_cores.h"

namespace {

constexpr int kMostThreads = 256;
// Chunks handed out and not yet delivered, per worker: enough that a worker
// held up by the machine's other work does not leave the others idle behind
// the order; more where the entries are sparse.
constexpr size_t kInFlightPerWorker = 2;
constexpr size_t kSparseInFlightPerWorker = 8;
// Below this a chunk costs more to hand out and deliver than its scan saves.
constexpr uint64_t kSmallestChunk = uint64_t{64} << 10;
// The least a worker takes from another's chunk, and leaves it, in blocks.
constexpr uint64_t kLeastTakenBlocks = 2;
// How long the calling thread waits for a worker before it asks the sink
// again, so that the front end takes its events meanwhile.
constexpr auto kPumpInterval = std::chrono::milliseconds(4);
// How long a worker that ran out of chunks looks for the next before its job
// ends: about the time the calling thread takes to deliver a chunk where
// nearly every line is an entry, so that it hands out the next one to a
// worker that needs no waking.
constexpr auto kLookFor = std::chrono::microseconds(200);

void LowerTo(std::atomic<uint64_t>& value, uint64_t bound) {
  uint64_t current = value.load();
  while (bound < current && !value.compare_exchange_weak(current, bound)) {
  }
}

struct ListedFile;

struct Chunk {
  ListedFile* file;
  FileStretch stretch;  // its start also orders the chunks of a file
  // Written by the worker before `done` is set, read by the calling thread after.
  std::string texts;
  std::vector<FoundPiece> found;
  StretchEnd end;
  // The stretch's end while it is scanned; stretch.to is set from it after.
  StretchLimit limit;
  // The rest of the stretch that another worker took, which follows it.
  std::unique_ptr<Chunk> rest;
  bool full = false;  // the entries reached the bound: the scan pauses
  bool done = false;  // guarded by the scan's mutex

  size_t HeldBytes() const { return texts.size() + found.size() * sizeof(FoundPiece); }
};

// A file of the list whose turn to be opened came.
struct ListedFile {
  ListedFile(const std::string& p, int fd) : path(p), handle(fd) {}
  const std::string& path;
  FileHandle handle;       // -1: it could not be opened, and gives nothing
  uint64_t size = 0;       // when it was opened
  uint64_t nextFrom = 0;   // where the next chunk handed out begins
  bool handedOut = false;  // the last chunk, which reads to the end, is handed out
  // The start of the first chunk known to end the file; chunks after it are
  // not scanned.
  std::atomic<uint64_t> endedAt{kToTheEnd};
  // The calling thread's own:
  bool begun = false;                         // its turn came (FileBegins when it opened)
  bool over = false;                          // a delivered chunk ended it
  uint64_t pieces = 0;                        // pieces of the chunks delivered
  std::deque<std::unique_ptr<Chunk>> chunks;  // handed out, not yet delivered
};

// Where a worker's scan of one chunk puts its entries.
class ChunkCollector : public ResultSink {
 public:
  ChunkCollector(Chunk& chunk, const std::atomic<bool>& stop, size_t heldBytes,
                 const EntryRenderer* renderer)
      : m_chunk(chunk), m_stop(stop), m_heldBytes(heldBytes), m_renderer(renderer) {}

  bool Entry(const FoundLine& line) override {
    if (m_renderer) {
      m_renderer->Render(line.text, m_chunk.texts);
    } else {
      m_chunk.texts.append(line.text);
    }
    m_chunk.found.push_back({m_chunk.texts.size(), line.lineNumber});
    if (m_chunk.HeldBytes() >= m_heldBytes) m_chunk.full = true;
    return !Cancelled();
  }
  bool KeepGoing() override { return !Cancelled(); }
  // Stop, or an earlier chunk ended the file: nothing of this one is delivered.
  bool Cancelled() const {
    return m_stop.load(std::memory_order_relaxed) ||
           m_chunk.stretch.from > m_chunk.file->endedAt.load(std::memory_order_relaxed);
  }

 private:
  Chunk& m_chunk;
  const std::atomic<bool>& m_stop;
  size_t m_heldBytes;
  const EntryRenderer* m_renderer;
};

class OrderedScan {
 public:
  OrderedScan(std::span<const std::string> paths, const ScanParams& params, ResultSink& sink,
              const std::function<bool()>& fileDone, const ParallelScanOptions& options)
      : m_paths(paths),
        m_params(params),
        m_sink(sink),
        m_fileDone(fileDone),
        m_options(options),
        m_threads(static_cast<size_t>(WorkerThreads(options.threads))),
        m_maxInFlight(kInFlightPerWorker * m_threads),
        m_pool(WorkerPool::Shared()) {
    m_options.chunkBytes = std::max<uint64_t>(m_options.chunkBytes, 1);
    m_smallestChunk = std::min(m_options.chunkBytes, kSmallestChunk);
    m_chunkBytes =
        std::clamp<uint64_t>(m_options.heldBytes / 2, m_smallestChunk, m_options.chunkBytes);
    m_inFlightBound = m_maxInFlight;
  }
  ~OrderedScan() { Shutdown(); }
  OrderedScan(const OrderedScan&) = delete;
  OrderedScan& operator=(const OrderedScan&) = delete;

  bool Run() {
    while (!m_files.empty() || m_nextToOpen < m_paths.size()) {
      if (!TopUp()) return Stopped();
      if (m_files.empty()) {  // the next file waits for a question
        if (!Pump()) return Stopped();
        continue;
      }
      ListedFile& file = *m_files.front();
      if (!file.begun) {
        file.begun = true;
        if (file.handle.Get() >= 0) {
          m_sink.FileBegins(file.path);
          // The question that lets the next file be opened while this one is scanned.
          if (!Pump()) return Stopped();
        }
        continue;
      }
      if (!file.chunks.empty()) {
        Chunk& chunk = *file.chunks.front();
        if (!IsDone(chunk)) {
          if (!m_mayOpenMore && !WaitOrPump(chunk)) return Stopped();
          continue;
        }
        if (!file.over && !Deliver(chunk, file)) return Stopped();
        std::unique_ptr<Chunk> delivered = std::move(file.chunks.front());
        file.chunks.pop_front();
        // A rest another worker took follows, even where the file is over:
        // it may still be being scanned, and is waited for like any chunk.
        if (delivered->rest) {
          file.chunks.push_front(std::move(delivered->rest));
          ++m_inFlight;
          const std::lock_guard lock(m_mutex);
          --m_restsTaken;
        }
        if (!file.over && delivered->end.resumeAt != kToTheEnd) {
          // The rest of a paused chunk comes next, in the slot it leaves.
          Submit(file, delivered->end.resumeAt, delivered->stretch.to, true);
        } else {
          --m_inFlight;
        }
        m_spare.push_back(std::move(delivered));
        continue;
      }
      if (MoreToHandOut(file)) continue;
      m_files.pop_front();
      if (!m_fileDone()) {
        Shutdown();
        return false;
      }
    }
    return true;
  }

 private:
  static bool MoreToHandOut(const ListedFile& file) {
    return file.handle.Get() >= 0 && !file.over && !file.handedOut &&
           file.nextFrom <= file.endedAt.load();
  }

  // Hands out chunks up to the bound, opening the next file when the last one
  // is handed out whole, after a question since the last file was opened;
  // false when the sink said stop. It opens one file at a time, so that the
  // chunks done meanwhile are delivered between the files, and says in
  // m_mayOpenMore whether the next could be opened at once.
  bool TopUp() {
    m_mayOpenMore = false;
    bool opened = false;
    while (m_inFlight < m_inFlightBound) {
      if (!m_files.empty() && MoreToHandOut(*m_files.back())) {
        HandOut(*m_files.back());
        continue;
      }
      if (m_nextToOpen == m_paths.size() || m_files.size() >= m_inFlightBound) return true;
      if (opened) {
        m_mayOpenMore = true;
        return true;
      }
      if (!m_mayOpen) {
        if (m_files.empty() || !m_files.front()->begun) return true;
        if (!Pump()) return false;
      }
      OpenNext();
      opened = true;
    }
    return true;
  }

  void OpenNext() {
    const std::string& path = m_paths[m_nextToOpen++];
    auto file = std::make_unique<ListedFile>(path, OpenRegularFileForReading(path));
    struct stat st {};
    if (file->handle.Get() >= 0 && fstat(file->handle.Get(), &st) == 0 && st.st_size > 0) {
      file->size = static_cast<uint64_t>(st.st_size);
    }
    m_files.push_back(std::move(file));
    m_mayOpen = false;
  }

  void HandOut(ListedFile& file) {
    const uint64_t from = file.nextFrom;
    // The last chunk reads on to the file's end, wherever that is by then.
    const bool last = file.size - std::min(file.size, from) <= m_chunkBytes;
    file.nextFrom = last ? kToTheEnd : from + m_chunkBytes;
    file.handedOut = last;
    ++m_inFlight;
    Submit(file, from, file.nextFrom, false);
  }

  // Puts a chunk in the file's order, at its end or (the rest of the chunk just
  // delivered) at its head, and in the workers' queue likewise.
  void Submit(ListedFile& file, uint64_t from, uint64_t to, bool atHead) {
    std::unique_ptr<Chunk> chunk = Recycled();
    // Small chunks read small blocks: a block reaches past the chunk only for
    // its last line.
    Prepare(*chunk, file, from, to,
            std::min<size_t>(m_options.blockBytes, m_chunkBytes + kPieceBytes));
    Chunk* handedOut = chunk.get();
    if (atHead) {
      file.chunks.push_front(std::move(chunk));
    } else {
      file.chunks.push_back(std::move(chunk));
    }
    bool another = false;
    {
      const std::lock_guard lock(m_mutex);
      if (atHead) {
        m_queue.push_front(handedOut);
      } else {
        m_queue.push_back(handedOut);
      }
      // A worker that runs out of chunks before the calling thread next
      // looks at one must already know how many rests it may take.
      UpdateRestRoom();
      m_queued.store(m_queue.size(), std::memory_order_relaxed);
      // Waking a worker costs this thread a system call: a worker still
      // looking for work takes the chunk without one.
      another = m_running < m_threads && m_queue.size() > m_looking;
      if (another) ++m_running;
    }
    if (another) m_pool.Run([this] { Work(); }, m_threads);
  }

  static void Prepare(Chunk& chunk, ListedFile& file, uint64_t from, uint64_t to,
                      size_t blockBytes) {
    chunk.file = &file;
    chunk.stretch = {from, to, blockBytes, &chunk.full, &chunk.limit};
    chunk.limit.Reset(from, to);
  }

  // A delivered chunk keeps its buffers for the next: fresh memory for every
  // chunk would cost page faults, and giving it back costs every core a TLB
  // flush.
  std::unique_ptr<Chunk> Recycled() {
    if (m_spare.empty()) return std::make_unique<Chunk>();
    std::unique_ptr<Chunk> chunk = std::move(m_spare.back());
    m_spare.pop_back();
    chunk->texts.clear();
    chunk->found.clear();
    chunk->end = StretchEnd{};
    chunk->full = false;
    chunk->done = false;
    return chunk;
  }

  // One of the scan's jobs on the pool: chunks until none is waiting, and
  // then the rests of other workers' chunks until none is worth taking.
  void Work() {
    // Each thread of the pool keeps its block buffer from scan to scan.
    thread_local ScanBuffer buffer;
    std::unique_lock lock(m_mutex);
    for (;;) {
      Chunk* const chunk = NextChunk(lock);
      if (!chunk) {
        --m_running;
        // The scan may end once its last job is out of its members.
        if (m_running == 0) m_jobsEnded.notify_all();
        return;
      }
      m_scanning.push_back(chunk);
      lock.unlock();
      Scan(*chunk, buffer);
      const uint64_t to = chunk->limit.Close();
      lock.lock();
      std::erase(m_scanning, chunk);
      chunk->stretch.to = to;
      chunk->done = true;
      // Only the chunk the calling thread waits for is worth waking it for.
      if (chunk == m_awaited) m_chunkDone.notify_one();
    }
  }

  // A chunk from the queue, else the rest of another worker's chunk; where
  // there is neither, one worker at a time looks a moment longer, for the
  // chunk the calling thread hands out next. Null when the job may end.
  // Called with m_mutex held.
  Chunk* NextChunk(std::unique_lock<std::mutex>& lock) {
    const auto giveUp = std::chrono::steady_clock::now() + kLookFor;
    for (;;) {
      if (!m_queue.empty()) {
        Chunk* const chunk = m_queue.front();
        m_queue.pop_front();
        m_queued.store(m_queue.size(), std::memory_order_relaxed);
        return chunk;
      }
      if (Chunk* const rest = TakeRest()) return rest;
      if (m_stop || m_looking > 0 || std::chrono::steady_clock::now() >= giveUp) return nullptr;
      ++m_looking;
      lock.unlock();
      while (m_queued.load(std::memory_order_relaxed) == 0 &&
             !m_stop.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::yield();
      }
      lock.lock();
      --m_looking;
    }
  }

  // Ends the chunk being scanned with the most bytes not yet read halfway
  // there, and makes the second half a chunk of its own that follows it (and
  // any rest taken from it before); null when no chunk has enough left.
  // Called with m_mutex held.
  Chunk* TakeRest() {
    if (m_stop || m_restsTaken >= m_restRoom) return nullptr;
    const uint64_t least = kLeastTakenBlocks * m_options.blockBytes;
    Chunk* victim = nullptr;
    uint64_t most = 0;
    for (Chunk* chunk : m_scanning) {
      if (chunk->stretch.from > chunk->file->endedAt.load()) continue;  // passed over
      const uint64_t unclaimed = chunk->limit.Unclaimed(chunk->file->size);
      if (unclaimed > most) {
        most = unclaimed;
        victim = chunk;
      }
    }
    uint64_t from = 0;
    uint64_t to = 0;
    if (!victim || !victim->limit.Split(victim->file->size, least, from, to)) return nullptr;
    auto rest = std::make_unique<Chunk>();
    Prepare(*rest, *victim->file, from, to, victim->stretch.blockBytes);
    rest->rest = std::move(victim->rest);
    victim->rest = std::move(rest);
    ++m_restsTaken;
    return victim->rest.get();
  }

  void Scan(Chunk& chunk, ScanBuffer& buffer) {
    ChunkCollector collector(chunk, m_stop, m_options.heldBytes, m_options.renderer);
    if (collector.Cancelled()) return;
    ListedFile& file = *chunk.file;
    if (ScanFileStretch(file.handle.Get(), file.path, m_params, collector, chunk.stretch, buffer,
                        chunk.end) &&
        chunk.end.fileEnded) {
      LowerTo(file.endedAt, chunk.stretch.from);
    }
  }

  // Tells the workers how many rests they may take. Called with m_mutex held.
  void UpdateRestRoom() {
    m_restRoom = m_inFlightBound > m_inFlight ? m_inFlightBound - m_inFlight : 0;
  }

  // Also updates the room for rests.
  bool IsDone(const Chunk& chunk) {
    const std::lock_guard lock(m_mutex);
    UpdateRestRoom();
    return chunk.done;
  }

  // Waits a moment for the chunk; false when the sink was asked meanwhile and
  // said stop.
  bool WaitOrPump(const Chunk& chunk) {
    {
      std::unique_lock lock(m_mutex);
      m_awaited = &chunk;
      const bool done = m_chunkDone.wait_for(lock, kPumpInterval, [&chunk] { return chunk.done; });
      m_awaited = nullptr;
      if (done) return true;
    }
    return Pump();
  }

  bool Pump() {
    m_mayOpen = true;
    return m_sink.KeepGoing();
  }

  // The chunk's entries with their line numbers in the file; the sink is asked
  // once per chunk, before them, as a reader asks once per block.
  bool Deliver(const Chunk& chunk, ListedFile& file) {
    if (!Pump()) return false;
    // Without a renderer the chunk's bytes are the entries' texts.
    const RenderedChunk entries{file.path, m_params.tagForm, file.pieces, chunk.texts, chunk.found};
    if (EntryRenderer* const renderer = m_options.renderer) {
      if (!renderer->RenderedEntries(entries)) return false;
    } else if (!entries.ForEach([this](FoundLine line, std::string_view text) {
                 line.text = text;
                 return m_sink.Entry(line);
               })) {
      return false;
    }
    file.pieces += chunk.end.pieces;
    if (chunk.end.fileEnded) {
      file.over = true;
      LowerTo(file.endedAt, chunk.stretch.from);
    }
    Adapt(chunk);
    return true;
  }

  // Cuts the next chunks to hold about half of heldBytes at the density of
  // the chunk just delivered.
  void Adapt(const Chunk& chunk) {
    const uint64_t scannedTo =
        chunk.end.resumeAt != kToTheEnd ? chunk.end.resumeAt : chunk.stretch.to;
    if (scannedTo == kToTheEnd) return;  // how far the last chunk read is not known
    const double held = static_cast<double>(std::max<size_t>(chunk.HeldBytes(), 1));
    const double wanted = static_cast<double>(scannedTo - chunk.stretch.from) *
                          (static_cast<double>(m_options.heldBytes) / 2) / held;
    m_chunkBytes = wanted >= static_cast<double>(m_options.chunkBytes)
                       ? m_options.chunkBytes
                       : std::max(m_smallestChunk, static_cast<uint64_t>(wanted));
    // Where even the largest chunks hold little, more of them may be in
    // flight for the entries the usual number would hold at half the bound.
    const double expected = held * static_cast<double>(m_chunkBytes) /
                            static_cast<double>(scannedTo - chunk.stretch.from);
    const double budget =
        static_cast<double>(m_maxInFlight) * static_cast<double>(m_options.heldBytes) / 2;
    m_inFlightBound = std::clamp<size_t>(static_cast<size_t>(budget / std::max(expected, 1.0)),
                                         m_maxInFlight, kSparseInFlightPerWorker * m_threads);
  }

  // The scan stopped inside the current file: the workers end, and the file
  // is done as a stopped one-thread scan's would be.
  bool Stopped() {
    Shutdown();
    if (!m_files.empty() && m_files.front()->begun) m_fileDone();
    return false;
  }

  // Ends the scan's jobs: the chunks not begun are dropped, and the ones
  // being scanned see the stop at their next question.
  void Shutdown() {
    m_stop = true;
    std::unique_lock lock(m_mutex);
    m_queue.clear();
    m_queued.store(0, std::memory_order_relaxed);
    m_jobsEnded.wait(lock, [this] { return m_running == 0; });
  }

  std::span<const std::string> m_paths;
  const ScanParams& m_params;
  ResultSink& m_sink;
  const std::function<bool()>& m_fileDone;
  ParallelScanOptions m_options;
  size_t m_threads;
  size_t m_maxInFlight;    // chunks in flight at the usual density
  size_t m_inFlightBound;  // at the density of the last chunk delivered
  WorkerPool& m_pool;
  uint64_t m_smallestChunk;
  uint64_t m_chunkBytes;  // the size of the next chunk handed out

  // The calling thread's own.
  std::deque<std::unique_ptr<ListedFile>> m_files;  // opened, not yet done, in list order
  size_t m_nextToOpen = 0;
  bool m_mayOpen = true;                        // a question came since the last file was opened
  bool m_mayOpenMore = false;                   // TopUp left a file it could have opened
  size_t m_inFlight = 0;                        // chunks handed out and not yet delivered
  std::vector<std::unique_ptr<Chunk>> m_spare;  // delivered, to be handed out again

  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;  // guards what follows, and each chunk's `done`
  std::condition_variable m_chunkDone;
  std::condition_variable m_jobsEnded;
  std::deque<Chunk*> m_queue;        // handed out, waiting for a worker
  std::atomic<size_t> m_queued{0};   // its size, for the worker looking for work
  size_t m_looking = 0;              // workers looking for work in an empty queue
  std::vector<Chunk*> m_scanning;    // being scanned by a worker
  size_t m_restsTaken = 0;           // rests taken, not yet in their file's order
  size_t m_restRoom = 0;             // chunks the bound of chunks in flight has room for
  const Chunk* m_awaited = nullptr;  // the chunk the calling thread waits for
  size_t m_running = 0;              // the scan's jobs given to the pool and not ended
};

}  // namespace

int WorkerThreads(int threads) {
  if (threads <= 0) threads = UsableCores();
  return std::clamp(threads, 1, kMostThreads);
}

void PrepareScanWorkers(int threads) {
  const int workers = WorkerThreads(threads);
  if (workers > 1) WorkerPool::Shared().Prepare(static_cast<size_t>(workers));
}

bool ScanFilesInOrder(std::span<const std::string> paths, const ScanParams& params,
                      ResultSink& sink, const std::function<bool()>& fileDone,
                      const ParallelScanOptions& options) {
  if (WorkerThreads(options.threads) == 1) {
    for (const std::string& path : paths) {
      const bool more = ScanTextFile(path, params, sink, options.blockBytes);
      if (!fileDone() || !more) return false;
    }
    return true;
  }
  return OrderedScan(paths, params, sink, fileDone, options).Run();
}
