/*
 * Turns a double click's viewport position into an entry index and starts the configured editor
 * for that entry, stopping quietly when either step yields nothing.
 */
#include "view/editor_launch.h"

#include "engine/editor_command.h"
#include "platform/process_start.h"

std::optional<size_t> EntryIndexAt(int clickY, int scrollY, int lineHeight) {
  // Widened before adding, so that two large ints cannot overflow.
  const long long y = static_cast<long long>(clickY) + scrollY;
  if (lineHeight <= 0 || y < 0) return std::nullopt;
  return static_cast<size_t>(y / lineHeight);
}

void LaunchEditor(CNarudicApp& app, CNarudicDoc& doc, QPoint click, QPoint scrollPosition,
                  int lineHeight, const std::function<void()>& saveModified) {
  const std::optional<size_t> index = EntryIndexAt(click.y(), scrollPosition.y(), lineHeight);
  if (!index) return;
  const EditorCommand command = EditorCommandForEntry(app, doc, *index, saveModified);
  if (!command.program.empty()) StartDetached(command.program, command.arguments);
}
