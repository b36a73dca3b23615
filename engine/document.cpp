/*
 * Passes title and content changes on to the attached views, which are not owned: a view must be
 * removed before it is destroyed.
 */
#include "engine/document.h"

#include <algorithm>

void CDocument::SetTitle(std::string title) {
  m_title = std::move(title);
  NotifyTitleChanged();
}

void CDocument::NotifyTitleChanged() {
  // Walks the live list, so OnTitleChanged must not add or remove views.
  for (CView* view : m_views) view->OnTitleChanged(*this);
}

void CDocument::AddView(CView* view) {
  if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CDocument::RemoveView(CView* view) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CDocument::UpdateAllViews() {
  // A view may detach itself while it updates, so walk a copy.
  const std::vector<CView*> views = m_views;
  for (CView* view : views) view->OnUpdate(*this);
}
