#include "app/qt_front_end.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStatusBar>
#include <algorithm>
#include <vector>

#include "engine/document.h"

namespace {

constexpr int kPumpIntervalMs = 10;
constexpr char kAcceleratorProperty[] = "wordprobeAccelerator";

// Room the window manager takes from a title bar for its icon and buttons.
constexpr int kTitleBarExtra = 160;

// A short message must not make a box so narrow that its caption is cut, and
// a line that fits the screen is not broken (the box would break every line
// wider than half the screen): a message's own line breaks say where its
// lines end.
void FitMessageBox(QMessageBox& box, const QString& text) {
  const QFontMetrics metrics(box.font());
  int widest = 0;
  for (const QString& line : text.split(u'\n'))
    widest = std::max(widest, metrics.horizontalAdvance(line));
  const QScreen* screen = box.screen();
  if (screen != nullptr && widest < screen->availableGeometry().width() * 3 / 4) {
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral("<p style=\"white-space:nowrap\">") +
                text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
                QStringLiteral("</p>"));
  }
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int caption = QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle());
    grid->addItem(new QSpacerItem(caption + kTitleBarExtra, 0, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

void AddOnce(std::vector<CDocument*>& documents, CDocument& doc) {
  if (std::find(documents.begin(), documents.end(), &doc) == documents.end()) {
    documents.push_back(&doc);
  }
}

void Remove(std::vector<CDocument*>& documents, CDocument& doc) {
  documents.erase(std::remove(documents.begin(), documents.end(), &doc), documents.end());
}

// Takes the documents one by one, so that one that goes away meanwhile (an
// update may run a view's code) is not visited.
template <typename Visit>
void VisitEach(std::vector<CDocument*>& documents, Visit visit) {
  while (!documents.empty()) {
    CDocument* doc = documents.front();
    documents.erase(documents.begin());
    visit(*doc);
  }
}

}  // namespace

QtFrontEnd::QtFrontEnd() {
  qApp->installEventFilter(this);
}

QtFrontEnd::~QtFrontEnd() {
  if (qApp) qApp->removeEventFilter(this);
}

void QtFrontEnd::Beep() {
  QApplication::beep();
}

MsgAnswer QtFrontEnd::MessageBox(std::string_view text, std::string_view caption,
                                 MsgButtons buttons) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(caption.data(), caption.size()),
                  QString::fromUtf8(text.data(), text.size()), QMessageBox::NoButton,
                  QApplication::activeWindow());
  struct Choice {
    QMessageBox::StandardButton button;
    const char* text;
    MsgAnswer answer;
  };
  static constexpr Choice kOk{QMessageBox::Ok, "OK", MsgAnswer::Ok};
  static constexpr Choice kCancel{QMessageBox::Cancel, "ｷｬﾝｾﾙ", MsgAnswer::Cancel};
  static constexpr Choice kYes{QMessageBox::Yes, "はい(&Y)", MsgAnswer::Yes};
  static constexpr Choice kNo{QMessageBox::No, "いいえ(&N)", MsgAnswer::No};
  std::vector<Choice> choices;
  switch (buttons) {
    case MsgButtons::Ok:
      choices = {kOk};
      break;
    case MsgButtons::OkCancel:
      choices = {kOk, kCancel};
      break;
    case MsgButtons::YesNo:
      choices = {kYes, kNo};
      break;
    case MsgButtons::YesNoCancel:
      choices = {kYes, kNo, kCancel};
      break;
  }
  for (const Choice& choice : choices) {
    box.addButton(choice.button)->setText(QString::fromUtf8(choice.text));
  }
  FitMessageBox(box, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  box.setDefaultButton(choices.front().button);
  // Escape, or closing the box, answers as its last button would: Cancel, No or OK.
  box.setEscapeButton(choices.back().button);
  box.exec();
  for (const Choice& choice : choices) {
    if (box.clickedButton() == box.button(choice.button)) return choice.answer;
  }
  return choices.back().answer;
}

void QtFrontEnd::PumpOneMessage() {
  if (m_sincePump.isValid() && !m_sincePump.hasExpired(kPumpIntervalMs)) return;
  ++m_pumping;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  --m_pumping;
  m_sincePump.start();
}

void QtFrontEnd::RequestViewUpdate(CDocument& doc) {
  AddOnce(m_staleDocuments, doc);
  PostUpdate();
}

void QtFrontEnd::RequestTitleUpdate(CDocument& doc) {
  AddOnce(m_staleTitles, doc);
  PostUpdate();
}

void QtFrontEnd::ForgetDocument(CDocument& doc) {
  Remove(m_staleDocuments, doc);
  Remove(m_staleTitles, doc);
}

void QtFrontEnd::PostUpdate() {
  if (m_updatePosted) return;
  m_updatePosted = true;
  QMetaObject::invokeMethod(this, &QtFrontEnd::UpdateStaleViews, Qt::QueuedConnection);
}

void QtFrontEnd::UpdateStaleViews() {
  m_updatePosted = false;
  VisitEach(m_staleDocuments, [](CDocument& doc) { doc.UpdateAllViews(); });
  VisitEach(m_staleTitles, [](CDocument& doc) { doc.NotifyTitleChanged(); });
}

void QtFrontEnd::ShowStatusText(std::string_view text) {
  const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* frame = qobject_cast<QMainWindow*>(widget);
    if (frame != nullptr && frame->isVisible()) {
      frame->statusBar()->showMessage(message);
      return;
    }
  }
}

void QtFrontEnd::MarkAccelerator(QAction* action) {
  action->setProperty(kAcceleratorProperty, true);
}

bool QtFrontEnd::eventFilter(QObject* watched, QEvent* event) {
  // Events taken by the pump do not pass through the accelerator table.
  if (m_pumping > 0 && event->type() == QEvent::Shortcut &&
      watched->property(kAcceleratorProperty).toBool()) {
    return true;
  }
  return QObject::eventFilter(watched, event);
}
