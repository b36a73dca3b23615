// Code page 932 (Shift-JIS as Windows defines it) helpers.
// Every text inside the system is a byte string in code page 932; conversion to
// Unicode happens only at the edges (drawing, typing, tool output, file names).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Lead bytes of double-byte characters: 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Whether a text holds a double-byte character: walking from its start, the
// first lead byte met always starts one.
constexpr bool HasDoubleByteCharacter(std::string_view text) {
  for (char c : text) {
    if (IsLeadByte(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

// Code page 932 bytes to UTF-8. Bytes that do not convert become U+FFFD (one for a
// lead byte and its trail byte, one for any other byte); never fails.
std::string Cp932ToUtf8(std::string_view cp932);
// The same, appended to out (for output written in large blocks).
void AppendCp932AsUtf8(std::string& out, std::string_view cp932);

// The same, but bytes that do not convert are passed on unchanged (for file names,
// which must keep every byte).
std::string Cp932ToUtf8KeepingBytes(std::string_view cp932);

// UTF-8 to code page 932 bytes; nullopt when some character has no code page 932
// form (or the input is not valid UTF-8). The JIS forms of a few characters that
// code page 932 keeps elsewhere map to its codes as well (U+301C to 0x8160 like
// U+FF5E, U+2212 to 0x817C, U+00A5 to 0x5C), so that text typed with either form
// finds the dictionary's characters.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// Lower-cases the single-byte letters A-Z in place; double-byte characters are
// passed over whole, so a trail byte that looks like a letter keeps its value.
void FoldAsciiCase(char* text, size_t len);

// The old platform's AnsiLower / AnsiUpper: single-byte letters only, like
// FoldAsciiCase, in both directions.
std::string AnsiLower(std::string_view cp932);
std::string AnsiUpper(std::string_view cp932);
