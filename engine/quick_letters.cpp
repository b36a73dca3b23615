#include "engine/quick_letters.h"

#include <string_view>

#include "platform/cp932.h"

namespace {

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Byte offsets where the characters of a code page 932 text begin.
std::vector<size_t> CharacterStarts(std::string_view text) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size();) {
    starts.push_back(i);
    i += IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return starts;
}

// The name without its last n characters.
std::string DropLastCharacters(const std::string& name, size_t n) {
  const std::vector<size_t> starts = CharacterStarts(name);
  return n >= starts.size() ? std::string() : name.substr(0, starts[starts.size() - n]);
}

// The single-byte character at character index i of text, or '\0' when there is
// none or it is a double-byte character.
char SingleByteAt(std::string_view text, const std::vector<size_t>& starts, size_t i) {
  if (i >= starts.size()) return '\0';
  const size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
  return end - starts[i] == 1 ? text[starts[i]] : '\0';
}

// Where the extension of a name begins (after its last '.'); npos for none.
size_t ExtensionStart(std::string_view name) {
  const std::vector<size_t> starts = CharacterStarts(name);
  size_t dot = std::string_view::npos;
  for (size_t start : starts) {
    if (name[start] == '.') dot = start;
  }
  return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot + 1;
}

// The letter a "TXT" name is entered under: the character before the '.', or the
// one before that when it is a digit; '\0' when that is no letter.
char TxtLetter(std::string_view stem) {
  const std::vector<size_t> starts = CharacterStarts(stem);
  if (starts.empty()) return '\0';
  size_t i = starts.size() - 1;
  if (IsDigit(SingleByteAt(stem, starts, i))) {
    if (i == 0) return '\0';
    --i;
  }
  const char c = SingleByteAt(stem, starts, i);
  return IsLetter(c) ? Upper(c) : '\0';
}

}  // namespace

std::vector<QuickEntry> RecognizeQuickLetters(const std::vector<std::string>& names) {
  std::vector<QuickEntry> entries;
  for (const std::string& name : names) {
    const size_t at = ExtensionStart(name);
    if (at == std::string_view::npos || at == name.size()) break;
    const std::string extension = AnsiUpper(std::string_view(name).substr(at));
    const std::vector<size_t> starts = CharacterStarts(extension);
    const char first = SingleByteAt(extension, starts, 0);
    if (!IsLetter(first)) break;
    const char second = SingleByteAt(extension, starts, 1);
    const char third = SingleByteAt(extension, starts, 2);

    if (starts.size() == 1) {
      entries.push_back({first, name});
    } else if (extension == "TXT") {
      const char letter = TxtLetter(std::string_view(name).substr(0, at - 1));
      if (letter != '\0') entries.push_back({letter, name});
    } else if (IsDigit(second)) {
      entries.push_back({first, DropLastCharacters(name, 1) + '*'});
    } else if (second == '-') {
      if (IsLetter(third)) {
        for (char letter = first; letter <= third; ++letter) entries.push_back({letter, name});
      } else if (IsDigit(third)) {
        entries.push_back({first, DropLastCharacters(name, 2) + '*'});
      }
    }
  }
  return entries;
}
