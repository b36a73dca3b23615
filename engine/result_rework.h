// The two reworkings of a finished result list, for the document and the
// command-line search alike. With a front end each takes its pending events
// every so many entries; the list is left untouched until the work is decided
// and then changed at once, and entries appended meanwhile stay behind.
#pragma once

class CResultList;
class FrontEnd;

// Regroups the entries by kind of line: ■ lines, ● lines, example lines, lines
// with a translation part, all others; each group keeps the order of finding.
void GroupEntries(CResultList& results, bool tagForm, FrontEnd* ui = nullptr);
// Removes every entry whose key (the whole entry, or in tag form the text after
// its first ") ") repeats an earlier one, letters A-Z equal to a-z.
void RemoveRepeatedEntries(CResultList& results, bool tagForm, FrontEnd* ui = nullptr);
