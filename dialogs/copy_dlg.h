// The copy dialog (resource 113): the results as plain text, all of them or
// a part the user selects passed to the clipboard, and for more than the
// clipboard path carries, the way to save them to a file.
#pragma once

#include <QDialog>
#include <QFont>
#include <functional>

class CNarudicApp;
class CNarudicDoc;
class QLabel;
class QPlainTextEdit;

class CCopyDlg : public QDialog {
  Q_OBJECT

 public:
  // saveModified is the document's save-modified prompt, offered by "ﾌｧｲﾙに";
  // the text shows in the results view's font, so tagged columns line up.
  CCopyDlg(CNarudicApp& app, CNarudicDoc& doc, std::function<void()> saveModified,
           const QFont& textFont, QWidget* parent = nullptr);

 private:
  void CopyAll();   // "すべてｺﾋﾟｰ" (1)
  void CopyPart();  // "一部ｺﾋﾟｰ" (189)
  void ToFile();    // "ﾌｧｲﾙに" (190)
  void PutOnClipboard();

  CNarudicApp& m_app;
  CNarudicDoc& m_doc;
  std::function<void()> m_saveModified;
  QPlainTextEdit* m_text;
  QLabel* m_notice;
};

// The Copy command (57634) of a results view.
void RunCopyDialog(QWidget* parent, CNarudicApp& app, CNarudicDoc& doc,
                   std::function<void()> saveModified, const QFont& textFont);
