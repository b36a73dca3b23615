// wordprobe: the desktop program.
#include <QApplication>

#include "app/icons.h"
#include "app/narudic_application.h"
#include "app/qt_translation.h"

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("WordProbe"));
  QApplication::setDesktopFileName(QStringLiteral("wordprobe"));
  QApplication::setWindowIcon(ApplicationIcon());
  InstallJapaneseQtTexts();

  CNarudicApplication application;
  if (!application.InitInstance()) return 0;
  return QApplication::exec();
}
