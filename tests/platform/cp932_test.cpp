#include "platform/cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::string_literals;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Number of code points in a valid UTF-8 text, or -1 when it is not valid UTF-8.
int CountUtf8CodePoints(std::string_view s) {
  int count = 0;
  for (size_t i = 0; i < s.size(); ++count) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t len = c < 0x80           ? 1
                       : (c >> 5) == 0x6  ? 2
                       : (c >> 4) == 0xE  ? 3
                       : (c >> 3) == 0x1E ? 4
                                          : 0;
    if (len == 0 || i + len > s.size()) return -1;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return -1;
    }
    i += len;
  }
  return count;
}

struct Pair {
  std::string cp932;
  std::string utf8;
};

TEST(Cp932, ConvertsBothWaysWithTheWindowsTable) {
  const std::vector<Pair> pairs = {
      {"abc 123", "abc 123"},
      {"\x81\x60", "～"},  // 0x8160 is the full-width tilde
      {"\x87\x40", "①"},   // NEC special character
      {"\x5c", "\\"},      // backslash, not the yen sign
      {"\x7e", "~"},
      {"\xb1\xdd\xc3\xde\xdf", "ｱﾝﾃﾞﾟ"},  // half-width katakana
      {"\x8e\xab\x8f\x91", "辞書"},       // 辞書
      {"\x97\x5c\x94\xf5\x31", "予備1"},  // trail byte 0x5C
      {"a\0b\0"s, "a\0b\0"s},             // zero bytes inside the text
      {"\x81\x40\x82\xa0\x83\x41", "　あア"},
      {"", ""},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(Cp932ToUtf8(p.cp932), p.utf8) << p.utf8;
    EXPECT_EQ(Cp932ToUtf8KeepingBytes(p.cp932), p.utf8) << p.utf8;
    const std::optional<std::string> back = Utf8ToCp932(p.utf8);
    ASSERT_TRUE(back.has_value()) << p.utf8;
    EXPECT_EQ(*back, p.cp932) << p.utf8;
  }
}

TEST(Cp932, UndecodableBytesBecomeOneReplacementEach) {
  const std::vector<Pair> cases = {
      {"\x80", kReplacement},
      {"a\xa0"
       "b",
       "a" + kReplacement + "b"},
      {"\xfd\xfe\xff", kReplacement + kReplacement + kReplacement},
      {"\x85\x40x", kReplacement + "x"},        // unassigned pair: one character
      {"\x81\x20", kReplacement + " "},         // lead byte before a non-trail byte
      {"\x81\x7f", kReplacement + "\x7f"},      // 0x7F is no trail byte
      {"x\x8e\xab\x81", "x辞" + kReplacement},  // lead byte at the very end
  };
  for (const Pair& c : cases) EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
  // Bytes kept for file names.
  EXPECT_EQ(Cp932ToUtf8KeepingBytes("\x80\x8e\xab\x85\x40"), "\x80辞\x85\x40");
  EXPECT_EQ(Cp932ToUtf8KeepingBytes("a\x81"), "a\x81");
}

// Every lead and trail byte pair decodes as exactly one character (or one
// replacement), so a bad pair never swallows or garbles its neighbours.
TEST(Cp932, EveryDoubleByteCodeGivesOneCharacter) {
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const std::string code = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = Cp932ToUtf8("<" + code + ">");
      ASSERT_EQ(CountUtf8CodePoints(utf8), 3) << std::hex << lead << " " << trail;
      ASSERT_EQ(utf8.front(), '<');
      ASSERT_EQ(utf8.back(), '>');
    }
  }
}

TEST(Cp932, ArbitraryBytesGiveValidUtf8) {
  std::string bytes;
  uint32_t state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 1103515245 + 12345;
    bytes += static_cast<char>(state >> 16);
  }
  const std::string utf8 = Cp932ToUtf8(bytes);
  EXPECT_GT(CountUtf8CodePoints(utf8), 100000);
}

TEST(Cp932, RefusesWhatCodePage932CannotHold) {
  const std::vector<std::string> refused = {
      "é",             // Latin small e with acute
      "😀",             // outside the BMP
      "中文简体",      // simplified characters
      "\xff",          // not UTF-8
      "\xe3\x81",      // cut in the middle of a character
      "\xed\xa0\x80",  // a surrogate
      "\xc0\xaf",      // overlong form of '/'
      "ok\xe9",        // Latin-1 byte after valid text
  };
  for (const std::string& s : refused) EXPECT_FALSE(Utf8ToCp932(s).has_value()) << s;
}

TEST(Cp932, JisFormsMapToTheirCodePage932Codes) {
  EXPECT_EQ(Utf8ToCp932("〜"), "\x81\x60");  // U+301C wave dash
  EXPECT_EQ(Utf8ToCp932("−"), "\x81\x7c");   // U+2212 minus sign
}

TEST(Cp932, ConvertersWorkOnSeveralThreads) {
  std::vector<std::thread> threads;
  std::vector<int> good(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &good] {
      for (int i = 0; i < 500; ++i) {
        good[t] += Cp932ToUtf8("\x8e\xab\x8f\x91\x80") == "辞書" + kReplacement &&
                   Utf8ToCp932("辞書") == "\x8e\xab\x8f\x91";
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int g : good) EXPECT_EQ(g, 500);
}

TEST(Cp932, FoldsOnlySingleByteLetters) {
  // "AB" then ア (0x8341, trail byte 'A'), then Ａ (0x8260), then Z.
  EXPECT_EQ(AnsiLower("AB\x83\x41\x82\x60Z"), "ab\x83\x41\x82\x60z");
  // A lead byte at the end does not reach past the text.
  EXPECT_EQ(AnsiLower("Q\x83"), "q\x83");
}

// The converter itself on a whole text: at a place it cannot convert, a lead
// byte with a trail byte after it gives one replacement, any other byte one.
std::string IconvToUtf8(const std::string& cp932) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  std::string out;
  char* in = const_cast<char*>(cp932.data());
  size_t left = cp932.size();
  while (left > 0) {
    char buffer[4096];
    char* o = buffer;
    size_t room = sizeof buffer;
    const size_t r = iconv(cd, &in, &left, &o, &room);
    out.append(buffer, static_cast<size_t>(o - buffer));
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const auto c = static_cast<unsigned char>(in[0]);
    const auto t = left >= 2 ? static_cast<unsigned char>(in[1]) : 0;
    const bool pair =
        IsLeadByte(c) && left >= 2 && ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC));
    out += kReplacement;
    in += pair ? 2 : 1;
    left -= pair ? 2 : 1;
  }
  iconv_close(cd);
  return out;
}

// The conversion answers from a table built from the converter's answers; it
// must give exactly what the converter gives on a whole text, for every byte,
// every pair, and texts where characters and undecodable places run together.
TEST(Cp932, TheTableDecodesAsTheConverterDoes) {
  for (int c = 0; c < 256; ++c) {
    const std::string one(1, static_cast<char>(c));
    ASSERT_EQ(Cp932ToUtf8(one), IconvToUtf8(one)) << std::hex << c;
    for (int t = 0; t < 256; ++t) {
      const std::string two{static_cast<char>(c), static_cast<char>(t)};
      ASSERT_EQ(Cp932ToUtf8(two), IconvToUtf8(two)) << std::hex << c << " " << t;
    }
  }
  std::mt19937 random(932);
  // Mostly lead and trail bytes, so that pairs and broken pairs meet often.
  const std::string bytes =
      "\x81\x82\x88\x94\x9f\xe0\xea\xed\xfa\xfc\xfd\x40\x7e\x7f\x80"
      "\xa0\xa1\xdf\x5c\x0a\x0d a";
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const size_t length = random() % 12;
    for (size_t i = 0; i < length; ++i) {
      // Now and then a run of ASCII long enough to be copied in one go.
      text += random() % 8 == 0 ? std::string(random() % 20, 'x')
                                : std::string(1, bytes[random() % bytes.size()]);
    }
    ASSERT_EQ(Cp932ToUtf8(text), IconvToUtf8(text)) << round;
    std::string appended = "kept";
    AppendCp932AsUtf8(appended, text);
    ASSERT_EQ(appended, "kept" + IconvToUtf8(text)) << round;
  }
}

}  // namespace
