// The duplicate check and the grouping sort against plain reference versions
// (a set of folded keys; one list per class, appended to in order) on
// generated result lists, in tag form and without.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/result_list.h"
#include "engine/result_rework.h"
#include "support/recording_front_end.h"

namespace {

// The text after the first ") " in tag form, else the whole entry.
std::string AfterTag(const std::string& entry, bool tagForm) {
  const size_t tagEnd = entry.find(") ");
  return tagForm && tagEnd != std::string::npos ? entry.substr(tagEnd + 2) : entry;
}

std::vector<std::string> ReferenceUnique(const std::vector<std::string>& entries, bool tagForm) {
  std::set<std::string> seen;
  std::vector<std::string> kept;
  for (const std::string& entry : entries) {
    std::string key = AfterTag(entry, tagForm);
    for (char& c : key) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    }
    if (seen.insert(key).second) kept.push_back(entry);
  }
  return kept;
}

std::vector<std::string> ReferenceGroups(const std::vector<std::string>& entries, bool tagForm) {
  std::array<std::vector<std::string>, 5> classes;
  std::string key;
  for (const std::string& entry : entries) {
    if (!tagForm) {
      key = entry.substr(0, 2);
    } else if (entry.find(") ") != std::string::npos) {
      key = AfterTag(entry, true).substr(0, 2);
    }
    const size_t kind = key == "\x81\xa1"                        ? 0  // ■
                        : key == "\x81\x9c"                      ? 1  // ●
                        : key == "* "                            ? 2
                        : entry.find(" : ") != std::string::npos ? 3
                                                                 : 4;
    classes[kind].push_back(entry);
  }
  std::vector<std::string> grouped;
  for (const std::vector<std::string>& group : classes) {
    grouped.insert(grouped.end(), group.begin(), group.end());
  }
  return grouped;
}

// Entries from a few pieces, so that keys repeat, also in another case of
// their letters: every kind of line, short and empty texts, tags whose path
// holds " : " or ") ", and (in tag form) entries without a tag end.
std::vector<std::string> GeneratedEntries(unsigned seed, size_t count, bool tagForm) {
  std::mt19937 random(seed);
  const auto pick = [&random](const auto& choices) {
    return choices[std::uniform_int_distribution<size_t>(0, std::size(choices) - 1)(random)];
  };
  const char* const starts[] = {"\x81\xa1", "\x81\x9c", "* ", "*", "\x81", "", "Ab", "ab"};
  const char* const words[] = {"probe",
                               "PROBE",
                               "Probe",
                               "\x8e\xab\x8f\x91" /* 辞書 */,
                               "\x83\x41" /* ア */,
                               "\x83\x61" /* ヂ */,
                               "x"};
  const char* const middles[] = {" : ", " :", ": ", " ", ""};
  const char* const paths[] = {"/d/A.DIC", "/d/B.DIC", "/d/x : y/C.DIC", "/d/a) b/D.DIC"};
  std::vector<std::string> entries;
  for (size_t i = 0; i < count; ++i) {
    std::string text = std::string(pick(starts)) + pick(words) + pick(middles) + pick(words);
    if (random() % 8 == 0) text.clear();
    std::string entry = text + "\r\n";
    if (tagForm && random() % 10 != 0) {
      char tag[16];
      std::snprintf(tag, sizeof tag, "(%7u) ", static_cast<unsigned>(random() % 100000));
      entry = std::string(pick(paths)) + tag + entry;
    }
    entries.push_back(entry);
  }
  return entries;
}

struct Rework {
  const char* name;
  void (*run)(CResultList&, bool, FrontEnd*);
  std::vector<std::string> (*reference)(const std::vector<std::string>&, bool);
};

const Rework kReworks[] = {
    {"duplicate check", RemoveRepeatedEntries, ReferenceUnique},
    {"sort", GroupEntries, ReferenceGroups},
};

TEST(ResultReworkReferenceTest, GeneratedListsComeOutAsTheReferenceHasThem) {
  for (const Rework& rework : kReworks) {
    for (bool tagForm : {false, true}) {
      for (bool pumping : {false, true}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
          SCOPED_TRACE(std::string(rework.name) + (tagForm ? ", tag form" : "") +
                       (pumping ? ", pumping" : "") + ", seed " + std::to_string(seed));
          const std::vector<std::string> entries = GeneratedEntries(seed, 50 * seed, tagForm);
          CResultList list;
          for (const std::string& entry : entries) list.AddTail(entry);
          RecordingFrontEnd ui;
          rework.run(list, tagForm, pumping ? &ui : nullptr);
          EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()),
                    rework.reference(entries, tagForm));
        }
      }
    }
  }
}

TEST(ResultReworkReferenceTest, TheStepsAfterASearchInTurn) {
  // The duplicate check, then the sort, then a lookup's hits appended and both
  // run again (the menu's commands), as the reference has them.
  for (bool tagForm : {false, true}) {
    SCOPED_TRACE(tagForm ? "tag form" : "no tag form");
    const std::vector<std::string> found = GeneratedEntries(7, 3000, tagForm);
    const std::vector<std::string> looked = GeneratedEntries(8, 500, tagForm);
    CResultList list;
    for (const std::string& entry : found) list.AddTail(entry);
    RemoveRepeatedEntries(list, tagForm);
    GroupEntries(list, tagForm);
    std::vector<std::string> expected = ReferenceGroups(ReferenceUnique(found, tagForm), tagForm);
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), expected);

    for (const std::string& entry : looked) list.AddTail(entry);
    expected.insert(expected.end(), looked.begin(), looked.end());
    RemoveRepeatedEntries(list, tagForm);
    GroupEntries(list, tagForm);
    expected = ReferenceGroups(ReferenceUnique(expected, tagForm), tagForm);
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), expected);
  }
}

TEST(ResultReworkReferenceTest, ALargeListCheckedInPartsComesOutAsTheReferenceHasIt) {
  // Tens of thousands of entries are checked part by part; keys repeat
  // across the whole list.
  for (bool tagForm : {false, true}) {
    SCOPED_TRACE(tagForm ? "tag form" : "no tag form");
    const std::vector<std::string> entries = GeneratedEntries(31, 40000, tagForm);
    CResultList list;
    for (const std::string& entry : entries) list.AddTail(entry);
    RecordingFrontEnd ui;
    RemoveRepeatedEntries(list, tagForm, &ui);
    EXPECT_TRUE(std::vector<std::string>(list.begin(), list.end()) ==
                ReferenceUnique(entries, tagForm));
  }
}

TEST(ResultReworkReferenceTest, OnlyLettersAToZEqualTheirSmallForms) {
  // Keys are compared and hashed several bytes at a time: a byte that differs
  // at every place of a key of up to 17 bytes, among neighbours of the letter
  // ranges and bytes with the top bit set, against the reference.
  const unsigned char bytes[] = {'@', 'A',  'M',  'Z',  '[',  '`',  'a',  'm',  'z',
                                 '{', 0xc1, 0xe1, 0xda, 0xfa, 0x80, 0xdb, 0x01, 0x7f};
  for (size_t length = 1; length <= 17; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::vector<std::string> entries;
      for (unsigned char byte : bytes) {
        std::string key(length, 'q');
        key[at] = static_cast<char>(byte);
        entries.push_back(key);
      }
      SCOPED_TRACE("length " + std::to_string(length) + ", at " + std::to_string(at));
      CResultList list;
      for (const std::string& entry : entries) list.AddTail(entry);
      RemoveRepeatedEntries(list, false);
      EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()),
                ReferenceUnique(entries, false));
    }
  }
}

}  // namespace
