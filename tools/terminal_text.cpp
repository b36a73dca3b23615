#include "tools/terminal_text.h"

#include <algorithm>

#include "platform/cp932.h"
#include "platform/utf8_sequence.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr unsigned char kEsc = 0x1B;

bool IsControl(unsigned char c) {
  return (c < 0x20 && c != '\t') || c == 0x7F;
}

// ^@ to ^_ for C0 controls, ^? for DEL.
void AppendCaretForm(std::string& out, unsigned char c) {
  out += '^';
  out += static_cast<char>(c == 0x7F ? '?' : c + 0x40);
}

// Appends a stretch of an entry without highlights, keeping the state of the
// ESC marks from one stretch to the next.
class EntryWriter {
 public:
  EntryWriter(std::string& out, EntryStyle style)
      : m_out(out), m_raw(style.raw), m_visible(style.terminal && !style.raw) {}

  void Append(std::string_view cp932) {
    size_t pos = 0;
    while (pos < cp932.size()) {
      size_t stop = pos;
      if (m_visible) {
        while (stop < cp932.size() && !IsControl(static_cast<unsigned char>(cp932[stop]))) ++stop;
      } else {
        stop = cp932.size();
      }
      // A control byte is never the second byte of a character, so the
      // stretches convert as the whole text would.
      if (m_raw) {
        m_out.append(cp932.substr(pos, stop - pos));
      } else {
        AppendCp932AsUtf8(m_out, cp932.substr(pos, stop - pos));
      }
      if (stop == cp932.size()) break;
      const auto c = static_cast<unsigned char>(cp932[stop]);
      if (c == kEsc) {
        m_reverse = !m_reverse;
        m_out += m_reverse ? kReverseOn : kReverseOff;
      } else {
        AppendCaretForm(m_out, c);
      }
      pos = stop + 1;
    }
  }
  // An ESC mark left open ends with the entry, so that it never colours the next.
  void Finish() {
    if (m_reverse) m_out += kReverseOff;
  }

 private:
  std::string& m_out;
  bool m_raw;
  bool m_visible;
  bool m_reverse = false;
};

}  // namespace

void AppendVisibleUtf8(std::string& out, std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const size_t length = Utf8SequenceLength(utf8, i);
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    if (length == 1 && IsControl(c)) {
      AppendCaretForm(out, c);
    } else if (length == 2 && c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
      // U+0080 to U+009F, the C1 controls, which some terminals obey too.
      out += "M-";
      AppendCaretForm(out, static_cast<unsigned char>(utf8[i + 1]) - 0x80);
    } else {
      out.append(utf8.substr(i, length));
    }
    i += length;
  }
}

std::string VisibleUtf8(std::string_view utf8) {
  std::string out;
  AppendVisibleUtf8(out, utf8);
  return out;
}

void AppendEntryText(std::string& out, std::string_view cp932, std::span<const ByteSpan> highlights,
                     EntryStyle style) {
  EntryWriter writer(out, style);
  size_t pos = 0;
  for (const ByteSpan& span : highlights) {
    const size_t begin = std::max(span.begin, pos);
    const size_t end = std::min(span.end, cp932.size());
    if (begin >= end) continue;
    writer.Append(cp932.substr(pos, begin - pos));
    out += kHighlightOn;
    writer.Append(cp932.substr(begin, end - begin));
    out += kHighlightOff;
    pos = end;
  }
  writer.Append(cp932.substr(pos));
  writer.Finish();
}
