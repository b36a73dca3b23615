#include "engine/editor_command.h"

#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "platform/dir_listing.h"

namespace {

constexpr size_t npos = std::string_view::npos;

// Where the first lower-case spelling of a macro stands, else the first upper-case one.
size_t FindMacro(std::string_view text, std::string_view lower, std::string_view upper) {
  const size_t pos = text.find(lower);
  return pos != npos ? pos : text.find(upper);
}

// Splits text[begin, end) into arguments, putting the replacement texts in at
// the two macro positions (absolute offsets into text, npos when absent).
void SplitArguments(std::string_view text, size_t begin, size_t filePos, std::string_view file,
                    size_t linePos, std::string_view line, std::vector<std::string>& out) {
  std::string current;
  bool started = false;
  bool quoted = false;
  for (size_t i = begin; i < text.size();) {
    if (i == filePos || i == linePos) {
      const std::string_view value = i == filePos ? file : line;
      current.append(value);
      started = started || !value.empty();
      i += 2;
      continue;
    }
    const char c = text[i++];
    if (c == '"') {
      quoted = !quoted;
      started = true;
    } else if (c == ' ' && !quoted) {
      if (started) out.push_back(std::move(current));
      current.clear();
      started = false;
    } else {
      current.push_back(c);
      started = true;
    }
  }
  if (started) out.push_back(std::move(current));
}

// The program part takes a macro too when one stands there, as the old command
// line did; it never holds quotes or blanks of its own.
std::string ReplaceInProgram(std::string_view program, size_t filePos, std::string_view file,
                             size_t linePos, std::string_view line) {
  std::string result;
  for (size_t i = 0; i < program.size();) {
    if (i == filePos || i == linePos) {
      result.append(i == filePos ? file : line);
      i += 2;
    } else {
      result.push_back(program[i++]);
    }
  }
  return result;
}

}  // namespace

EditorCommand BuildEditorCommand(std::string_view cmdTemplate, std::string_view fileName,
                                 std::string_view lineText) {
  // Editors read a leading '-' as an option and a leading '+' as a command
  // (vi's "+cmd"); "./" in front names the same file and is read as neither.
  std::string safeFile;
  if (!fileName.empty() && (fileName.front() == '-' || fileName.front() == '+')) safeFile = "./";
  safeFile.append(fileName);

  const size_t filePos = FindMacro(cmdTemplate, "%f", "%F");
  const size_t linePos = FindMacro(cmdTemplate, "%r", "%R");
  const size_t blank = cmdTemplate.find(' ');
  const size_t programEnd = blank == npos ? cmdTemplate.size() : blank;

  EditorCommand command;
  command.program =
      ReplaceInProgram(cmdTemplate.substr(0, programEnd), filePos, safeFile, linePos, lineText);
  SplitArguments(cmdTemplate, programEnd, filePos, safeFile, linePos, lineText, command.arguments);
  if (filePos == npos && !safeFile.empty()) command.arguments.push_back(safeFile);
  if (command.program.empty()) command.arguments.clear();
  return command;
}

EntryTag ParseEntryTag(std::string_view entry) {
  constexpr size_t kNumberWidth = 7;  // the tag's number is right-aligned in seven places
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t close = entry.find(") "); close != npos; close = entry.find(") ", close + 1)) {
    const size_t open = entry.rfind('(', close);
    if (open == npos || close - open - 1 < kNumberWidth) continue;
    size_t digits = open + 1;
    while (digits < close && entry[digits] == ' ') ++digits;
    size_t end = digits;
    while (end < close && isDigit(entry[end])) ++end;
    if (digits < close && end == close) {
      return EntryTag{std::string(entry.substr(0, open)),
                      std::string(entry.substr(digits, close - digits))};
    }
  }
  return {};
}

HandOffWay ChooseHandOffWay(int drawText, bool tagForm, int callEditor) {
  return drawText != 1 && tagForm && callEditor != 1 ? HandOffWay::kTag : HandOffWay::kResultFile;
}

std::string ResultFileLine(size_t index, int drawText) {
  return drawText == 1 ? "1" : std::to_string(index + 1);
}

EditorCommand EditorCommandForEntry(CNarudicApp& app, CNarudicDoc& doc, size_t index,
                                    const std::function<void()>& saveModified) {
  const int drawText = app.GetProfileInt(section::kOptions, "DrawText", 0);
  const int callEditor = app.GetProfileInt(section::kOptions, "CallEditor", 0);
  const std::string cmdTemplate = NativePath(app.GetProfileString("Editor", "CmdLine", ""));

  if (ChooseHandOffWay(drawText, doc.m_tagForm, callEditor) == HandOffWay::kTag) {
    if (index >= doc.Results().GetCount() || doc.Results().GetAt(index).empty()) return {};
    const EntryTag tag = ParseEntryTag(doc.Results().GetAt(index));
    return BuildEditorCommand(cmdTemplate, NativePath(tag.fileName), tag.lineText);
  }
  saveModified();
  const std::string& path = doc.GetPathName();
  if (path.empty()) return {};
  return BuildEditorCommand(cmdTemplate, path, ResultFileLine(index, drawText));
}
