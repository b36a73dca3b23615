// A profile (INI) file: sections in square brackets, key=value lines, bytes in
// code page 932. Section and key names compare without regard to ASCII case
// (double-byte characters are compared whole). String values read back cut at
// 259 bytes. Every write replaces the file atomically and keeps all other lines,
// comments and their order; writers of this program take turns (a lock file
// beside the settings file) and each redoes its change on what the file holds
// at that moment, so no write undoes another; an existing file keeps its line ends, a new one uses
// LF. Lines beginning with ';' are comments; a line that is neither a section,
// a key=value line nor a comment is kept and otherwise ignored. Where a section or
// a key occurs twice, the first one is read and written.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_text.h"

class ProfileFile {
 public:
  // The longest string value a reader gets back, in bytes.
  static constexpr size_t kMaxValueBytes = 259;

  // path is a file-system path (UTF-8), not a code page 932 text.
  explicit ProfileFile(std::string path);

  // The user's NARUDIC.INI: $XDG_CONFIG_HOME/WordProbe/NARUDIC.INI, by default
  // ~/.config/WordProbe/NARUDIC.INI.
  static std::string DefaultPath();

  const std::string& Path() const { return m_path; }
  // Creates the folder that the file is written in (and its missing parents,
  // owner-only) when it is not there; false when it cannot be made.
  bool MakeFolder();

  // The value read as a decimal integer (blanks, optional sign, leading digits;
  // 0 when it does not begin with a number); def when the key is absent.
  int GetInt(std::string_view section, std::string_view key, int def);
  // The value cut to its first 259 bytes; def when the key is absent. A key
  // present with an empty value gives "".
  std::string GetString(std::string_view section, std::string_view key, std::string_view def = {});
  // True when the key is present in the section.
  bool HasKey(std::string_view section, std::string_view key);
  // Every key of a section in file order (empty when the section is absent).
  std::vector<std::string> Keys(std::string_view section);
  // Every key of a section with its value as GetString reads it (cut at 259
  // bytes), in file order, a repeated key once: for readers of many keys of one
  // section, which would otherwise walk the section once per key.
  struct KeyValue {
    std::string key;
    std::string value;
    bool operator==(const KeyValue&) const = default;
  };
  std::vector<KeyValue> Section(std::string_view section);

  // Write "%d" / the text unchanged. Returns false when the file could not be
  // replaced; the previous file is then left as it was. A value is cut at its
  // first line break or zero byte, which could not be stored in a line (blanks
  // around it are not kept either: readers trim them). A name that could not be
  // read back (a key that is empty or holds '=' or begins with '[' or ';', a
  // section holding ']', either holding a line break or zero byte) is refused.
  // An existing key keeps its place and spelling; a new key goes at the end of
  // its section, a new section at the end of the file.
  bool WriteInt(std::string_view section, std::string_view key, int value);
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);

  // Several string writes with one replacement of the file: all of them are
  // stored, or none (a refused name refuses the whole batch).
  using Entry = ProfileText::Entry;
  bool WriteStrings(std::span<const Entry> entries);

  // Why the last failed write failed (a short English text), empty after a success.
  const std::string& LastError() const { return m_lastError; }

  // A larger file is not read (its keys read as absent) and never replaced, and
  // no write makes the file larger.
  static constexpr size_t kMaxFileBytes = ProfileText::kMaxBytes;
  // True when the file is there but larger than kMaxFileBytes, so that a caller
  // can say why every setting reads as absent. Looks at the file as a read does.
  bool IsOverLimit();

 private:
  // What tells one version of the file from the next.
  struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime{};
    bool operator==(const Identity& o) const {
      return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
             mtime.tv_nsec == o.mtime.tv_nsec;
    }
  };
  enum class State { kMissing, kRead, kOverLimit, kUnreadable };
  struct Snapshot {
    State state = State::kMissing;
    Identity identity;
    std::string bytes;
    std::string error;  // why it is unreadable
  };
  static Snapshot ReadSnapshot(const std::string& path);
  static bool IsUnchanged(const std::string& path, const Snapshot& read);

  void Refresh();  // reads the file again when its identity changed
  std::optional<std::string_view> Lookup(std::string_view section, std::string_view key);
  bool Fail(std::string why);

  std::string m_path;
  ProfileText m_text;  // the file's text when m_state is kRead
  State m_state = State::kMissing;
  bool m_cached = false;  // m_state and m_text stand for the file with m_identity
  Identity m_identity;
  std::string m_lastError;
};
