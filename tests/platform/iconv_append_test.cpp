#include "platform/iconv_append.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

class AppendConvertedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_cd = iconv_open("UTF-8", "CP932");
    ASSERT_NE(m_cd, reinterpret_cast<iconv_t>(-1));
  }
  void TearDown() override { iconv_close(m_cd); }

  // Converts text behind out; the bytes left where it stopped.
  std::string_view Append(std::string_view text, std::string& out, bool* converted) {
    char* in = const_cast<char*>(text.data());
    size_t left = text.size();
    *converted = AppendConverted(m_cd, in, left, out, 3);
    return std::string_view(in, left);
  }

  iconv_t m_cd{};
};

TEST_F(AppendConvertedTest, AppendsBehindWhatIsThere) {
  std::string out = "head:";
  bool converted = false;
  EXPECT_EQ(Append("\x8e\xab\x8f\x91 ok", out, &converted), "");  // 辞書 ok
  EXPECT_TRUE(converted);
  EXPECT_EQ(out, "head:辞書 ok");
  EXPECT_EQ(Append("", out, &converted), "");
  EXPECT_TRUE(converted);
  EXPECT_EQ(out, "head:辞書 ok");
}

TEST_F(AppendConvertedTest, OutputLargerThanTheFirstRoomGrows) {
  // 100,000 characters of three UTF-8 bytes each, and single bytes between.
  std::string text;
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    text += i % 2 ? "\x8e\xab" : "\xb1";  // 辞, ｱ
    expected += i % 2 ? "辞" : "ｱ";
  }
  std::string out;
  bool converted = false;
  EXPECT_EQ(Append(text, out, &converted), "");
  EXPECT_TRUE(converted);
  EXPECT_EQ(out, expected);
}

TEST_F(AppendConvertedTest, StopsAtAPlaceThatDoesNotConvertAndGoesOnFromTheNext) {
  // A byte no character of code page 932 begins with, then a lead byte cut off.
  const std::string text = std::string(1000, 'a') +
                           "\xa0"
                           "b\x8e";
  std::string out;
  bool converted = true;
  std::string_view rest = Append(text, out, &converted);
  EXPECT_FALSE(converted);
  EXPECT_EQ(out, std::string(1000, 'a'));
  ASSERT_EQ(rest,
            "\xa0"
            "b\x8e");
  rest = Append(rest.substr(1), out, &converted);
  EXPECT_FALSE(converted);
  EXPECT_EQ(out, std::string(1000, 'a') + "b");
  EXPECT_EQ(rest, "\x8e");
}

}  // namespace
