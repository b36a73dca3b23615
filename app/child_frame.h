// The window of one results view inside the main frame.
#pragma once

#include <QMdiSubWindow>

class CDocTemplate;
class CNarudicDoc;
class CNarudicView;

class CChildFrame : public QMdiSubWindow {
  Q_OBJECT

 public:
  CChildFrame(CDocTemplate& docTemplate, CNarudicView* view);
  ~CChildFrame() override;

  CNarudicView& View() const { return *m_view; }
  CNarudicDoc& Document() const { return m_doc; }
  // False once the window is being destroyed (its view is gone).
  bool HasView() const { return m_view != nullptr; }

  // The view's number among the windows of its document, shown after the
  // document title ("Narudi1:2"); 0 while it is the document's only window.
  void SetWindowNumber(int number);
  void UpdateTitle();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CDocTemplate& m_template;
  CNarudicDoc& m_doc;
  CNarudicView* m_view;
  int m_number = 0;
};
