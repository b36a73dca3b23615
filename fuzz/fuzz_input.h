// How the fuzz targets cut one input into the parts they need. Parts are
// separated by the byte 0x1E, which no part of a seed needs; the last part takes
// the rest of the input whole, so it can hold any byte. Seeds stay readable and
// can be written by hand (printf with "\x1e" between the parts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kPartSeparator = '\x1e';

// Exactly `count` parts; missing ones are empty.
inline std::vector<std::string_view> SplitParts(const uint8_t* data, size_t size, size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const size_t cut = rest.find(kPartSeparator);
    if (cut == std::string_view::npos) break;
    parts.push_back(rest.substr(0, cut));
    rest.remove_prefix(cut + 1);
  }
  parts.push_back(rest);
  parts.resize(count);
  return parts;
}

// The words of a list part, separated by 0x1F (empty words dropped).
inline std::vector<std::string> SplitWords(std::string_view part) {
  std::vector<std::string> words;
  while (!part.empty()) {
    const size_t cut = part.find('\x1f');
    if (cut != 0) words.emplace_back(part.substr(0, cut));
    if (cut == std::string_view::npos) break;
    part.remove_prefix(cut + 1);
  }
  return words;
}

// Byte i of a part of switches, 0 when the part is shorter.
inline unsigned char SwitchByte(std::string_view part, size_t i) {
  return i < part.size() ? static_cast<unsigned char>(part[i]) : 0;
}

// Ends the run with the failed condition named, so that a finding says what broke.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
