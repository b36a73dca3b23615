// A small document base: title, modified flag, path and the attached views.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CDocument;

class CView {
 public:
  virtual ~CView() = default;
  // The document's contents changed: recompute extents and repaint.
  virtual void OnUpdate(CDocument& doc) = 0;
  // The document's title changed.
  virtual void OnTitleChanged(CDocument& /*doc*/) {}
};

class CDocument {
 public:
  virtual ~CDocument() = default;

  // Titles are UTF-8 display texts. SetTitle tells the views at once.
  const std::string& GetTitle() const { return m_title; }
  void SetTitle(std::string title);
  // Long work that changes the title often (once for every file a search
  // scans) stores it here and asks the front end to tell the views
  // (FrontEnd::RequestTitleUpdate), which may gather the changes of one turn
  // of its event loop into one.
  void StoreTitle(std::string title) { m_title = std::move(title); }
  void NotifyTitleChanged();

  bool IsModified() const { return m_modified; }
  void SetModifiedFlag(bool modified = true) { m_modified = modified; }

  // Path of the file the document was last saved to (UTF-8), empty when none.
  const std::string& GetPathName() const { return m_pathName; }
  void SetPathName(std::string path) { m_pathName = std::move(path); }

  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& Views() const { return m_views; }
  void UpdateAllViews();

 private:
  std::string m_title;
  std::string m_pathName;
  bool m_modified = false;
  std::vector<CView*> m_views;
};
