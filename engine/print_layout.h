// Page filling for printed results: which entries each page of a print job
// holds. The desktop program measures the entries with the printer's font; the
// rule itself lives here so that it is the same for counting, skipping and
// printing pages, and for every page range.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// The text lines an entry takes when it is wrapped to the printed column width.
using EntryLineCounter = std::function<int(size_t entry)>;

struct PrintPage {
  size_t first = 0;  // index of the page's first entry
  size_t count = 0;  // entries on the page
  // The page holds one entry that alone needs a whole page or more; it is
  // printed cut to the page's text lines.
  bool cut = false;
};

// The text lines a page holds: a page takes entries while the running count
// of their lines stays below the line budget, so at most lineBudget - 1 (at
// least one, so that every entry can be printed).
int PageTextLines(int lineBudget);

// Fills pages one after another from the first of entryCount entries, with
// linesOf measuring each entry once per page it is tried on. An entry that
// would bring the running count to the line budget or beyond goes to the next
// page; one that does not fit even an empty page gets a page of its own, cut
// to the page, and the entries after it follow on the next pages. The job ends
// with the last entry or after pageLimit pages (at least one); an empty list
// gives one page with nothing on it.
std::vector<PrintPage> LayOutPages(size_t entryCount, int lineBudget, int pageLimit,
                                   const EntryLineCounter& linesOf);
