#include "index/parallel_postings.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "index/index_search.h"
#include "index/posting_walk.h"
#include "rules/result_sink.h"

namespace {

// Batches read ahead of the one being handed on, for each helper: enough that
// a helper never waits for work while the caller hands entries on.
constexpr size_t kBatchesPerHelper = 4;
// How many lines of its batch a helper asks into the cache ahead of the one it reads.
constexpr size_t kPrefetchLines = 4;

// The file of a run of batches, shared by them and read by every helper.
struct BatchFile {
  PostedLineReader reader;
  std::string path;
};

struct LineBatch {
  std::shared_ptr<const BatchFile> file;
  bool fileBegins = false;  // the first batch of its file: the sink hears of the file first
  std::vector<PostedLine> lines;
  // What a helper found: the passing lines' texts back to back, and for each
  // its line number and length.
  std::string texts;
  std::vector<std::pair<uint32_t, size_t>> passed;
  bool done = false;  // under the mutex
};

// A reader of the lines of batches, one for each thread.
class BatchReader {
 public:
  explicit BatchReader(const LineTest& test) : m_test(test) {}

  // Reads and tests the lines of batch; false when cancelled meanwhile.
  bool Read(LineBatch& batch, const std::atomic<bool>& cancelled) {
    if (m_readerOf != batch.file) {
      m_readerOf = batch.file;
      m_reader.Share(m_readerOf->reader);
    }
    const std::vector<PostedLine>& lines = batch.lines;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (cancelled.load(std::memory_order_relaxed)) return false;
      if (i + kPrefetchLines < lines.size()) m_reader.Prefetch(lines[i + kPrefetchLines].offset);
      if (const std::optional<std::string_view> text =
              PassingText(m_reader, m_test, lines[i].offset)) {
        batch.texts += *text;
        batch.passed.emplace_back(lines[i].lineNumber, text->size());
      }
    }
    return true;
  }

 private:
  LineTest m_test;  // its folded copy is this thread's own
  PostedLineReader m_reader;
  std::shared_ptr<const BatchFile> m_readerOf;
};

class LineHelpers {
 public:
  LineHelpers() = default;
  // Ends the helpers at once: work not done yet is dropped.
  ~LineHelpers() {
    {
      std::lock_guard lock(m_mutex);
      m_cancelled.store(true, std::memory_order_relaxed);
    }
    m_workCame.notify_all();
    for (std::thread& thread : m_threads) thread.join();
  }
  LineHelpers(const LineHelpers&) = delete;
  LineHelpers& operator=(const LineHelpers&) = delete;

  // Starts up to count helpers: how many the system let start.
  size_t Start(int count, const LineTest& test) {
    for (int i = 0; i < count; ++i) {
      try {
        m_threads.emplace_back(
            [this, reader = std::make_unique<BatchReader>(test)] { Work(*reader); });
      } catch (const std::system_error&) {
        break;
      }
    }
    return m_threads.size();
  }

  // Puts batch in line for the helpers.
  void Queue(LineBatch* batch) {
    if (batch->lines.empty()) {  // nothing to read, and perhaps no file to read it from
      batch->done = true;
      return;
    }
    {
      std::lock_guard lock(m_mutex);
      m_toRead.push_back(batch);
    }
    m_workCame.notify_one();
  }
  // Waits until batch has been read; true instead when no helper had begun
  // it: it is the caller's to read then, so that a helper the system keeps
  // waiting holds nothing up.
  bool WaitForOrTake(const LineBatch& batch) {
    std::unique_lock lock(m_mutex);
    if (!batch.done && !m_toRead.empty() && m_toRead.front() == &batch) {
      m_toRead.pop_front();
      return true;
    }
    m_batchDone.wait(lock, [&] { return batch.done; });
    return false;
  }

 private:
  void Work(BatchReader& reader) {
    for (;;) {
      LineBatch* batch;
      {
        std::unique_lock lock(m_mutex);
        m_workCame.wait(lock, [&] { return Cancelled() || !m_toRead.empty(); });
        if (Cancelled()) return;
        batch = m_toRead.front();
        m_toRead.pop_front();
      }
      if (!reader.Read(*batch, m_cancelled)) return;
      {
        std::lock_guard lock(m_mutex);
        batch->done = true;
      }
      m_batchDone.notify_all();
    }
  }

  bool Cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

  std::mutex m_mutex;
  std::condition_variable m_workCame;
  std::condition_variable m_batchDone;
  std::deque<LineBatch*> m_toRead;
  std::atomic<bool> m_cancelled{false};
  std::vector<std::thread> m_threads;
};

// Cuts the posting list into batches on the calling thread: a batch holds at
// most a given number of records, all of one file. The sink is asked to keep
// going before each record is taken, as on one thread, so that a stop ends the
// list at the same posting: the batches cut before it are still handed on.
class BatchCutter {
 public:
  BatchCutter(PostingWalk& walk, ResultSink& sink, size_t batchRecords)
      : m_walk(walk), m_sink(sink), m_batchRecords(std::max<size_t>(1, batchRecords)) {}

  // The next batch, or nullptr when the list has been read.
  std::unique_ptr<LineBatch> Next() {
    if (m_listRead) return nullptr;
    auto batch = std::make_unique<LineBatch>();
    batch->file = m_file;
    for (size_t records = 0; records < m_batchRecords; ++records) {
      if (!m_carried) {
        if (!m_walk.NextRecord()) {
          m_listRead = true;
          m_completed = !m_walk.Stopped();
          break;
        }
        if (!m_sink.KeepGoing()) {
          m_listRead = true;
          m_completed = false;
          break;
        }
        m_step = m_walk.Take(&m_line);
        if (m_walk.FileBegan()) {
          m_file = NewFile();
          m_beginsFile = true;
          // A new file begins a batch of its own.
          if (records > 0) {
            m_carried = true;
            break;
          }
        }
      }
      m_carried = false;
      if (m_beginsFile) {
        m_beginsFile = false;
        batch->file = m_file;
        batch->fileBegins = true;
      }
      if (m_step == PostingWalk::Step::kNoFile) {
        m_listRead = true;
        m_completed = true;
        break;
      }
      if (m_step == PostingWalk::Step::kLine) batch->lines.push_back(m_line);
    }
    return batch;
  }
  // What the list's end tells, once read: false when the sink said stop.
  bool Completed() const { return m_completed; }

 private:
  std::shared_ptr<const BatchFile> NewFile() {
    auto file = std::make_shared<BatchFile>();
    file->reader.Share(m_walk.Dictionary());
    file->path = m_walk.Path();
    return file;
  }

  PostingWalk& m_walk;
  ResultSink& m_sink;
  const size_t m_batchRecords;
  std::shared_ptr<const BatchFile> m_file;
  // A record taken and left for the next batch, because it began a new file.
  bool m_carried = false;
  PostingWalk::Step m_step = PostingWalk::Step::kPassOver;
  PostedLine m_line;
  bool m_beginsFile = false;  // the record taken opened its file
  bool m_listRead = false;
  bool m_completed = true;
};

bool HandOn(const LineBatch& batch, bool tagForm, ResultSink& sink) {
  if (batch.fileBegins) sink.FileBegins(batch.file->path);
  std::string_view texts = batch.texts;
  for (const auto& [lineNumber, size] : batch.passed) {
    if (!sink.Entry(FoundLine{batch.file->path, lineNumber, texts.substr(0, size), tagForm})) {
      return false;
    }
    texts.remove_prefix(size);
  }
  return true;
}

}  // namespace

std::optional<bool> CollectOnHelpers(PostingWalk& walk, const LineTest& test,
                                     const IndexQuery& query, int helpers, ResultSink& sink) {
  // Declared first so that it outlives the helpers, which may still be
  // reading into a batch when a stop ends them.
  std::deque<std::unique_ptr<LineBatch>> window;  // batches cut and not yet handed on
  LineHelpers threads;
  const size_t started = threads.Start(helpers, test);
  if (started == 0) return std::nullopt;
  BatchCutter cutter(walk, sink, query.reading.batchPostings);
  BatchReader own(test);
  const std::atomic<bool> notCancelled{false};
  for (;;) {
    while (window.size() < started * kBatchesPerHelper) {
      std::unique_ptr<LineBatch> batch = cutter.Next();
      if (!batch) break;
      threads.Queue(batch.get());
      window.push_back(std::move(batch));
    }
    if (window.empty()) return cutter.Completed();
    LineBatch& front = *window.front();
    if (threads.WaitForOrTake(front)) own.Read(front, notCancelled);
    if (!HandOn(front, query.tagForm, sink)) return false;
    window.pop_front();
  }
}
