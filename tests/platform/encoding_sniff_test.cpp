/*
 * Checks that an encoding is told from the bytes alone, first on text in memory and then through
 * an open file descriptor. Sample lines held as UTF-8 are converted to code page 932 and EUC-JP,
 * and each form must be recognised, even when cut short. Hand-written byte strings then fix the
 * answers where several encodings fit or none does. Code page 932 is the expected answer for empty
 * text, plain ASCII and bytes of no encoding.
 */
#include "platform/encoding_sniff.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "support/iconv_text.h"
#include "support/temp_dir.h"

namespace {

// Dictionary-like text of our own writing, in each encoding the importer reads.
const std::vector<std::string> kTexts = {
    "\xE2\x96\xA0辞書 : dictionary\r\n\xE2\x97\x8F電子辞書 : electronic dictionary\r\n",
    "* 辞書を引いて意味を調べた。　I looked it up.\n",
    "猫 [ねこ] /(n) cat/(P)/\nカタカナ /(n) katakana/\n",
    "■ひらがなだけの行\n",
    "■漢字仮名交じり文、句読点。「括弧」も\n",
};

TEST(EncodingSniff, TellsRealTextInEachEncoding) {
  for (const std::string& utf8 : kTexts) {
    SCOPED_TRACE(utf8);
    const std::optional<std::string> cp932 = Utf8ToCp932(utf8);
    const std::string euc = FromUtf8(utf8, "EUC-JP");
    // A text that did not convert must stop the test here: dereferencing an empty optional is
    // undefined, and an empty EUC-JP string would be judged as code page 932.
    ASSERT_TRUE(cp932);
    ASSERT_FALSE(euc.empty());
    EXPECT_EQ(SniffTextEncoding(utf8), TextEncoding::kUtf8);
    EXPECT_EQ(SniffTextEncoding(*cp932), TextEncoding::kCp932);
    EXPECT_EQ(SniffTextEncoding(euc), TextEncoding::kEucJp);
    // The first block of a file may end anywhere, also inside a character.
    for (size_t cut = 1; cut < 4; ++cut) {
      // For the line ending in 行 and a newline, cut 1 drops the newline and cut 2 leaves two of
      // the three UTF-8 bytes of 行. In the two-byte encodings cut 2 leaves a lone first byte, and
      // cut 3 removes the character whole.
      EXPECT_EQ(SniffTextEncoding(std::string_view(utf8).substr(0, utf8.size() - cut)),
                TextEncoding::kUtf8);
      EXPECT_EQ(SniffTextEncoding(std::string_view(*cp932).substr(0, cp932->size() - cut)),
                TextEncoding::kCp932);
      EXPECT_EQ(SniffTextEncoding(std::string_view(euc).substr(0, euc.size() - cut)),
                TextEncoding::kEucJp);
    }
  }
}

struct Case {
  // A string with its own length, since a zero byte may be part of the text: the case ending in
  // \x00 passes 4, where a bare literal would stop at 3 bytes.
  std::string bytes;
  TextEncoding expected;
  const char* what;
};

// Being well formed does not settle the answer: B6 C0 B6 C5 and A4 A2 A4 A4 can each be read as
// half-width code page 932 characters or as EUC-JP pairs, yet the first must give CP932 and the
// second EUC-JP.
TEST(EncodingSniff, EdgeCases) {
  const std::vector<Case> cases = {
      {"", TextEncoding::kCp932, "empty"},
      {"apple : fruit\r\nbook : read\r\n", TextEncoding::kCp932, "ASCII only"},
      {"\xEF\xBB\xBF"
       "apple\n",
       TextEncoding::kUtf8, "byte-order mark before ASCII"},
      {"\xEF\xBB\xBF", TextEncoding::kUtf8, "byte-order mark alone"},
      {"caf\xC3\xA9 : coffee house\n", TextEncoding::kUtf8, "one accented letter in UTF-8"},
      {"T\xC5\x8Dky\xC5\x8D\n", TextEncoding::kUtf8, "Tōkyō in UTF-8"},
      {"\xB6\xC0\xB6\xC5 : katakana\r\n", TextEncoding::kCp932, "half-width katakana (ｶﾀｶﾅ)"},
      {"\x82\xA0\x82\xA2", TextEncoding::kCp932, "あい in code page 932"},
      {"\x87\x40\x81\x60", TextEncoding::kCp932, "①～: code page 932 only symbols"},
      {"\xFA\x40\xED\x40", TextEncoding::kCp932, "IBM and NEC extension kanji"},
      {std::string("\x80\xFF\xFE\x00", 4), TextEncoding::kCp932,
       "bytes of no encoding: taken as they are"},
      {"\xE3\x81\x82\xFF", TextEncoding::kCp932, "UTF-8 spoilt by a stray byte"},
      {"\xC3\xA9\x82\xA0", TextEncoding::kCp932, "UTF-8 é, then code page 932 あ"},
      {"\x8E\xB6\x8E\xC0", TextEncoding::kCp932,
       "EUC-JP half-width ｶﾀ, also code page 932 kanji: the search's own reading wins"},
      {"\xA4\xA2\xA4\xA4", TextEncoding::kEucJp, "あい in EUC-JP"},
      {"\xC5\xEC\xB5\xFE [\xA4\xC8\xA4\xA6\xA4\xAD\xA4\xE7\xA4\xA6] /T\x8F\xAB\xD7ky\x8F\xAB\xD7/",
       TextEncoding::kEucJp, "東京 [とうきょう] /Tōkyō/ in EUC-JP, with JIS X 0212"},
      {"\x8F\xAB\xD7\x8F\xA9\xCC", TextEncoding::kCp932,
       "ōø alone in EUC-JP reads as common kanji and half-width katakana as well"},
      {"\xA1\xC1", TextEncoding::kEucJp, "〜 in EUC-JP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SniffTextEncoding(c.bytes), c.expected) << c.what;
  }
}

TEST(EncodingSniff, AnOpenFileIsJudgedByItsStartWhereverItsOffsetStands) {
  TempDir dir;
  // Only the first block counts: UTF-8 text after it changes nothing.
  const std::string tail = "辞書を引く\n";
  const struct {
    std::string bytes;
    TextEncoding expected;
  } cases[] = {
      {tail, TextEncoding::kUtf8},
      {FromUtf8("辞書を引く\n", "EUC-JP"), TextEncoding::kEucJp},
      {std::string(kSniffBlockBytes, 'a') + tail, TextEncoding::kCp932},
      {"", TextEncoding::kCp932},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Write("dict", c.bytes);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Reading from the current offset would now find no bytes, and the first two cases would come
    // out as CP932.
    lseek(fd, 0, SEEK_END);
    EXPECT_EQ(SniffFileEncoding(fd), c.expected) << c.bytes.size();
    close(fd);
  }
}

TEST(EncodingSniff, NamesEncodingsAsTheImporterTakesThem) {
  EXPECT_EQ(TextEncodingName(TextEncoding::kCp932), "CP932");
  EXPECT_EQ(TextEncodingName(TextEncoding::kUtf8), "UTF-8");
  EXPECT_EQ(TextEncodingName(TextEncoding::kEucJp), "EUC-JP");
}

}  // namespace
