/*
 * Owns the results documents and drives their life from creation to the last closed window. New
 * and opened documents both pass through AddDocument, which stores the document, and
 * CreateNewFrame, which puts a view and a child window on it. The windows are not stored here:
 * FramesOf finds them in the main frame's MDI area on each call, so numbering and closing follow
 * what is really there. A document is dropped in OnFrameDestroyed, once no view is left on it.
 */
#include "app/doc_template.h"

#include <unistd.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <algorithm>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/recent_file_list.h"
#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "platform/text_file.h"
#include "view/narudic_view.h"

namespace {

constexpr char kBaseName[] = "Narudi";

std::string FileTitle(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

std::string Utf8(const QString& text) {
  return text.toStdString();
}

}  // namespace

CDocTemplate::CDocTemplate(CNarudicApp& app, RecentFileList& recentFiles)
    : m_app(app), m_recentFiles(recentFiles) {}

CDocTemplate::~CDocTemplate() = default;

std::vector<CChildFrame*> CDocTemplate::FramesOf(const CNarudicDoc& doc) const {
  std::vector<CChildFrame*> frames;
  if (m_frame == nullptr) return frames;
  // Creation order, unlike stacking order, does not change when a window is activated, so a window
  // keeps its number while the set of windows stays the same.
  for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList(QMdiArea::CreationOrder)) {
    auto* frame = qobject_cast<CChildFrame*>(window);
    if (frame != nullptr && frame->HasView() && &frame->Document() == &doc) {
      frames.push_back(frame);
    }
  }
  return frames;
}

CNarudicDoc* CDocTemplate::AddDocument(std::string title, std::string path) {
  auto doc = std::make_unique<CNarudicDoc>(m_app);
  doc->SetTitle(std::move(title));
  doc->SetPathName(std::move(path));
  doc->SetModifiedFlag(false);
  m_documents.push_back(std::move(doc));
  CNarudicDoc* added = m_documents.back().get();
  // The document must be in m_documents by now: adding the window makes the main frame choose its
  // menu bar by whether that list is empty.
  CreateNewFrame(*added);
  return added;
}

CNarudicDoc* CDocTemplate::OpenNewDocument() {
  // The counter only grows, so closing "Narudi1" does not free its name; the next new document is
  // "Narudi2".
  return AddDocument(kBaseName + std::to_string(++m_untitledCount), {});
}

CNarudicDoc* CDocTemplate::OpenDocumentFile(std::string path) {
  for (const auto& doc : m_documents) {
    // Paths are compared as plain text, so two spellings of one file count as two files.
    if (doc->GetPathName() == path && m_frame != nullptr) {
      const std::vector<CChildFrame*> frames = FramesOf(*doc);
      if (!frames.empty()) m_frame->MdiArea()->setActiveSubWindow(frames.front());
      return doc.get();
    }
  }
  // Without blocking: a named pipe in the list must not hang the program.
  std::string why;
  const int fd = OpenRegularNativeFile(path, &why);
  if (fd < 0) {
    m_app.Complain(Utf8(QStringLiteral("ファイル %1 を開けません。\n%2")
                            .arg(QDir::toNativeSeparators(QString::fromStdString(path)),
                                 QString::fromStdString(why))));
    return nullptr;
  }
  ::close(fd);  // loading reads nothing
  // Added only after the open has succeeded, so a path that fails here is not put into the list.
  m_recentFiles.Add(path);
  return AddDocument(FileTitle(path), path);
}

CChildFrame* CDocTemplate::CreateNewFrame(CNarudicDoc& doc) {
  if (m_frame == nullptr) return nullptr;
  auto* view = new CNarudicView(m_app, doc);
  view->SetSaveModified([this, &doc] { SaveModified(doc); });
  auto* frame = new CChildFrame(*this, view);
  m_frame->AddChildFrame(frame);
  // Numbering has to follow AddChildFrame, because FramesOf() sees only windows that are already
  // in the MDI area.
  NumberFrames(doc);
  return frame;
}

void CDocTemplate::NumberFrames(const CNarudicDoc& doc) {
  const std::vector<CChildFrame*> frames = FramesOf(doc);
  for (size_t i = 0; i < frames.size(); ++i) {
    // A second window turns the numbers 0 into 1 and 2; when one of the two closes, the other goes
    // back to 0.
    frames[i]->SetWindowNumber(frames.size() > 1 ? static_cast<int>(i + 1) : 0);
  }
}

QString CDocTemplate::AskSaveName(const CNarudicDoc& doc) {
  // No file type: no filter, no extension added; the proposal is the path or
  // the document title.
  const QString proposal = doc.GetPathName().empty() ? QString::fromStdString(doc.GetTitle())
                                                     : QString::fromStdString(doc.GetPathName());
  return QFileDialog::getSaveFileName(m_frame, QStringLiteral("名前を付けて保存"), proposal);
}

bool CDocTemplate::SaveDocument(CNarudicDoc& doc, bool saveAs) {
  std::string path = doc.GetPathName();
  if (saveAs || path.empty()) {
    const QString chosen = AskSaveName(doc);
    if (chosen.isEmpty()) return false;
    path = Utf8(chosen);
  }
  return DoSave(doc, path);
}

bool CDocTemplate::DoSave(CNarudicDoc& doc, std::string path) {
  std::string error;
  if (!doc.SaveResults(path, &error)) {
    m_app.Complain(Utf8(QStringLiteral("ファイル %1 に保存できませんでした。\n%2")
                            .arg(QString::fromStdString(path), QString::fromStdString(error))));
    return false;
  }
  // Path, title and flag change only after the write has succeeded, so a failed Save As keeps the
  // old name and the modified state.
  doc.SetPathName(path);
  doc.SetTitle(FileTitle(path));
  doc.SetModifiedFlag(false);
  m_recentFiles.Add(path);
  if (m_frame != nullptr) m_frame->UpdateCommandUi();
  return true;
}

bool CDocTemplate::SaveModified(CNarudicDoc& doc) {
  if (!doc.IsModified()) return true;
  const std::string question = doc.GetTitle() + " への変更を保存しますか?";
  switch (m_app.Ui().MessageBox(question, kAppTitle, MsgButtons::YesNoCancel)) {
    case MsgAnswer::Yes:
      return SaveDocument(doc, false);
    case MsgAnswer::No:
      // The document stays marked as modified after No; the caller is merely free to go on
      // closing.
      return true;
    default:
      return false;
  }
}

bool CDocTemplate::SaveAllModified() {
  // all_of stops at the first false, so after one Cancel no further document is asked about.
  return std::all_of(m_documents.begin(), m_documents.end(),
                     [this](const auto& doc) { return SaveModified(*doc); });
}

bool CDocTemplate::CanCloseFrame(CChildFrame& frame) {
  // A window whose view runs the search has that search on its call stack.
  if (frame.View().IsSearching()) return false;
  CNarudicDoc& doc = frame.Document();
  if (FramesOf(doc).size() > 1) return true;
  // The document closes with its last window: not while a search runs, and
  // not before the user has had the chance to save it.
  return doc.CanClose() && SaveModified(doc);
}

void CDocTemplate::CloseAllDocuments() {
  if (m_frame == nullptr) return;
  // Deleting a window sends no close event, so CanCloseFrame is not asked. The loop runs over a
  // returned list, which the destructors' calls to OnFrameDestroyed do not disturb.
  for (QMdiSubWindow* window : m_frame->MdiArea()->subWindowList()) delete window;
}

void CDocTemplate::OnFrameDestroyed(CNarudicDoc& doc) {
  // The frame deletes its view before calling here, so an empty list means that this was the last
  // window; doc is dangling after the erase.
  if (doc.Views().empty()) {
    m_documents.erase(std::remove_if(m_documents.begin(), m_documents.end(),
                                     [&](const auto& held) { return held.get() == &doc; }),
                      m_documents.end());
  } else {
    NumberFrames(doc);
  }
  // Null while the main frame itself is being destroyed, when its child windows still report here.
  if (m_frame != nullptr) m_frame->OnDocumentsChanged();
}
