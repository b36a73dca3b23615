// The editor hand-off's command lines, tags and choice of way.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/editor_command.h"
#include "engine/settings_names.h"
#include "support/engine_fixture.h"

namespace {

using Args = std::vector<std::string>;

TEST(EditorCommandTest, TemplatesGiveProgramAndArguments) {
  struct Case {
    const char* cmdTemplate;
    const char* file;
    const char* line;
    const char* program;
    Args arguments;
  };
  const Case cases[] = {
      {"EDIT.EXE %F /L%R", "C:\\DIC\\A.TXT", "345", "EDIT.EXE", {"C:\\DIC\\A.TXT", "/L345"}},
      // No file macro: the file name follows as one more argument, no line.
      {"EDIT.EXE", "/d/A.TXT", "12", "EDIT.EXE", {"/d/A.TXT"}},
      {"EDIT.EXE -n", "/d/A.TXT", "12", "EDIT.EXE", {"-n", "/d/A.TXT"}},
      // Both spellings: only the lower-case one is replaced, the other stays.
      {"EDIT.EXE %f %F", "/d/A.TXT", "3", "EDIT.EXE", {"/d/A.TXT", "%F"}},
      {"ed +%r %R %F", "/d/A.TXT", "3", "ed", {"+3", "%R", "/d/A.TXT"}},
      // Only the first occurrence is replaced.
      {"ed %F %F +%R +%R", "/a", "7", "ed", {"/a", "%F", "+7", "+%R"}},
      // Macros inside a longer argument, and quotes that group and are dropped.
      {"ed --file=%F \"--title=result %R\"", "/a", "7", "ed", {"--file=/a", "--title=result 7"}},
      {"ed a\"b c\"d \"\"", "/a", "1", "ed", {"ab cd", "", "/a"}},
      // Extra blanks separate nothing.
      {"ed   %F    +%R  ", "/a", "2", "ed", {"/a", "+2"}},
      // Empty file and line (an entry without a tag): the macros leave no argument.
      {"EDIT.EXE %F /L%R", "", "", "EDIT.EXE", {"/L"}},
      {"EDIT.EXE", "", "", "EDIT.EXE", {}},
      {"EDIT.EXE \"%F\"", "", "", "EDIT.EXE", {""}},
      // Nothing to start: empty template, or a blank before the program.
      {"", "/a", "1", "", {}},
      {" EDIT.EXE %F", "/a", "1", "", {}},
  };
  for (const Case& c : cases) {
    const EditorCommand command = BuildEditorCommand(c.cmdTemplate, c.file, c.line);
    EXPECT_EQ(command.program, c.program) << c.cmdTemplate;
    EXPECT_EQ(command.arguments, c.arguments) << c.cmdTemplate;
  }
}

TEST(EditorCommandTest, FileNamesStayOnePlainArgument) {
  const char* const files[] = {
      "/home/me/my dics/A B.TXT",  "/d/it's \"quoted\".TXT", "/d/a;rm -rf ~;.TXT",
      "/d/$(touch pwned)`id`.TXT", "/d/%R and %F.TXT",       "/d/x|y&z>w<v.TXT",
  };
  for (const char* file : files) {
    EXPECT_EQ(BuildEditorCommand("ed %F +%R", file, "9").arguments, (Args{file, "+9"})) << file;
    EXPECT_EQ(BuildEditorCommand("ed", file, "9").arguments, (Args{file})) << file;
  }
  // A name that could be read as an option or as a command ("+cmd" in vi-like
  // editors) goes as ./name; any other name, absolute or not, goes unchanged.
  const std::pair<const char*, const char*> optionLike[] = {
      {"-rf A.TXT", "./-rf A.TXT"},
      {"--help", "./--help"},
      {"+!touch PWNED", "./+!touch PWNED"},
      {"+42", "./+42"},
      {"a+b.TXT", "a+b.TXT"},
      {"dic/-x.TXT", "dic/-x.TXT"},
      {"/-x.TXT", "/-x.TXT"},
      {"./+x.TXT", "./+x.TXT"},
  };
  for (const auto& [file, passed] : optionLike) {
    EXPECT_EQ(BuildEditorCommand("ed %F", file, "1").arguments, (Args{passed})) << file;
    EXPECT_EQ(BuildEditorCommand("ed", file, "1").arguments, (Args{passed})) << file;
  }
}

TEST(EditorCommandTest, MacrosInTheProgramPartAreReplacedToo) {
  const EditorCommand command = BuildEditorCommand("%F", "/d/A.TXT", "1");
  EXPECT_EQ(command.program, "/d/A.TXT");
  EXPECT_TRUE(command.arguments.empty());
}

TEST(EditorCommandTest, CodePage932TemplatesAndNamesSplitOnlyAtRealBlanks) {
  // "\x83\x47\x83\x66\x83\x42\x83\x5e" reads as エディタ; "\x8e\xab\x8f\x91" as 辞書.
  const std::string program = "\x83\x47\x83\x66\x83\x42\x83\x5e";
  const std::string file = "/d/\x8e\xab\x8f\x91 A.TXT";
  const EditorCommand command = BuildEditorCommand(program + " %F", file, "1");
  EXPECT_EQ(command.program, program);
  EXPECT_EQ(command.arguments, (Args{file}));
}

TEST(EditorCommandTest, TagsNameTheFileAndLine) {
  struct Case {
    const char* entry;
    const char* file;
    const char* line;
  };
  const Case cases[] = {
      {"C:\\DIC\\MAIN.TXT(     12) apple : \x82\xe8\x82\xf1\x82\xb2\r\n",  // りんご
       "C:\\DIC\\MAIN.TXT", "12"},
      {"/d/A.TXT(    345) text\r\n", "/d/A.TXT", "345"},
      {"/d/A.TXT(12345678) text\r\n", "/d/A.TXT", "12345678"},
      // A path with a ") " and a "(" of its own is still split at the tag.
      {"/home/me/dics (2020) old/A.TXT(      7) x (a) y\r\n", "/home/me/dics (2020) old/A.TXT",
       "7"},
      {"/d/v(1) x/A.TXT(      7) y\r\n", "/d/v(1) x/A.TXT", "7"},
      // No tag: both empty.
      {"apple : (fruit) red\r\n", "", ""},
      {"no parenthesis) here\r\n", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const EntryTag tag = ParseEntryTag(c.entry);
    EXPECT_EQ(tag.fileName, c.file) << c.entry;
    EXPECT_EQ(tag.lineText, c.line) << c.entry;
  }
}

TEST(EditorCommandTest, TheTagWayNeedsTextOutModeTagsAndNoResultFileChoice) {
  EXPECT_EQ(ChooseHandOffWay(0, true, 0), HandOffWay::kTag);
  EXPECT_EQ(ChooseHandOffWay(2, true, 5), HandOffWay::kTag);  // only 1 counts
  EXPECT_EQ(ChooseHandOffWay(1, true, 0), HandOffWay::kResultFile);
  EXPECT_EQ(ChooseHandOffWay(0, false, 0), HandOffWay::kResultFile);
  EXPECT_EQ(ChooseHandOffWay(0, true, 1), HandOffWay::kResultFile);
}

TEST(EditorCommandTest, ResultFileLineIsTheEntryNumberOrOneInDrawTextMode) {
  EXPECT_EQ(ResultFileLine(0, 0), "1");
  EXPECT_EQ(ResultFileLine(41, 0), "42");
  EXPECT_EQ(ResultFileLine(41, 1), "1");
}

class EditorHandOffTest : public ::testing::Test, public EngineFixture {
 protected:
  void SetUp() override {
    Set("Editor", "CmdLine", "EDIT.EXE %F /L%R");
    doc.m_tagForm = true;
    doc.Results().AddTail("C:\\DIC\\A.TXT(    345) apple\r\n");
    doc.Results().AddTail("/d/\x8e\xab\x8f\x91.TXT(      6) pear\r\n");  // /d/辞書.TXT
  }
  EditorCommand Click(size_t index) {
    return EditorCommandForEntry(app, doc, index, [this] { ++prompts; });
  }
  int prompts = 0;
};

TEST_F(EditorHandOffTest, TheTagWayOpensTheDictionaryFileAtTheHit) {
  const EditorCommand command = Click(0);
  EXPECT_EQ(command.program, "EDIT.EXE");
  EXPECT_EQ(command.arguments, (Args{"C:\\DIC\\A.TXT", "/L345"}));
  // The path goes out as the file system names it.
  EXPECT_EQ(Click(1).arguments, (Args{"/d/\u8f9e\u66f8.TXT", "/L6"}));
  EXPECT_EQ(prompts, 0);
  // Below the last entry, or on an empty one, nothing starts.
  EXPECT_TRUE(Click(2).program.empty());
  doc.Results().AddTail("");
  EXPECT_TRUE(Click(2).program.empty());
  // An entry without a tag starts the editor without a file or line.
  doc.Results().AddTail("plain\r\n");
  EXPECT_EQ(Click(3).arguments, (Args{"/L"}));
}

TEST_F(EditorHandOffTest, TheResultFileWayAsksToSaveThenOpensTheResultsAtTheEntrysLine) {
  Set(section::kOptions, "CallEditor", 1);
  EXPECT_TRUE(Click(0).program.empty());  // never saved: nothing after the prompt
  EXPECT_EQ(prompts, 1);
  doc.SetPathName("/home/me/my results.txt");
  EXPECT_EQ(Click(1).arguments, (Args{"/home/me/my results.txt", "/L2"}));
  EXPECT_EQ(Click(41).arguments, (Args{"/home/me/my results.txt", "/L42"}));  // beyond the end
  EXPECT_EQ(prompts, 3);
}

TEST_F(EditorHandOffTest, UntaggedResultsAndDrawTextModeTakeTheResultFileWay) {
  doc.SetPathName("/r.txt");
  doc.m_tagForm = false;
  EXPECT_EQ(Click(1).arguments, (Args{"/r.txt", "/L2"}));
  doc.m_tagForm = true;
  Set(section::kOptions, "DrawText", 1);  // wrapped rows: always line 1, never the tag
  EXPECT_EQ(Click(1).arguments, (Args{"/r.txt", "/L1"}));
  EXPECT_EQ(prompts, 2);
  Set("Editor", "CmdLine", "");
  EXPECT_TRUE(Click(1).program.empty());  // no editor set up
}

}  // namespace
