// wordprobe: the desktop program.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/icons.h"
#include "app/narudic_application.h"

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("WordProbe"));
  QApplication::setDesktopFileName(QStringLiteral("wordprobe"));
  QApplication::setWindowIcon(ApplicationIcon());
  // The program speaks Japanese, and so should the standard dialogs it opens.
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTexts);
  }

  CNarudicApplication application;
  if (!application.InitInstance()) return 0;
  return QApplication::exec();
}
