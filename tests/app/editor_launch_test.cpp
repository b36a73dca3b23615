// The left double click's hand-off: the entry under the click, and a real
// start of a small script standing in for the editor.
#include <sys/stat.h>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <thread>

#include "dialog_fixture.h"
#include "engine/narudic_doc.h"
#include "support/argument_recorder.h"
#include "view/editor_launch.h"

namespace {

// Turns the recorded UTF-8 arguments into QStrings, which Qt Test prints readably when a
// comparison fails.
QStringList Q(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list << QString::fromStdString(line);
  return list;
}

}  // namespace

class EditorLaunchTest : public QObject {
  Q_OBJECT

 private slots:
  void ClicksMapToEntriesAsRowsAreDrawn();
  void TheTagWayStartsTheEditorOnTheHitsFileAndLine();
  void TheResultFileWayAsksToSaveFirst();
  void NamesThatEditorsReadAsOptionsOrCommandsGoAsRelativePaths();
};

void EditorLaunchTest::ClicksMapToEntriesAsRowsAreDrawn() {
  struct Case {
    int y, scrollY, lineHeight;
    std::optional<size_t> index;
  };
  // The index is the click plus the scroll offset, divided by the line height and rounded down:
  // (35 + 10) / 15 = 3 and (5 + 30000) / 15 = 2000. A line height of 0 must give no index and not
  // a division by zero, and a click above the first row gives none either.
  const Case cases[] = {
      {0, 0, 15, 0},
      {14, 0, 15, 0},
      {15, 0, 15, 1},
      {35, 10, 15, 3},
      {5, 30000, 15, 2000},
      {10, 0, 0, std::nullopt},  // before any paint
      {-20, 0, 15, std::nullopt},
  };
  for (const Case& c : cases) QCOMPARE(EntryIndexAt(c.y, c.scrollY, c.lineHeight), c.index);
}

void EditorLaunchTest::TheTagWayStartsTheEditorOnTheHitsFileAndLine() {
  DialogFixture f;
  CNarudicDoc doc(f.app);
  const std::string script = WriteArgumentRecorder(f.dir, "editor");
  f.profile.WriteString("Editor", "CmdLine", script + " --line=%R %F");
  doc.m_tagForm = true;
  // A path with blanks, a ';', a command substitution and 辞書 in code page 932.
  const std::string path =
      f.dir.Path() + "my dics/a;b $(touch " + f.dir.Path() + "pwned) \x8e\xab\x8f\x91.TXT";
  // Three filler rows put the tagged entry at index 3, where the click below lands: (35 + 10) / 15
  // = 3.
  for (int i = 0; i < 3; ++i) doc.Results().AddTail("row\r\n");
  doc.Results().AddTail(path + "(     42) apple\r\n");
  int prompts = 0;
  LaunchEditor(f.app, doc, QPoint(5, 35), QPoint(0, 10), 15, [&] { ++prompts; });
  const QString nativePath = QString::fromStdString(f.dir.Path()) + "my dics/a;b $(touch " +
                             QString::fromStdString(f.dir.Path()) + "pwned) 辞書.TXT";
  // The editor runs as a process of its own, so its record has to be waited for. The path must
  // arrive as one argument despite its blanks, and in UTF-8 although the entry holds code page
  // 932.
  QCOMPARE(Q(WaitForRecord(f.dir, "args")), (QStringList{"--line=42", nativePath}));
  // This file would exist if a shell had interpreted the command substitution in the name.
  QVERIFY(!std::filesystem::exists(f.dir.Path() + "pwned"));
  QCOMPARE(prompts, 0);
  QVERIFY(f.ui.messages.empty());
}

// With CallEditor at 1 the editor gets the results document itself, and %R is the row clicked,
// counted from 1.
void EditorLaunchTest::TheResultFileWayAsksToSaveFirst() {
  DialogFixture f;
  CNarudicDoc doc(f.app);
  const std::string script = WriteArgumentRecorder(f.dir, "editor");
  f.profile.WriteString("Editor", "CmdLine", script + " +%R");
  f.profile.WriteInt("Options", "CallEditor", 1);
  doc.Results().AddTail("apple\r\n");
  doc.Results().AddTail("pear\r\n");
  // The prompt saves the results (as Yes would); the editor opens the new file.
  const std::string saved = f.dir.Path() + "saved results.txt";
  // The document has no path until the callback sets one, so the path must be read after the
  // callback returns. The click is at 20 / 15 = 1, the second row, hence +2. The command line has
  // no %F, yet the file name still follows as a last argument.
  LaunchEditor(f.app, doc, QPoint(0, 20), QPoint(0, 0), 15, [&] { doc.SetPathName(saved); });
  QCOMPARE(Q(WaitForRecord(f.dir, "args")), (QStringList{"+2", QString::fromStdString(saved)}));
}

void EditorLaunchTest::NamesThatEditorsReadAsOptionsOrCommandsGoAsRelativePaths() {
  DialogFixture f;
  CNarudicDoc doc(f.app);
  const std::string script = WriteArgumentRecorder(f.dir, "editor");
  f.profile.WriteString("Editor", "CmdLine", script + " %F");
  doc.m_tagForm = true;
  // vim runs "+cmd" as a command and reads "-..." as an option.
  const char* const names[] = {"+!touch pwned", "-c!touch pwned", "--cmd=q"};
  for (const char* name : names) {
    // Removes the record of the pass before, which would otherwise be taken for this one's.
    std::filesystem::remove(f.dir.Path() + "args");
    // Leaves the new entry as the only one, at index 0, where the click lands.
    doc.Results().Reset();
    doc.Results().AddTail(std::string(name) + "(      1) apple\r\n");
    LaunchEditor(f.app, doc, QPoint(0, 0), QPoint(0, 0), 15, [] {});
    // With ./ in front, the argument no longer begins with + or -, yet it names the same file.
    QCOMPARE(Q(WaitForRecord(f.dir, "args")), QStringList{QStringLiteral("./") + name});
  }
}

QTEST_MAIN(EditorLaunchTest)
#include "editor_launch_test.moc"
