// The results view: one document's result list as text, one entry per row, in
// a scrolling window. It owns nothing but its drawing state and reads the list
// at every paint, drawing only the rows in sight, so a list of a million
// entries scrolls as smoothly as one of ten.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/color_setting.h"
#include "common/file_identity.h"
#include "common/font_setting.h"
#include "engine/document.h"

class CNarudicApp;
class CNarudicDoc;
class QPainter;

// "Options" / "MarkKeywords": 1 (the default) draws the search's keywords in
// the highlight colours, as ESC-marked text is drawn.
inline constexpr std::string_view kMarkKeywordsKey = "MarkKeywords";

class CNarudicView : public QAbstractScrollArea, public CView {
  Q_OBJECT

 public:
  CNarudicView(CNarudicApp& app, CNarudicDoc& doc, QWidget* parent = nullptr);
  ~CNarudicView() override;

  CNarudicDoc& GetDocument() const { return m_doc; }
  // The document's save-modified prompt, which the copy dialog and the editor
  // hand-off offer.
  void SetSaveModified(std::function<void()> saveModified) {
    m_saveModified = std::move(saveModified);
  }

  // CView
  void OnUpdate(CDocument& doc) override;
  void OnTitleChanged(CDocument& doc) override;

  // The view's commands (numbers of app/commands.h) and their availability.
  bool HandlesCommand(int command) const;
  bool IsCommandEnabled(int command) const;
  void OnCommand(int command);

  // What the Search command does after the search dialog's OK: runs the
  // search, painting in TextOut mode meanwhile, then re-reads the drawing mode.
  void Search();
  bool IsSearching() const { return m_searching; }

  // Drawing state, as the last paint or update left it.
  int LineHeight() const { return m_lineHeight; }
  int CharWidth() const { return m_charWidth; }
  const QFont& TextFont() const { return m_font; }
  // The size of the document being scrolled over, in pixels.
  QSize TotalSize() const { return m_totalSize; }
  QPoint ScrollPosition() const;
  void ScrollTo(QPoint position);

  // The entry and byte under a point of the viewport, as the rows are drawn.
  struct Hit {
    size_t entry;
    size_t byte;
  };
  std::optional<Hit> HitTest(QPoint viewportPos);

  // Whether a right press at a global position and event time is the second
  // press of a double click after the one that opened the popup menu; when it
  // is, the word under it is to be looked up (LookUpWordAtGlobal) and the
  // double-click event that follows is ignored.
  bool TakeSecondRightPress(QPoint globalPos, quint64 timestamp);
  void LookUpWordAtGlobal(QPoint globalPos);

 signals:
  // The document's contents or title changed: availability and titles may differ.
  void DocumentChanged();
  void TitleChanged();
  // A right click asks for the view's popup menu at a global position.
  void PopupMenuRequested(QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool DrawTextMode() const { return !m_searching && m_drawMode == 1; }
  void ReadDrawMode();
  // Re-reads the colours, the column count and the text font record when the
  // settings file may have changed since; the font and its metrics change only
  // when the record does (the result then is true).
  bool LoadDrawingSettings();
  void UpdateMetrics();
  int ColumnCount() const;  // "Options" / "Column", the window width when 0
  void UpdateScrollBars();
  // Whether the rows in sight are those of the last paint, drawn the same way:
  // a search that only adds rows below a full window leaves it as it is.
  bool RowsInSightAsPainted() const;

  // Keeps the words of the running search, which the rows show highlighted.
  void TakeSearchWords();
  void DrawTextOutRows(QPainter& painter, size_t first, size_t rows, int y);
  void DrawWrappedRows(QPainter& painter, size_t first, size_t rows, int y);

  // Refuses a command while a search runs; true when it refused.
  bool RefuseWhileBusy();
  void ChooseColor(int command);
  void LookUpWordAt(QPoint viewportPos);

  CNarudicApp& m_app;
  CNarudicDoc& m_doc;
  std::function<void()> m_saveModified = [] {};
  FileIdentityWatch m_settingsWatch;
  ViewColors m_colors;
  int m_storedColumns = 70;  // "Options" / "Column" as a number
  bool m_markKeywords = true;
  std::vector<std::string> m_searchWords;  // of the last search seen
  bool m_searchIgnoresCase = false;
  LOGFONT m_logFont;
  bool m_haveLogFont = false;
  QFont m_font;
  int m_charHeight = 0;  // H
  int m_charWidth = 0;   // W, the average character width
  int m_lineGap = 0;
  int m_lineHeight = 0;  // L = H + line gap
  QSize m_totalSize;
  bool m_searching = false;
  int m_drawMode = 0;
  int m_settingsReads = 0;  // how often the drawing settings were read
  int m_wordsTaken = 0;     // how often a search's words were taken

  // What the last paint drew, and from which state of the list.
  struct Painted {
    uint64_t listChanges;
    size_t count;
    bool full;  // every row in sight held an entry
    QPoint scroll;
    bool textMode;
    int settingsReads;
    int wordsTaken;
  };
  std::optional<Painted> m_painted;

  // The first press of a right double click opens the popup menu at once, so
  // the second press reaches the menu (or, replayed, the view): it looks the
  // word up instead. Times are those of the events, which the window system
  // stamps, so a busy machine does not split a double click in two.
  std::optional<quint64> m_lastRightPressTime;
  QPoint m_lastRightPressPos;  // global
  bool m_lookedUpOnPress = false;
};
