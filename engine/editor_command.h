// The editor hand-off's decisions: which way a double click takes, the file and
// line a tagged entry names, and the program and arguments the editor's
// command-line template gives for them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CNarudicApp;
class CNarudicDoc;

// A program and its arguments, started directly (never through a shell).
struct EditorCommand {
  std::string program;
  std::vector<std::string> arguments;
};

// Builds the command from the template ("Editor" / "CmdLine"). The program is
// the template's text before its first blank; the rest is split into
// arguments (blanks separate, double quotes group and are dropped) before the
// macros are put in, so a file name with blanks, quotes or shell characters
// always stays inside its one argument and nothing in it is read as a macro.
// The first "%f" (the first "%F" when there is none) becomes the file name,
// the first "%r" (else the first "%R") the line text; a template without a
// file macro gets the file name as one more argument. A macro replaced by an
// empty text outside quotes leaves no argument behind. A file name that begins
// with '-' or '+' is passed as "./" + name, the same file, so that no editor
// reads it as an option or a command. The texts may be in any encoding in which a blank, '"' and
// '%' never occur inside a multi-byte character (UTF-8, code page 932). The program is empty when
// there is nothing to start.
EditorCommand BuildEditorCommand(std::string_view cmdTemplate, std::string_view fileName,
                                 std::string_view lineText);

// The file path and line number of a tagged entry ("<path>(%7d) <line>"): the
// tag is the first ") " that closes a "(" holding at least seven blanks and
// digits, digits last, so that a path with a ") " of its own is still split at
// its tag. Both empty when the entry has no tag.
struct EntryTag {
  std::string fileName;
  std::string lineText;
};
EntryTag ParseEntryTag(std::string_view entry);

// The two ways of the hand-off.
enum class HandOffWay { kTag, kResultFile };
// The tag way when the view is in TextOut mode ("Options" / "DrawText" not 1),
// the results carry tags and "Options" / "CallEditor" is not 1.
HandOffWay ChooseHandOffWay(int drawText, bool tagForm, int callEditor);

// The line of the saved results file that shows entry index (0-based): index + 1,
// but always 1 in DrawText mode, where rows are wrapped and the click cannot
// tell the entry.
std::string ResultFileLine(size_t index, int drawText);

// What a left double click on entry index (0-based, counted as the view draws
// its rows) hands to the editor, from the settings of this moment. The tag way
// opens the dictionary file the entry names at its line, and starts nothing
// when there is no such entry. The result-file way first lets saveModified
// ask whether to save the results (whatever the answer, it goes on), then
// opens the document's results file at the entry's line, and starts nothing
// when the document has no file. Texts come out in the file system's encoding.
EditorCommand EditorCommandForEntry(CNarudicApp& app, CNarudicDoc& doc, size_t index,
                                    const std::function<void()>& saveModified);
