// Dialog units and the template that builds dialogs from them.
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "dialogs/dialog_units.h"

class DialogUnitsTest : public QObject {
  Q_OBJECT

 private slots:
  void ConvertsWithRounding();
  void BaseUnitsComeFromTheFont();
  void TemplateSizesAndNamesEverything();
  void GroupBoxStaysBehindItsControls();
  void CentresOnTheScreen();
};

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height.
// With base 8 by 16, 13 units give 13 * 8 / 4 = 26 and 13 * 16 / 8 = 26. The negative row guards
// against rounding by adding a half and truncating.
void DialogUnitsTest::ConvertsWithRounding() {
  struct Case {
    int baseX, baseY, units, x, y;
  };
  const Case cases[] = {
      {8, 16, 4, 8, 8},    {8, 16, 13, 26, 26}, {7, 16, 5, 9, 10},  // 8.75 -> 9
      {7, 13, 2, 4, 3},                                             // 3.5 -> 4, 3.25 -> 3
      {7, 13, 4, 7, 7},                                             // 6.5 -> 7
      {7, 13, -2, -4, -3},                                          // halves away from zero
      {6, 12, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const DialogUnits units(c.baseX, c.baseY);
    QCOMPARE(units.X(c.units), c.x);
    QCOMPARE(units.Y(c.units), c.y);
  }
  const DialogUnits units(8, 16);
  // Position and extent convert alike, x and width by X, y and height by Y: 45 becomes 90, 5
  // becomes 10, 150 becomes 300.
  QCOMPARE(units.Rect(45, 5, 150, 13), QRect(90, 10, 300, 26));
  QCOMPARE(units.Size(289, 158), QSize(578, 316));
}

void DialogUnitsTest::BaseUnitsComeFromTheFont() {
  for (int points : {8, 10, 20}) {
    QFont font = DialogFont();
    font.setPointSize(points);
    const QFontMetrics metrics(font);
    const DialogUnits units(font);
    QCOMPARE(units.BaseY(), metrics.height());
    // Half the average letter width, rounded.
    const double average =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
    // BaseX is a whole number while the average is not, so a difference of up to one pixel is
    // accepted.
    QVERIFY2(std::abs(units.BaseX() - average) <= 1.0, qPrintable(QString::number(units.BaseX())));
  }
  QCOMPARE(DialogFont().pointSize(), 10);
  QFont big = DialogFont();
  big.setPointSize(20);
  QVERIFY(DialogUnits(big).BaseY() > DialogUnits(DialogFont()).BaseY());
}

// 14 points differ from DialogFont's own 10, so a template that ignored the font handed to it
// would fail here.
void DialogUnitsTest::TemplateSizesAndNamesEverything() {
  QDialog dialog;
  QFont font = DialogFont();
  font.setPointSize(14);
  DialogTemplate t(&dialog, QStringLiteral("見出し"), 100, 50, font);
  QPushButton* ok = t.DefaultButton(1, QStringLiteral("OK"), 10, 20, 30, 14);
  t.Label(DialogTemplate::kNoId, QStringLiteral("label"), 5, 5, 20, 8);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("見出し"));
  QCOMPARE(dialog.font(), font);
  QCOMPARE(t.Units().BaseY(), QFontMetrics(font).height());
  QCOMPARE(dialog.size(), t.Units().Size(100, 50));
  QCOMPARE(dialog.minimumSize(), dialog.maximumSize());  // the user cannot resize it
  QCOMPARE(ok->objectName(), QStringLiteral("1"));
  QCOMPARE(ok->geometry(), t.Units().Rect(10, 20, 30, 14));
  QVERIFY(ok->isDefault());
  // kNoId must not end up as an object name, or controls without a number could be found by it.
  QCOMPARE(dialog.findChild<QWidget*>("-1"), nullptr);
}

// One button is made before the group box and one after, both inside its frame. childAt returns
// the topmost child at a point, so a box stacked above the earlier button would be found in its
// place. The dialog is shown first because childAt passes over hidden children.
void DialogUnitsTest::GroupBoxStaysBehindItsControls() {
  QDialog dialog;
  DialogTemplate t(&dialog, QString(), 100, 100);
  QPushButton* before = t.Button(5, QStringLiteral("a"), 10, 10, 20, 14);
  t.GroupBox(QStringLiteral("group"), 5, 5, 90, 90);
  QPushButton* after = t.Button(6, QStringLiteral("b"), 10, 40, 20, 14);
  dialog.show();
  QCOMPARE(dialog.childAt(before->geometry().center()), before);
  QCOMPARE(dialog.childAt(after->geometry().center()), after);
}

// The screen's own corner is added, since a screen beside another does not start at 0, 0.
void DialogUnitsTest::CentresOnTheScreen() {
  QDialog dialog;
  DialogTemplate t(&dialog, QString(), 120, 60);
  CenterOnScreen(&dialog);
  const QRect screen = dialog.screen()->geometry();
  QCOMPARE(dialog.pos(), QPoint(screen.x() + (screen.width() - dialog.width()) / 2,
                                screen.y() + (screen.height() - dialog.height()) / 2));
}

QTEST_MAIN(DialogUnitsTest)
#include "dialog_units_test.moc"
