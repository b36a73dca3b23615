// Telling from the start of a file whether it is code page 932 text, the only
// encoding the search reads, or UTF-8 or EUC-JP text that would only give
// garbage and no hits. The answer is a warning for the user, never a reason to
// refuse a file: anything that might be code page 932 is taken as such.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

enum class TextEncoding { kCp932, kUtf8, kEucJp };

// How much of a file SniffTextEncoding wants to see; less is fine.
inline constexpr size_t kSniffBlockBytes = 64 * 1024;

// The encoding of a text whose first block (the first bytes of the file, which
// may end in the middle of a character) this is:
// - kUtf8 for a UTF-8 byte-order mark, or for valid UTF-8 with at least one
//   multi-byte sequence, unless its code page 932 reading is plausible and
//   holds a double-byte character;
// - kEucJp for valid EUC-JP with at least one two-byte character, unless its
//   code page 932 reading is plausible and holds a double-byte character or
//   the EUC-JP reading has neither kana nor symbols;
// - kCp932 otherwise, ASCII-only text and empty blocks included.
// A code page 932 reading is plausible when it is valid and every double-byte
// character in it is a symbol, a kana, a Latin, Greek or Cyrillic letter or a
// level-1 kanji: real Japanese text in code page 932 never reads as valid
// UTF-8 or EUC-JP beyond a few characters, while UTF-8 and EUC-JP text read as
// code page 932 shows rare kanji, private-use codes or stray half-width
// katakana.
TextEncoding SniffTextEncoding(std::string_view firstBlock);

// The same for an open file, from its first kSniffBlockBytes (read from its
// start whatever its offset; a file that cannot be read is an empty block).
TextEncoding SniffFileEncoding(int fd);
// The same for the regular file at a code page 932 path; nothing when it
// cannot be opened.
std::optional<TextEncoding> SniffFileEncoding(std::string_view cp932Path);

// "CP932", "UTF-8" or "EUC-JP": the names wordprobe-import's --from takes.
std::string_view TextEncodingName(TextEncoding encoding);
