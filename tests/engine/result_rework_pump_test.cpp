// The duplicate check, the sort and freeing a large result list take the
// front end's events on their way: what a pump runs meanwhile sees a whole
// list, may append to it, and cannot start a second reworking under the first.
#include <gtest/gtest.h>

#include <functional>

#include "engine/entry_pump.h"
#include "engine/result_rework.h"
#include "engine/settings_names.h"
#include "support/engine_fixture.h"

namespace {

const std::string kSquare = "\x81\xa1";  // ■
const std::string kCircle = "\x81\x9c";  // ●

// Enough entries for several pumps, of every kind of line and with repeats
// (also repeats that differ in the case of a letter), in tag form or not.
std::vector<std::string> MixedEntries(bool tagForm) {
  const std::string kinds[] = {kSquare + "head", kCircle + "derived", "* example",
                               "word : translation", "plain"};
  std::vector<std::string> entries;
  for (size_t i = 0; i < 10 * EntryPump::kEntriesPerPump; ++i) {
    std::string text = kinds[i % 5] + " " + std::to_string(i % 97) + (i % 3 ? "a" : "A");
    std::string tag = tagForm ? "/d/N" + std::to_string(i % 4) + ".DIC(" + std::to_string(i) + ") "
                              : std::string();
    entries.push_back(tag + text + "\r\n");
  }
  return entries;
}

struct Rework {
  const char* name;
  std::function<void(CNarudicDoc&)> onDocument;
  std::function<void(CResultList&, bool)> alone;  // the same reworking without a front end
};

const Rework kReworks[] = {
    {"duplicate check", [](CNarudicDoc& doc) { doc.CheckDuplicates(); },
     [](CResultList& list, bool tagForm) { RemoveRepeatedEntries(list, tagForm); }},
    {"sort", [](CNarudicDoc& doc) { doc.GroupResults(); },
     [](CResultList& list, bool tagForm) { GroupEntries(list, tagForm); }},
};

class ReworkPumpTest : public ::testing::Test, public EngineFixture {
 protected:
  void Fill(const std::vector<std::string>& entries) {
    for (const std::string& e : entries) doc.Results().AddTail(e);
  }
  static std::vector<std::string> Reworked(const Rework& rework, std::vector<std::string> entries,
                                           bool tagForm) {
    CResultList list;
    for (std::string& e : entries) list.AddTail(std::move(e));
    rework.alone(list, tagForm);
    return std::vector<std::string>(list.begin(), list.end());
  }
};

TEST_F(ReworkPumpTest, PumpsSeeTheWholeListAndTheResultIsTheSame) {
  for (const Rework& rework : kReworks) {
    for (bool tagForm : {false, true}) {
      SCOPED_TRACE(std::string(rework.name) + (tagForm ? ", tag form" : ""));
      const std::vector<std::string> entries = MixedEntries(tagForm);
      doc.Results().Reset();
      Fill(entries);
      doc.m_tagForm = tagForm;
      const std::vector<std::string> expected = Reworked(rework, entries, tagForm);
      EXPECT_NE(expected, entries);  // the fixture gives the reworking something to do
      int before = 0;
      ui.onPump = [&] {
        // A paint taken here draws the list as it was until the work is
        // decided, then as it is after it: never a list half reworked.
        const std::vector<std::string> now = Entries();
        if (now == entries) {
          ++before;
        } else {
          EXPECT_EQ(now, expected);
        }
        EXPECT_EQ(app.m_busy, 1);  // the document cannot close under the work
      };
      rework.onDocument(doc);
      ui.onPump = nullptr;
      EXPECT_GE(before, 9);
      EXPECT_EQ(app.m_busy, 0);
      EXPECT_EQ(Entries(), expected);
    }
  }
}

TEST_F(ReworkPumpTest, EntriesAppendedByAPumpStayBehind) {
  // A word lookup taken by a pump appends its hits; they are not reworked, and
  // the entries already there are reworked as without them.
  const std::vector<std::string> late = {"late : one\r\n", kSquare + "late\r\n", "late : one\r\n"};
  for (const Rework& rework : kReworks) {
    SCOPED_TRACE(rework.name);
    const std::vector<std::string> entries = MixedEntries(false);
    doc.Results().Reset();
    Fill(entries);
    bool appended = false;
    ui.onPump = [&] {
      if (appended) return;
      appended = true;
      Fill(late);
    };
    rework.onDocument(doc);
    ui.onPump = nullptr;
    std::vector<std::string> expected = Reworked(rework, entries, false);
    expected.insert(expected.end(), late.begin(), late.end());
    EXPECT_EQ(Entries(), expected);
  }
}

TEST_F(ReworkPumpTest, ASecondReworkingAskedForByAPumpIsRefused) {
  for (const Rework& outer : kReworks) {
    for (const Rework& inner : kReworks) {
      SCOPED_TRACE(std::string(outer.name) + " asked for during " + inner.name);
      const std::vector<std::string> entries = MixedEntries(false);
      doc.Results().Reset();
      doc.m_sorted = false;
      Fill(entries);
      ui.messages.clear();
      bool asked = false;
      ui.onPump = [&] {
        if (asked) return;
        asked = true;
        inner.onDocument(doc);
      };
      outer.onDocument(doc);
      ui.onPump = nullptr;
      EXPECT_EQ(ui.messages, std::vector<std::string>{std::string(kBusyMessage)});
      EXPECT_EQ(Entries(), Reworked(outer, entries, false));
      // Only the sort that ran marks the list sorted.
      EXPECT_EQ(doc.m_sorted, outer.name[0] == 's');
    }
  }
}

TEST_F(ReworkPumpTest, ALargeListIsFreedWhileEventsAreTaken) {
  // The list is empty at once and frees its smaller blocks a block at a time,
  // its full-sized ones aside: entries long enough to fill many blocks.
  std::vector<std::string> entries = MixedEntries(true);
  for (std::string& entry : entries) {
    entry.insert(0, 10 * CResultList::kMaxBlockBytes / entries.size(), 'x');
  }
  Fill(entries);
  doc.SetModifiedFlag(true);
  bool emptyAtEveryPump = true;
  ui.onPump = [&] {
    emptyAtEveryPump = emptyAtEveryPump && doc.Results().IsEmpty();
    EXPECT_EQ(app.m_busy, 1);
  };
  doc.DeleteResults();
  ui.onPump = nullptr;
  EXPECT_GE(ui.pumps, 1);
  EXPECT_TRUE(emptyAtEveryPump);
  EXPECT_TRUE(doc.Results().IsEmpty());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(app.m_busy, 0);

  // A search frees the last search's list the same way.
  Fill(entries);
  ui.pumps = 0;
  Set(section::kKeyword, "Keyword1", "nothing to find");
  doc.RunSearch();
  EXPECT_GE(ui.pumps, 1);
  EXPECT_TRUE(doc.Results().IsEmpty());
}

}  // namespace
