#include "platform/file_mapping.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// The guarded copy a thread is in: the mapped range it reads, and where the
// SIGBUS handler jumps to when a fault falls inside that range. Only plain
// code runs inside a guard (a memccpy), so the jump leaves no object behind.
struct BusGuard {
  const char* begin;
  const char* end;
  sigjmp_buf jump;
};

thread_local BusGuard* t_guard = nullptr;
struct sigaction g_previousBusAction;
std::once_flag g_busHandlerInstalled;

// A fault that is not ours goes where it would have gone without us.
void PassOnBusSignal(int signal, siginfo_t* info, void* context) {
  const struct sigaction& previous = g_previousBusAction;
  if (previous.sa_flags & SA_SIGINFO) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
    return;
  }
  // A signal sent by someone may be ignored as before; a fault never can.
  if (previous.sa_handler == SIG_IGN && info->si_code <= 0) return;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  // A fault happens again when the handler returns, now with the default
  // action; a sent signal is raised again.
  if (info->si_code <= 0) raise(signal);
}

void OnBusSignal(int signal, siginfo_t* info, void* context) {
  BusGuard* const guard = t_guard;
  const char* const at = static_cast<const char*>(info->si_addr);
  // si_code > 0: raised by the kernel for an access, not sent by a process.
  if (guard && info->si_code > 0 && at >= guard->begin && at < guard->end) {
    siglongjmp(guard->jump, 1);
  }
  PassOnBusSignal(signal, info, context);
}

void InstallBusHandler() {
  struct sigaction action {};
  action.sa_sigaction = OnBusSignal;
  // SA_NODEFER: the jump out of the handler restores no signal mask (that
  // would be a system call on every guarded copy), so SIGBUS must not be
  // blocked while the handler runs.
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &g_previousBusAction);
}

struct FileIdentity {
  dev_t device;
  ino_t inode;
  off_t size;
  time_t modifiedSeconds;
  long modifiedNanoseconds;

  bool SameFile(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
  bool operator==(const FileIdentity&) const = default;
};

// The mappings kept after their users have let go, the least recently asked
// for dropped first.
class KeptMappings {
 public:
  std::shared_ptr<const FileMapping> Find(const FileIdentity& id) {
    const auto kept = std::find_if(m_kept.begin(), m_kept.end(),
                                   [&](const Kept& k) { return k.id.SameFile(id); });
    if (kept == m_kept.end()) return nullptr;
    // The same file changed since it was mapped: that mapping is of no use.
    if (!(kept->id == id)) {
      Drop(kept);
      return nullptr;
    }
    kept->lastUse = ++m_uses;
    return kept->mapping;
  }

  void Keep(const FileIdentity& id, std::shared_ptr<const FileMapping> mapping) {
    const uint64_t bytes = mapping->Size();
    if (bytes > FileMapping::kMaxKeptBytes) return;
    while (!m_kept.empty() && (m_kept.size() >= FileMapping::kMaxKeptFiles ||
                               m_bytes + bytes > FileMapping::kMaxKeptBytes)) {
      Drop(std::min_element(m_kept.begin(), m_kept.end(),
                            [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; }));
    }
    m_kept.push_back({id, std::move(mapping), ++m_uses});
    m_bytes += bytes;
  }

 private:
  struct Kept {
    FileIdentity id;
    std::shared_ptr<const FileMapping> mapping;
    uint64_t lastUse;
  };

  void Drop(std::vector<Kept>::iterator kept) {
    m_bytes -= kept->mapping->Size();
    m_kept.erase(kept);
  }

  std::vector<Kept> m_kept;
  uint64_t m_bytes = 0;
  uint64_t m_uses = 0;
};

std::mutex g_keptLock;

KeptMappings& Kept() {
  static KeptMappings kept;
  return kept;
}

}  // namespace

FileMapping::~FileMapping() {
  if (m_size > 0) munmap(const_cast<char*>(m_data), m_size);
}

std::optional<size_t> FileMapping::CopyThrough(uint64_t offset, size_t maxBytes, char stop,
                                               char* dest) const {
  if (offset >= m_size) return 0;
  const size_t count = static_cast<size_t>(std::min<uint64_t>(maxBytes, m_size - offset));
  BusGuard guard;
  guard.begin = m_data;
  guard.end = m_data + m_size;
  BusGuard* const outer = t_guard;
  if (sigsetjmp(guard.jump, 0) != 0) {
    t_guard = outer;
    return std::nullopt;
  }
  t_guard = &guard;
  // The handler must see the guard before the first byte is touched.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const void* const end = memccpy(dest, m_data + offset, stop, count);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_guard = outer;
  return end ? static_cast<size_t>(static_cast<const char*>(end) - dest) : count;
}

std::shared_ptr<const FileMapping> MapRegularFile(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return nullptr;
  if (static_cast<uint64_t>(st.st_size) > SIZE_MAX) return nullptr;
  const FileIdentity id{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  std::call_once(g_busHandlerInstalled, InstallBusHandler);

  const std::lock_guard<std::mutex> lock(g_keptLock);
  if (std::shared_ptr<const FileMapping> kept = Kept().Find(id)) return kept;
  const size_t size = static_cast<size_t>(st.st_size);
  const char* data = nullptr;
  if (size > 0) {
    void* const mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) return nullptr;
    data = static_cast<const char*>(mapped);
  }
  auto mapping = std::make_shared<const FileMapping>(data, size);
  Kept().Keep(id, mapping);
  return mapping;
}
