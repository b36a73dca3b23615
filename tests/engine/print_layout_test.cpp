// Page filling of printed results, with entry heights given by a table.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/print_layout.h"

namespace {

std::vector<size_t> Counts(const std::vector<PrintPage>& pages) {
  std::vector<size_t> counts;
  for (const PrintPage& page : pages) counts.push_back(page.count);
  return counts;
}

EntryLineCounter Lines(const std::vector<int>& lines) {
  return [lines](size_t entry) { return lines.at(entry); };
}

EntryLineCounter SingleLines() {
  return [](size_t) { return 1; };
}

TEST(PrintLayoutTest, SingleLineEntriesFillPagesUpToTheLineBudget) {
  struct Case {
    size_t entries;
    int line;
    int page;
    std::vector<size_t> counts;
  };
  const Case cases[] = {
      {100, 30, 10, {29, 29, 29, 13}},              // the defaults: at most Line - 1 lines a page
      {1000, 30, 10, std::vector<size_t>(10, 29)},  // the page limit ends the job
      {20, 10, 10, {9, 9, 2}},                      // the smallest budget the dialog leaves
      {58, 30, 10, {29, 29}},                       // no empty page after a full one
      {100, 30, 2, {29, 29}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Counts(LayOutPages(c.entries, c.line, c.page, SingleLines())), c.counts)
        << c.entries << " entries, Line " << c.line << ", Page " << c.page;
  }
}

TEST(PrintLayoutTest, PagesFollowEachOtherWithoutGapsOrOverlaps) {
  const std::vector<PrintPage> pages = LayOutPages(1000, 30, 10, SingleLines());
  size_t next = 0;
  for (const PrintPage& page : pages) {
    EXPECT_EQ(page.first, next);
    EXPECT_FALSE(page.cut);
    next = page.first + page.count;
  }
  EXPECT_EQ(next, 290u);
}

TEST(PrintLayoutTest, WrappedEntriesCountAllTheirLines) {
  // 10 + 10 + 9 = 29 lines fill a page of budget 30; 2 more would reach 30.
  // Then 2 + 27 = 29 share a page, and 2 + 28 = 30 do not.
  EXPECT_EQ(Counts(LayOutPages(5, 30, 10, Lines({10, 10, 9, 2, 27}))), (std::vector<size_t>{3, 2}));
  const std::vector<PrintPage> pages = LayOutPages(5, 30, 10, Lines({10, 10, 9, 2, 28}));
  EXPECT_EQ(Counts(pages), (std::vector<size_t>{3, 1, 1}));
  EXPECT_EQ(pages[2].first, 4u);
  EXPECT_FALSE(pages[2].cut);
}

TEST(PrintLayoutTest, AnEntryTallerThanAPageGetsAPageOfItsOwnAndTheRestStillPrint) {
  // The second entry needs 30 lines, the whole budget: it can never share a page.
  const std::vector<PrintPage> pages = LayOutPages(4, 30, 10, Lines({1, 30, 45, 1}));
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].first, 0u);
  EXPECT_EQ(pages[0].count, 1u);
  EXPECT_FALSE(pages[0].cut);
  for (size_t p : {1u, 2u}) {
    EXPECT_EQ(pages[p].first, p);
    EXPECT_EQ(pages[p].count, 1u);
    EXPECT_TRUE(pages[p].cut);
  }
  EXPECT_EQ(pages[3].first, 3u);
  EXPECT_FALSE(pages[3].cut);
  EXPECT_EQ(PageTextLines(30), 29);
}

TEST(PrintLayoutTest, EmptyListGivesOneEmptyPage) {
  const std::vector<PrintPage> pages = LayOutPages(0, 30, 10, SingleLines());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].count, 0u);
}

TEST(PrintLayoutTest, SettingsOutsideTheDialogsRangeStillPrintEveryEntryOnce) {
  // A budget of 0 or 1 leaves no room for a line: each entry goes alone, cut
  // to one line. A page limit of 0 still prints one page.
  EXPECT_EQ(Counts(LayOutPages(3, 0, 10, SingleLines())), (std::vector<size_t>{1, 1, 1}));
  EXPECT_EQ(Counts(LayOutPages(3, 1, 10, SingleLines())), (std::vector<size_t>{1, 1, 1}));
  EXPECT_EQ(PageTextLines(0), 1);
  // The extremes a settings file can hold.
  EXPECT_EQ(PageTextLines(std::numeric_limits<int>::min()), 1);
  EXPECT_EQ(PageTextLines(std::numeric_limits<int>::max()), std::numeric_limits<int>::max() - 1);
  EXPECT_EQ(Counts(LayOutPages(2, std::numeric_limits<int>::min(), 10, SingleLines())),
            (std::vector<size_t>{1, 1}));
  EXPECT_EQ(Counts(LayOutPages(100, 30, 0, SingleLines())), (std::vector<size_t>{29}));
  // Empty entries take no lines and share the page with the next one.
  EXPECT_EQ(Counts(LayOutPages(4, 2, 10, Lines({0, 0, 1, 1}))), (std::vector<size_t>{3, 1}));
}

}  // namespace
