/*
 * Rewrites UTF-8 text so that code page 932 can hold it, and converts UTF-8 to code page 932
 * bytes. Both public functions decode one character at a time and look it up in one shared table,
 * built on first use. SubstituteForCp932 stays in UTF-8, tries a base letter before falling back
 * to 〓, and counts what it changed. AppendAsCp932 writes the final bytes and knows only the 〓
 * fallback, so text that should keep its base letters has to pass through SubstituteForCp932
 * first.
 */
#include "import/cp932_substitution.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/cp932.h"

namespace {

struct BaseLetter {
  char16_t letter;
  char16_t base;
};

// Must be sorted by ascending letter, since BaseLetterOf searches it by halves.
constexpr BaseLetter kBaseLetters[] = {
#include "import/base_letters_table.inc"
};

constexpr uint16_t kGetaCode = 0x81AC;                  // 〓
constexpr std::string_view kGetaUtf8 = "\xE3\x80\x93";  // 〓

// The code page 932 form of every character of the Basic Multilingual Plane:
// the byte, or lead << 8 | trail; 0 when there is none. Built once from the
// system's converter, so that both agree on every character.
class Cp932Table {
 public:
  Cp932Table() : m_codes(0x10000, 0) {
    for (char32_t c = 0x09; c < 0x10000; ++c) {
      // Skipped characters keep code 0. SubstituteForCp932 therefore turns a line feed into 〓,
      // while AppendAsCp932 copies bytes below 0x80 without asking the table.
      if ((c < 0x20 && c != 0x09) || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) continue;
      const std::optional<std::string> form = Utf8ToCp932(EncodeUtf8(c));
      if (!form || form->empty() || form->size() > 2) continue;
      const auto b0 = static_cast<unsigned char>((*form)[0]);
      m_codes[c] = form->size() == 1 ? b0 : (b0 << 8 | static_cast<unsigned char>((*form)[1]));
    }
  }

  uint16_t Code(char32_t c) const { return c < 0x10000 ? m_codes[c] : 0; }

  // Writes at most three bytes, so c must be below 0x10000. U+3013 gives E3 80 93.
  static std::string EncodeUtf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | c >> 6);
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xE0 | c >> 12);
      s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
  }

 private:
  std::vector<uint16_t> m_codes;
};

const Cp932Table& Table() {
  static const Cp932Table table;
  return table;
}

char16_t BaseLetterOf(char32_t c) {
  const auto it = std::lower_bound(std::begin(kBaseLetters), std::end(kBaseLetters), c,
                                   [](const BaseLetter& b, char32_t v) { return b.letter < v; });
  return it != std::end(kBaseLetters) && it->letter == c ? it->base : 0;
}

constexpr bool IsCombiningAccent(char32_t c) {
  return c >= 0x0300 && c <= 0x036F;
}

// Decodes the UTF-8 sequence at s[i]; nullopt for an invalid one (one byte).
std::optional<char32_t> DecodeAt(std::string_view s, size_t i, size_t* length) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t len;
  char32_t value;
  if (c < 0x80) {
    *length = 1;
    return c;
  }
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, value = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, value = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, value = c & 0x07;
  } else {
    *length = 1;
    return std::nullopt;
  }
  *length = 1;
  // From here a failure leaves the length at 1, so the caller resumes at the very next byte: a
  // cut-off E3 80 at the end counts as two invalid bytes.
  if (i + len > s.size()) return std::nullopt;
  for (size_t k = 1; k < len; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return std::nullopt;
    value = value << 6 | (t & 0x3F);
  }
  const char32_t smallest = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
  // Rejects overlong forms and surrogates: E0 80 80 has a valid shape but yields 0, below 0x800.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  *length = len;
  return value;
}

}  // namespace

// Appends to out and adds to counts without resetting either, so several calls can accumulate.
// utf8 must not point into out, which may reallocate.
void SubstituteForCp932(std::string_view utf8, std::string& out, SubstitutionCounts& counts) {
  const Cp932Table& table = Table();
  out.reserve(out.size() + utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    size_t run = i;  // a run of printable ASCII goes over as it is
    while (run < utf8.size() && utf8[run] >= 0x20 && utf8[run] < 0x7F) ++run;
    out.append(utf8.substr(i, run - i));
    i = run;
    if (i == utf8.size()) break;
    size_t length = 1;
    const std::optional<char32_t> c = DecodeAt(utf8, i, &length);
    const std::string_view original = utf8.substr(i, length);
    i += length;
    if (c && table.Code(*c)) {
      out.append(original);
      continue;
    }
    // Keeps only the first character that had no code; an invalid byte is recorded as U+FFFD.
    if (counts.first == 0) counts.first = c.value_or(0xFFFD);
    const char16_t base = c ? BaseLetterOf(*c) : 0;
    if (base && table.Code(base)) {
      out.append(Cp932Table::EncodeUtf8(base));
      ++counts.unaccented;
    } else if (c && IsCombiningAccent(*c)) {
      // The accent is dropped with nothing written; the letter before it has already been handled
      // by itself.
      ++counts.unaccented;
    } else {
      out.append(kGetaUtf8);
      ++counts.geta;
    }
  }
}

void AppendAsCp932(std::string_view utf8, std::string& out) {
  const Cp932Table& table = Table();
  const size_t start = out.size();
  // Twice the input is the worst case: "A" and a stray FF reserve 4 bytes, write 41 81 AC, and the
  // last resize trims to 3.
  out.resize(start + 2 * utf8.size());  // 〓 for a stray byte takes two
  char* o = out.data() + start;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      *o++ = static_cast<char>(b);
      ++i;
      continue;
    }
    size_t length = 1;
    const std::optional<char32_t> c = DecodeAt(utf8, i, &length);
    i += length;
    uint16_t code = c ? table.Code(*c) : 0;
    if (code == 0) code = kGetaCode;
    if (code > 0xFF) *o++ = static_cast<char>(code >> 8);
    *o++ = static_cast<char>(code & 0xFF);
  }
  out.resize(static_cast<size_t>(o - out.data()));
}
