// The results view's commands that open the options, editor, word-group and
// edit-options dialogs, as the menus trigger them.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include "common/commands.h"
#include "app/main_frame.h"
#include "dialog_actions.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "support/app_fixture.h"
#include "view/narudic_view.h"

namespace {

// Triggers a command's menu item and ends the dialog it opens with a button;
// the dialog's caption, or "" when none opened.
QString OpenAndEnd(AppFixture& fixture, int command, int button) {
  QString caption;
  // The watch has to exist before the trigger: a modal dialog holds trigger() in its own event
  // loop, and only the timer running there can press the button.
  ModalWatch watch([&](QWidget* dialog) {
    caption = dialog->windowTitle();
    Click(dialog, button);
  });
  fixture.Frame().Action(command)->trigger();
  return watch.Fired() ? caption : QString();
}

}  // namespace

class ViewDialogCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void EachCommandOpensItsDialog();
  void OptionsOkRedrawsInTheChosenMode();
};

void ViewDialogCommandsTest::EachCommandOpensItsDialog() {
  AppFixture fixture;
  QVERIFY(fixture.Start());
  fixture.Frame().UpdateCommandUi();
  const std::pair<int, const char*> commands[] = {
      {cmd::kOptions, "オプション設定"},
      {cmd::kEditor, "エディタ指定"},
      {cmd::kWordGroups, "単語グループ編集"},
      {cmd::kEditOptions, "編集オプション指定"},
  };
  // Button 2 cancels, so no round leaves changed settings for the next one.
  for (const auto& [command, caption] : commands) {
    QVERIFY(fixture.Frame().Action(command)->isEnabled());
    QCOMPARE(OpenAndEnd(fixture, command, 2), QString::fromUtf8(caption));
  }
  QCOMPARE(OpenAndEnd(fixture, cmd::kEditOptions, 1), QStringLiteral("編集オプション指定"));
  // The default of -1 tells a stored 0 from a key that was never written.
  QCOMPARE(fixture.App().GetProfileInt(section::kOptions, "CallEditor", -1), 0);
}

void ViewDialogCommandsTest::OptionsOkRedrawsInTheChosenMode() {
  AppFixture fixture;
  fixture.Set(section::kOptions, "Column", "30");
  QVERIFY(fixture.Start());
  fixture.Frame().MdiArea()->currentSubWindow()->showMaximized();
  // Lets the maximized size take effect before the first grab; a later resize would make the
  // images differ for the wrong reason.
  QApplication::processEvents();
  CNarudicView& view = fixture.ActiveView();
  // About 85 characters, so at 30 columns the entry needs at least three rows once wrapped, which
  // makes the two modes look different.
  AddEntries(fixture.ActiveDocument(), {"a long entry that the DrawText mode wraps at thirty "
                                        "columns into several rows of text\r\n"});
  const QImage before = view.viewport()->grab().toImage();
  // Cancel changes nothing, even with the box ticked.
  ModalWatch cancel([](QWidget* dialog) {
    Click(dialog, 163);
    Click(dialog, 2);
  });
  fixture.Frame().Action(cmd::kOptions)->trigger();
  QVERIFY(cancel.Fired());
  QCOMPARE(view.viewport()->grab().toImage(), before);

  // The first watch is still alive here, but its timer stopped when it fired, so it leaves this
  // dialog alone. The click on 163 toggles the box: had Cancel kept the earlier tick, this click
  // would clear it and the stored value would not be 1.
  ModalWatch ok([](QWidget* dialog) {
    Click(dialog, 163);
    Click(dialog, 1);
  });
  fixture.Frame().Action(cmd::kOptions)->trigger();
  QVERIFY(ok.Fired());
  QCOMPARE(fixture.App().GetProfileInt(section::kOptions, "DrawText", -1), 1);
  // Compared with the image taken before either dialog, so OK alone must have caused the repaint
  // in the new mode.
  QVERIFY(view.viewport()->grab().toImage() != before);  // wrapped now
}

QTEST_MAIN(ViewDialogCommandsTest)
#include "view_dialog_commands_test.moc"
