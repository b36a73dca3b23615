// Batches of settings applied in one pass give exactly what setting the same
// keys one after another gives.
#include "platform/profile_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Entry = ProfileText::Entry;

// Sets the entries on one object in order and stops at the first one that is not taken. The word
// "refused" then replaces the bytes, so entries set before the refusal do not show and the result
// can equal that of a batch refused whole.
std::string Sequential(const std::string& bytes, const std::vector<Entry>& entries) {
  ProfileText text(bytes);
  for (const Entry& e : entries) {
    if (text.Set(e.section, e.key, e.value) != ProfileText::SetResult::kSet) return "refused";
  }
  return text.Bytes();
}

std::string Batch(const std::string& bytes, const std::vector<Entry>& entries) {
  ProfileText text(bytes);
  if (text.SetAll(entries) != ProfileText::SetResult::kSet) return "refused";
  return text.Bytes();
}

TEST(ProfileTextTest, BatchEqualsOneKeyAfterAnother) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Entry> entries;
  };
  const Case cases[] = {
      {"empty file, two sections", "", {{"A", "k", "1"}, {"B", "k", "2"}, {"a", "j", "3"}}},
      {"same key twice: first spelling, last value",
       "[S]\nold=1\n",
       {{"S", "New", "1"}, {"s", "NEW", "2"}, {"S", "OLD", "3"}}},
      {"last line without line end",
       "[S]\nk=1",
       {{"S", "k", "2"}, {"S", "j", "3"}, {"T", "x", ""}}},
      {"CR LF kept",
       "[S]\r\nk=1\r\n\r\n[T]\r\n",
       {{"T", "n", "v"}, {"S", "m", "w"}, {"U", "u", ""}}},
      {"comments before the next section stay with it",
       "[S]\nk=1\n\n; about T\n[T]\nt=1\n\n",
       {{"S", "new", "x"}, {"T", "new", "y"}, {"N", "n", "z"}}},
      {"repeated section: the first is written",
       "[S]\nk=1\n[s]\nk=2\n",
       {{"S", "k", "3"}, {"S", "l", "4"}}},
      {"values cut at a line break",
       "",
       {{"S", "k", "a\nb"}, {"S", "z", std::string_view("c\0d", 3)}}},
      {"bad name refuses all", "[S]\nk=1\n", {{"S", "k", "2"}, {"S", "a=b", "3"}}},
      {"double-byte names",
       "[\x83\x41]\nk=1\n",
       {{"\x83\x61", "k", "2"}, {"\x83\x41", "K", "3"}}},  // ア, ャ
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Batch(c.bytes, c.entries), Sequential(c.bytes, c.entries)) << c.name;
  }
}

// The fixed seed repeats the same rounds on every run of a build, and the file printed on failure
// shows the round that broke.
TEST(ProfileTextTest, RandomBatchesEqualOneKeyAfterAnother) {
  std::mt19937 rng(7);
  // The names collide on purpose: "a" and "A" differ in case alone, "Name" and "NAME1" by one more
  // character. The double-byte pair differs in its second byte, 0x41 or 0x61, which a bytewise
  // case fold would take for one name.
  const std::vector<std::string> names = {"a", "A", "b", "Name", "NAME1", "\x83\x41", "\x83\x61"};
  const std::vector<std::string> extras = {"", "; note", "junk", "  "};
  const auto pick = [&](const std::vector<std::string>& from) -> const std::string& {
    return from[rng() % from.size()];
  };
  std::vector<std::string> values;  // kept alive for the entries' views
  // The entries view these strings, and growth of the vector would move them. A round adds at most
  // seven, and clear() keeps the capacity, so no reallocation happens.
  values.reserve(4000);
  for (int round = 0; round < 300; ++round) {
    const std::string lineEnd = rng() % 3 == 0 ? "\r\n" : "\n";
    std::string bytes;
    for (int line = rng() % 12; line > 0; --line) {
      switch (rng() % 3) {
        case 0:
          bytes += "[" + pick(names) + "]";
          break;
        case 1:
          bytes += pick(names) + "=" + std::to_string(rng() % 100);
          break;
        default:
          bytes += pick(extras);
      }
      bytes += lineEnd;
    }
    // Non-empty bytes end in lineEnd here, so the subtraction cannot wrap: "[a]\r\n" goes from
    // five bytes to three.
    if (rng() % 4 == 0 && !bytes.empty()) bytes.resize(bytes.size() - lineEnd.size());
    std::vector<Entry> entries;
    for (int n = rng() % 8; n > 0; --n) {
      values.push_back(std::string(rng() % 5, 'v'));
      entries.push_back({pick(names), pick(names), values.back()});
    }
    ASSERT_EQ(Batch(bytes, entries), Sequential(bytes, entries)) << bytes;
    // Emptied after both readings are compared, because the entries still point into the values
    // until then.
    values.clear();
  }
}

}  // namespace
