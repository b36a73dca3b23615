// The keyword occurrences the view highlights in an entry.
#include <QTest>

#include "view/keyword_marks.h"

class KeywordMarksTest : public QObject {
  Q_OBJECT

 private slots:
  void FindsEveryOccurrence();
};

void KeywordMarksTest::FindsEveryOccurrence() {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> words;
    bool ignoreCase;
    std::vector<ByteSpan> spans;
  };
  const Case cases[] = {
      {"each occurrence", "apple pie, apple", {"apple"}, false, {{0, 5}, {11, 5}}},
      {"case kept", "Apple apple", {"apple"}, false, {{6, 5}}},
      {"case folded", "Apple APPLE", {"apple"}, true, {{0, 5}, {6, 5}}},
      {"the longest word at a place", "pineapple", {"pine", "pineapple"}, false, {{0, 9}}},
      {"two keywords", "cat and dog", {"dog", "cat"}, false, {{0, 3}, {8, 3}}},
      {"no empty word", "abc", {""}, false, {}},
      // 表 is 0x95 0x5C: its trail byte is no backslash of its own.
      {"no start inside a character", "\x95\x5c\\", {"\\"}, false, {{2, 1}}},
      // 辞書 (0x8E 0xAB 0x8F 0x91) among letters.
      {"double-byte words", "a\x8e\xab\x8f\x91z", {"\x8e\xab\x8f\x91"}, true, {{1, 4}}},
      // A trail byte that is a letter does not fold: ア is 0x83 0x41 ("A").
      {"trail bytes do not fold", "\x83\x41", {"\x83\x61"}, true, {}},
  };
  for (const Case& c : cases) {
    QVERIFY2(KeywordSpans(c.text, c.words, c.ignoreCase) == c.spans, c.name);
  }
}

QTEST_MAIN(KeywordMarksTest)
#include "keyword_marks_test.moc"
