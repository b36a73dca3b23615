// The two reworkings of a finished result list, for the document and the
// command-line search alike.
#pragma once

class CResultList;

// Regroups the entries by kind of line: ■ lines, ● lines, example lines, lines
// with a translation part, all others; each group keeps the order of finding.
void GroupEntries(CResultList& results, bool tagForm);
// Removes every entry whose key (the whole entry, or in tag form the text after
// its first ") ") repeats an earlier one, letters A-Z equal to a-z.
void RemoveRepeatedEntries(CResultList& results, bool tagForm);
