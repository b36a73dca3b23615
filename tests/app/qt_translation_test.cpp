// Qt's own Japanese texts load, so the standard dialogs speak as the program does.
#include <QApplication>
#include <QTest>

#include "app/qt_translation.h"

class QtTranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void StandardDialogsSpeakJapanese();
};

void QtTranslationTest::StandardDialogsSpeakJapanese() {
  QVERIFY2(InstallJapaneseQtTexts(),
           "Qt's Japanese texts (qt6-translations-l10n) are not installed");
  // Texts of the file, colour and print dialogs.
  for (const auto& [context, english] :
       {std::pair{"QFileDialog", "Look in:"}, std::pair{"QColorDialog", "&Basic colors"},
        std::pair{"QPrintDialog", "Print"}}) {
    QVERIFY2(QCoreApplication::translate(context, english) != QLatin1String(english), english);
  }
}

QTEST_MAIN(QtTranslationTest)
#include "qt_translation_test.moc"
