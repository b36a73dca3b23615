// Dictionary files dropped on the main window: what they are registered as, and
// the choice the window offers.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/dropped_files.h"
#include "app/main_frame.h"
#include "dialog_fixture.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "support/app_fixture.h"

class DroppedFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void FolderAndPatternOfTheFiles();
  void RefusedDrops();
  void DropRegistersAnEmptySlot();
  void DropSearchesJustTheseFilesOnce();
};

// Checks how a set of paths becomes one folder and one file name pattern.
void DroppedFilesTest::FolderAndPatternOfTheFiles() {
  TempDir dir;
  const std::string a = dir.Write("NARU5A.TXT", "a : b\r\n");
  const std::string b = dir.Write("NARU5B.TXT", "c : d\r\n");
  const std::string other = dir.Write("x.dic", "e : f\r\n");
  struct Case {
    std::vector<std::string> paths;
    std::string pattern;
  };
  // One file keeps its full name. NARU5A.TXT and NARU5B.TXT share the beginning NARU5, which gives
  // NARU5*. Adding x.dic leaves no common beginning, so only * remains.
  const Case cases[] = {
      {{a}, "NARU5A.TXT"},
      {{a, b}, "NARU5*"},
      {{a, b, other}, "*"},
      {{a, dir.Path()}, "NARU5A.TXT"},  // the folder itself is passed over
  };
  for (const Case& c : cases) {
    std::string message;
    const std::optional<DroppedFiles> dropped = DescribeDroppedFiles(c.paths, &message);
    // Prints the refusal text if a case that should be accepted is turned down.
    QVERIFY2(dropped.has_value(), message.c_str());
    QCOMPARE(dropped->dirText, dir.Path());
    QCOMPARE(dropped->pattern, c.pattern);
  }
}

// Four drops that cannot be described by one folder and one pattern: files from two folders, a
// name that code page 932 cannot hold, a folder by itself, and a path that does not exist. Each
// must also give a reason.
void DroppedFilesTest::RefusedDrops() {
  TempDir dir;
  const std::string a = dir.Write("a.dic", "a\r\n");
  const std::string b = dir.Write("sub/b.dic", "b\r\n");
  const std::string hangul = dir.Write("\xea\xb0\x80.dic", "c\r\n");  // 가: no code page 932 form
  for (const std::vector<std::string>& paths :
       {std::vector<std::string>{a, b}, {hangul}, {dir.Path()}, {dir.Path() + "missing"}}) {
    std::string message;
    QVERIFY(!DescribeDroppedFiles(paths, &message).has_value());
    QVERIFY(!message.empty());
  }
}

void DroppedFilesTest::DropRegistersAnEmptySlot() {
  AppFixture fixture;
  const std::string file = fixture.dir.Write("dict/NARU5.DIC", "cat : neko\r\n");
  QVERIFY(fixture.Start());
  QStringList offered;
  // Must be in place before OnFilesDropped(), which does not return until its dialog is closed.
  ModalWatch watch([&](QWidget* modal) {
    auto* input = qobject_cast<QInputDialog*>(modal);
    if (input == nullptr) qFatal("no choice offered");
    offered = input->comboBoxItems();
    input->setTextValue(offered.at(1));  // the first empty slot: the main dictionary
    input->accept();
  });
  fixture.Frame().OnFilesDropped({file});
  QVERIFY(watch.Fired());
  QCOMPARE(offered.size(), 11);  // search once, or one of the ten empty slots
  // The path is split for storing: the folder keeps its trailing slash in Dir, and the bare name
  // goes to Filename.
  QCOMPARE(fixture.App().GetProfileString(kSlotMain, "Dir"), fixture.dir.Path() + "dict/");
  QCOMPARE(fixture.App().GetProfileString(kSlotMain, "Filename"), std::string("NARU5.DIC"));
}

// The two files translate cat differently, neko in the dropped one and byoo in the registered one,
// so the result shows which of them was searched.
void DroppedFilesTest::DropSearchesJustTheseFilesOnce() {
  AppFixture fixture;
  const std::string dropped = fixture.dir.Write("drop/a.dic", "cat : neko\r\n");
  fixture.dir.Write("dict/NARU5.DIC", "cat : byoo\r\n");  // the registered dictionary
  fixture.Set(kSlotMain, "Dir", fixture.dir.Path() + "dict/");
  fixture.Set(kSlotMain, "Filename", "NARU5.DIC");
  QVERIFY(fixture.Start());
  // Answers the two dialogs as they come: search once, then the keyword.
  QTimer answers;
  // OnFilesDropped() blocks in one dialog after the other, so a timer that keeps firing inside
  // their event loops has to answer them.
  connect(&answers, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* input = qobject_cast<QInputDialog*>(modal)) {
      input->setTextValue(input->comboBoxItems().at(0));
      input->accept();
    } else if (modal != nullptr && modal->objectName() != "done") {
      // Marks the dialog as answered, so that a later timer tick does not fill it in and click
      // again while it is still open.
      modal->setObjectName("done");
      Control<QLineEdit>(modal, 101)->setText(QStringLiteral("cat"));
      Control<QPushButton>(modal, 1)->click();
    }
  });
  answers.start(10);
  fixture.Frame().OnFilesDropped({dropped});
  answers.stop();
  const CResultList& results = fixture.ActiveDocument().Results();
  // A single neko line means that the registered dictionary was left out, not merely searched as
  // well.
  QCOMPARE(results.GetCount(), size_t{1});
  QCOMPARE(results.GetAt(0), std::string("cat : neko\r\n"));
  QVERIFY(!fixture.ActiveDocument().m_explicitFiles.has_value());  // only this once
}

QTEST_MAIN(DroppedFilesTest)
#include "dropped_files_test.moc"
