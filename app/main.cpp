// wordprobe: the desktop program.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/icons.h"
#include "app/narudic_application.h"
#include "app/qt_translation.h"

int main(int argc, char** argv) {
  // Answered before any window system is needed, so they work in a terminal
  // without a display too.
  if (const std::optional<int> status = AnswerInfoOption(argc, argv, stdout)) return *status;
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("WordProbe"));
  QApplication::setDesktopFileName(QStringLiteral("wordprobe"));
  QApplication::setWindowIcon(ApplicationIcon());
  InstallJapaneseQtTexts();

  CNarudicApplication application;
  const std::optional<std::string> word = SearchWordArgument(argc, argv);
  if (!application.InitInstance()) {
    // A second start ends silently; with a word, the running copy searches it.
    if (word && application.AnotherCopyRuns()) application.HandWordToRunningCopy(*word);
    return 0;
  }
  if (word) {
    // Once the window stands, as if the word had been typed into the search dialog.
    QTimer::singleShot(0, &application,
                       [&application, word = *word] { application.SearchFor(word); });
  }
  return QApplication::exec();
}
