// The window of the help pages that ship with the program.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(const QString& contentsPage, QWidget* parent = nullptr);

  // Shows the contents page and brings the window forward.
  void ShowContents();
  QTextBrowser* Browser() const { return m_browser; }

 private:
  QString m_contents;
  QTextBrowser* m_browser;
};
