/*
 * Binds one view to its MDI window and leaves the decisions about closing to the template:
 * closeEvent asks it first, and the destructor reports to it last.
 */
#include "app/child_frame.h"

#include <QCloseEvent>
#include <utility>

#include "app/doc_template.h"
#include "app/icons.h"
#include "engine/narudic_doc.h"
#include "view/narudic_view.h"

CChildFrame::CChildFrame(CDocTemplate& docTemplate, CNarudicView* view)
    : m_template(docTemplate), m_doc(view->GetDocument()), m_view(view) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(ApplicationIcon());
  setWidget(view);
  connect(view, &CNarudicView::TitleChanged, this, &CChildFrame::UpdateTitle);
  UpdateTitle();
}

CChildFrame::~CChildFrame() {
  // The view leaves its document before the document may go with its last window.
  delete std::exchange(m_view, nullptr);
  // HasView() is already false here, so FramesOf() leaves this frame out when the template
  // renumbers the windows that remain.
  m_template.OnFrameDestroyed(m_doc);
}

void CChildFrame::SetWindowNumber(int number) {
  m_number = number;
  UpdateTitle();
}

void CChildFrame::UpdateTitle() {
  QString title = QString::fromStdString(Document().GetTitle());
  if (m_number > 0) title += u':' + QString::number(m_number);
  setWindowTitle(title);
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  // An ignored event keeps the window open, so nothing is destroyed after a refusal.
  if (!m_template.CanCloseFrame(*this)) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}
