/*
 * Splits the entries into pages greedily, each page starting where the last one ended, so the
 * layout depends only on measured line counts, budget and page limit.
 */
#include "engine/print_layout.h"

#include <algorithm>

namespace {

PrintPage FillPage(size_t first, size_t entryCount, int lineBudget,
                   const EntryLineCounter& linesOf) {
  long long running = 0;
  size_t next = first;
  while (next < entryCount && running < lineBudget) {
    // With a budget of 10, counts of 4, 5 and 3 run 4, 9, 12, so the third entry is left out.
    running += std::max(linesOf(next), 0);
    if (running >= lineBudget) break;  // full: the entry starts the next page
    ++next;
  }
  // Taking one entry even here keeps the loop in LayOutPages advancing.
  if (next == first && first < entryCount) return PrintPage{first, 1, true};
  return PrintPage{first, next - first, false};
}

}  // namespace

int PageTextLines(int lineBudget) {
  return lineBudget > 1 ? lineBudget - 1 : 1;  // the smallest budget has no line below it
}

std::vector<PrintPage> LayOutPages(size_t entryCount, int lineBudget, int pageLimit,
                                   const EntryLineCounter& linesOf) {
  const size_t limit = static_cast<size_t>(std::max(pageLimit, 1));
  std::vector<PrintPage> pages;
  size_t next = 0;
  do {
    pages.push_back(FillPage(next, entryCount, lineBudget, linesOf));
    next = pages.back().first + pages.back().count;
  } while (next < entryCount && pages.size() < limit);
  return pages;
}
