/*
 * Wraps a text browser with three buttons for moving through the help pages. The browser keeps the
 * history itself and its signals switch the back and forward buttons, so this class stores only
 * the path of the contents page.
 */
#include "app/help_window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/icons.h"

HelpWindow::HelpWindow(const QString& contentsPage, QWidget* parent)
    : QWidget(parent, Qt::Window), m_contents(contentsPage), m_browser(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("helpWindow"));
  setAttribute(Qt::WA_QuitOnClose, false);  // the program ends with its main window
  setWindowTitle(QStringLiteral("WordProbe ヘルプ"));
  setWindowIcon(ApplicationIcon());
  m_browser->setObjectName(QStringLiteral("helpBrowser"));
  m_browser->setOpenLinks(true);
  // Links to the outside are handed to the desktop's own handler, while local pages open in this
  // browser.
  m_browser->setOpenExternalLinks(true);

  auto* contents = new QPushButton(QStringLiteral("目次(&C)"), this);
  auto* back = new QPushButton(QStringLiteral("戻る(&B)"), this);
  auto* forward = new QPushButton(QStringLiteral("進む(&F)"), this);
  connect(contents, &QPushButton::clicked, this, &HelpWindow::ShowContents);
  connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
  connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  // The availability signals report changes only, so the buttons start out disabled to match the
  // empty history.
  back->setEnabled(false);
  forward->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(m_browser);
  resize(720, 600);
}

void HelpWindow::ShowContents() {
  // The source is set on each call, so a window left open on another page returns to the contents.
  m_browser->setSource(QUrl::fromLocalFile(m_contents));
  show();
  // show() alone does not bring forward a window that is already visible behind others.
  raise();
  activateWindow();
}
