// The left double click's hand-off to the user's editor, as the results view
// calls it after its busy test.
#pragma once

#include <QPoint>
#include <functional>
#include <optional>

class CNarudicApp;
class CNarudicDoc;

// The entry a click at y (viewport pixels) hits, counted from the first entry
// as the rows are drawn: (y + scroll y) / line height. None before the first
// paint, while the line height is still 0, or above the first row.
std::optional<size_t> EntryIndexAt(int clickY, int scrollY, int lineHeight);

// Starts the editor for the entry under the click, detached and without a
// shell; does nothing when the settings or the document give nothing to
// start, and says nothing when the program does not start. saveModified is
// the document's save-modified prompt, asked in the result-file way.
void LaunchEditor(CNarudicApp& app, CNarudicDoc& doc, QPoint click, QPoint scrollPosition,
                  int lineHeight, const std::function<void()>& saveModified);
