// The document template: makes results documents with their views and child
// windows, names them, saves them, and decides when a window may close.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

class CChildFrame;
class CMainFrame;
class CNarudicApp;
class CNarudicDoc;
class RecentFileList;

class CDocTemplate {
 public:
  CDocTemplate(CNarudicApp& app, RecentFileList& recentFiles);
  ~CDocTemplate();

  // The frame that shows the child windows; nullptr once it goes away.
  void SetMainFrame(CMainFrame* frame) { m_frame = frame; }

  const std::vector<std::unique_ptr<CNarudicDoc>>& Documents() const { return m_documents; }
  std::vector<CChildFrame*> FramesOf(const CNarudicDoc& doc) const;

  // File New: an empty document "Narudi<n>" with one window.
  CNarudicDoc* OpenNewDocument();
  // A results file from the recent-file list: an empty document titled with the
  // file's name (results files are never read back). A document already open
  // on the file is brought forward instead. nullptr when the file cannot be
  // opened; the message has then been shown. (The path is a copy: it may come
  // from the recent-file list, which this changes.)
  CNarudicDoc* OpenDocumentFile(std::string path);
  // Window New: one more window on a document.
  CChildFrame* CreateNewFrame(CNarudicDoc& doc);

  // Save (saveAs false: to the known path, asking for one only when there is
  // none) and Save As. False when nothing was written.
  bool SaveDocument(CNarudicDoc& doc, bool saveAs);
  // Writes the document to path; on failure says why and leaves the document
  // (and the old file) as they were.
  bool DoSave(CNarudicDoc& doc, std::string path);
  // Asks whether to save a modified document: false when the user cancelled or
  // the save failed, so that closing stops.
  bool SaveModified(CNarudicDoc& doc);
  bool SaveAllModified();

  bool CanCloseFrame(CChildFrame& frame);
  // Closes every window without asking (after SaveAllModified).
  void CloseAllDocuments();
  // A child window is gone: its document goes with its last window.
  void OnFrameDestroyed(CNarudicDoc& doc);

 private:
  CNarudicDoc* AddDocument(std::string title, std::string path);
  void NumberFrames(const CNarudicDoc& doc);
  QString AskSaveName(const CNarudicDoc& doc);

  CNarudicApp& m_app;
  RecentFileList& m_recentFiles;
  CMainFrame* m_frame = nullptr;
  std::vector<std::unique_ptr<CNarudicDoc>> m_documents;
  int m_untitledCount = 0;
};
