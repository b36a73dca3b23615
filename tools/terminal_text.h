// Text as the command-line tools write it where a person may read it.
//
// Dictionary lines and file names are untrusted: written to a terminal as they
// stand, an escape sequence in one could retitle the window, recolour the
// screen or worse. On a terminal an ESC byte in a dictionary line is what it
// means in these dictionaries, a switch between normal and highlighted text,
// and is shown as reverse video; every other control character is shown as a
// visible sign (^X). Pipes and files get every byte.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Bytes [begin, end) of an entry's text to highlight.
struct ByteSpan {
  size_t begin = 0;
  size_t end = 0;
  bool operator==(const ByteSpan&) const = default;
};

// Appends UTF-8 text so that it shows as text: control characters as ^X
// (DEL as ^?, C1 controls as M-^X), tabs kept, bytes that are not UTF-8 as
// U+FFFD.
void AppendVisibleUtf8(std::string& out, std::string_view utf8);
std::string VisibleUtf8(std::string_view utf8);

struct EntryStyle {
  bool raw = false;       // code page 932 bytes as stored instead of UTF-8
  bool terminal = false;  // ESC marks as reverse video, controls visible (not with raw)
};

// The highlight of the keyword: bold red, as grep colours its matches.
inline constexpr std::string_view kHighlightOn = "\x1b[1;31m";
inline constexpr std::string_view kHighlightOff = "\x1b[22;39m";
// Text between ESC marks on a terminal.
inline constexpr std::string_view kReverseOn = "\x1b[7m";
inline constexpr std::string_view kReverseOff = "\x1b[27m";

// Appends the text of one entry (code page 932, without its line end) in the
// given style, with the spans (sorted, apart, on character starts) between
// kHighlightOn and kHighlightOff.
void AppendEntryText(std::string& out, std::string_view cp932, std::span<const ByteSpan> highlights,
                     EntryStyle style);
