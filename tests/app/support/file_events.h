// Counts what the kernel reports of a file (inotify): how often it is opened,
// or how often a folder receives a file of a name by a rename, the last step of
// an atomic replacement.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>
#include <string>

class FileEvents {
 public:
  // Counts the events of mask at path; with a name, path is a folder and only
  // events of that entry count. The events around them are watched too: the
  // kernel merges an event into an equal one that is still queued, and only
  // events in between keep two opens or two replacements apart.
  FileEvents(const std::string& path, uint32_t mask, std::string name = {})
      : m_fd(inotify_init1(IN_NONBLOCK)),
        m_watch(inotify_add_watch(m_fd, path.c_str(), mask | kBetween)),
        m_mask(mask),
        m_name(std::move(name)) {}
  ~FileEvents() { close(m_fd); }
  FileEvents(const FileEvents&) = delete;
  FileEvents& operator=(const FileEvents&) = delete;

  bool Ok() const { return m_fd >= 0 && m_watch >= 0; }

  // The events counted so far.
  int Count() {
    alignas(inotify_event) char buffer[4096];
    ssize_t got;
    while ((got = read(m_fd, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if ((event->mask & m_mask) != 0 && (m_name.empty() || m_name == event->name)) ++m_count;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return m_count;
  }

 private:
  static constexpr uint32_t kBetween = IN_CLOSE | IN_CREATE | IN_MOVED_FROM | IN_MODIFY;

  int m_fd;
  int m_watch;
  uint32_t m_mask;
  std::string m_name;
  int m_count = 0;
};
