/*
 * Shows the result list in a scrolling window, as one row per entry or wrapped, and turns clicks,
 * keys and commands into work on the document. Painting and hit testing use the same font, row
 * height and scroll position, so a click is resolved against the geometry the rows were drawn
 * with. Updates from the document arrive in OnUpdate, which takes over search words and settings,
 * sets the scroll bars and repaints only if the rows in sight may differ from the last paint. Row
 * height and character width must be loaded before anything divides by them.
 */
#include "view/narudic_view.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "common/commands.h"
#include "common/text_font.h"
#include "common/widget_text.h"
#include "dialogs/copy_dlg.h"
#include "dialogs/edit_opt_dlg.h"
#include "dialogs/editor_dlg.h"
#include "dialogs/option_dlg.h"
#include "dialogs/search_dlg.h"
#include "dialogs/word_group_dlg.h"
#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "engine/settings_names.h"
#include "platform/cp932.h"
#include "platform/number_text.h"
#include "view/clicked_word.h"
#include "view/editor_launch.h"
#include "view/keyword_marks.h"
#include "view/print_support.h"

namespace {

// Works as a toggle: DrawTextOutRows changes between normal and highlighted colours at each one.
constexpr char kEsc = '\x1b';

// The text of an entry as the view shows it: without its line end.
std::string_view ShownText(std::string_view entry) {
  std::string_view text = entry;
  // Only one CR LF pair is taken off; a lone CR or LF at the end stays in the text.
  if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") text.remove_suffix(2);
  return text;
}

QColor ToQColor(COLORREF colour) {
  return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// An entry's characters as one Unicode text, with the byte each character
// starts at, for measuring where a click falls.
struct MappedText {
  QString text;
  std::vector<size_t> byteOf;  // byteOf[i]: first byte of text[i]
};

// With dropEsc, ESC bytes add nothing to the text but still count in the byte offsets: "a", ESC,
// "b" gives the text "ab" with byteOf {0, 2}. Both bytes of a double-byte character are
// represented by the offset of the first.
MappedText MapText(std::string_view bytes, bool dropEsc) {
  MappedText mapped;
  for (size_t i = 0; i < bytes.size();) {
    const size_t length =
        IsLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
    if (!(dropEsc && bytes[i] == kEsc)) {
      const QString character = ToQString(bytes.substr(i, length));
      // The offset is added once per UTF-16 unit, which keeps byteOf exactly as long as text, so a
      // cursor position can index it.
      for (QChar unit : character) {
        mapped.text += unit;
        mapped.byteOf.push_back(i);
      }
    }
    i += length;
  }
  return mapped;
}

// The byte under x in a laid-out line; the last byte of the entry (its line
// end) when x lies beyond the text.
size_t ByteAt(const MappedText& mapped, const QTextLine& line, qreal x, size_t entryLength) {
  // entryLength must be at least 1, or the subtraction would wrap; HitTest turns empty entries
  // away before it calls this.
  if (x >= line.x() + line.naturalTextWidth()) return entryLength - 1;
  // CursorOnCharacter gives the character x lies on, not the nearest gap between two, so the right
  // half of a letter still counts for that letter.
  const int cursor = line.xToCursor(x, QTextLine::CursorOnCharacter);
  if (cursor < 0 || static_cast<size_t>(cursor) >= mapped.byteOf.size()) return entryLength - 1;
  return mapped.byteOf[cursor];
}

// Lays text out in lines of at most width pixels, broken at word breaks.
qreal LayOutWrapped(QTextLayout& layout, qreal width) {
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // Lines are stacked downwards from 0, so HitTest can compare a line's y directly with the
    // click's distance from the top of the entry.
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  return height;
}

// Scroll bars work with int. An extent computed in long long that passes INT_MAX stops there
// instead of turning negative in the conversion.
int ClampToInt(long long value) {
  return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

}  // namespace

CNarudicView::CNarudicView(CNarudicApp& app, CNarudicDoc& doc, QWidget* parent)
    : QAbstractScrollArea(parent), m_app(app), m_doc(doc), m_settingsWatch(app.Profile().Path()) {
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);  // every paint fills its background
  m_doc.AddView(this);
  // The draw mode and the settings must both be read before UpdateScrollBars, which chooses the
  // extent by m_drawMode and computes it from the row height and character width.
  ReadDrawMode();
  LoadDrawingSettings();
  // The first update: an empty extent, scrolled to the top-left corner.
  UpdateScrollBars();
  ScrollTo(QPoint(0, 0));
}

CNarudicView::~CNarudicView() {
  m_doc.RemoveView(this);
}

void CNarudicView::OnUpdate(CDocument& /*doc*/) {
  // Words and settings come first, because RowsInSightAsPainted compares their counters,
  // m_wordsTaken and m_settingsReads, with those noted at the last paint.
  TakeSearchWords();
  LoadDrawingSettings();
  // Must precede the test below, since a smaller range can pull the scroll position back and so
  // move the rows in sight.
  UpdateScrollBars();
  if (!RowsInSightAsPainted()) viewport()->update();
  emit DocumentChanged();
}

void CNarudicView::OnTitleChanged(CDocument& /*doc*/) {
  emit TitleChanged();
}

// The mode is read on construction, after the options dialog and after a search, not with the
// settings that LoadDrawingSettings takes again when the file changes.
void CNarudicView::ReadDrawMode() {
  m_drawMode = m_app.GetProfileInt(section::kOptions, "DrawText", 0);
}

// Returns true only when the font was set anew, and with it the row height, so that paintEvent
// knows to recompute the scroll bars. New colours, columns or keyword marking are taken over as
// well but return false.
bool CNarudicView::LoadDrawingSettings() {
  // Paints and updates come many times a second while a search runs; the
  // values are read again only when the settings file may have changed.
  if (!m_settingsWatch.Changed() && m_lineHeight != 0) return false;
  // Lets RowsInSightAsPainted notice a read that changed only colours or marking, for which this
  // method returns false.
  ++m_settingsReads;
  // Where the settings file holds no colour, the desktop's palette gives it.
  const QPalette& palette = viewport()->palette();
  const auto fromPalette = [&](QPalette::ColorRole role) {
    const QColor colour = palette.color(QPalette::Active, role);
    return RGB(static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
               static_cast<uint8_t>(colour.blue()));
  };
  m_colors = LoadViewColors(m_app, fromPalette(QPalette::Base), fromPalette(QPalette::Text));
  // Kept as stored, even when 0 or negative; ColumnCount then fits the columns to the window.
  m_storedColumns = ParseDecimal(m_app.GetProfileString(section::kOptions, "Column", "70"));
  m_markKeywords = m_app.GetProfileInt(section::kOptions, kMarkKeywordsKey, 1) == 1;
  LOGFONT logFont;
  COLORREF fontColour = 0;  // the view draws in the text colour, not the font's
  const bool stored = CFontSetting(m_app).Load(kFontSection, kTextFontPrefix, logFont, fontColour);
  // Two reads without a stored font count as the same font, whatever logFont holds, so the metrics
  // are not rebuilt for them.
  if (stored == m_haveLogFont && (!stored || logFont == m_logFont) && m_lineHeight != 0) {
    return false;
  }
  m_haveLogFont = stored;
  m_logFont = logFont;
  m_font = FontFromLogFont(logFont);
  UpdateMetrics();
  return true;
}

void CNarudicView::UpdateMetrics() {
  const QFontMetrics metrics(m_font);
  m_charHeight = metrics.height();
  // ColumnCount divides by this width, so it is kept at 1 or more.
  m_charWidth = std::max(1, metrics.averageCharWidth());
  // The gap grows with the font: a height of 26 gives 26 / 13 + 1 = 3 pixels, and rows stand 29
  // pixels apart.
  m_lineGap = m_charHeight / 13 + 1;
  // Above 0 from here on, since the gap is at least 1; painting and hit testing divide by it.
  m_lineHeight = m_charHeight + m_lineGap;
}

int CNarudicView::ColumnCount() const {
  const int columns = m_storedColumns;
  // With nothing positive stored, a viewport 800 pixels wide and characters of 8 pixels give 100
  // columns.
  return columns > 0 ? columns : viewport()->width() / m_charWidth;
}

QPoint CNarudicView::ScrollPosition() const {
  return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CNarudicView::ScrollTo(QPoint position) {
  // QScrollBar cuts a value to its range, so the ranges must be up to date before a call, or the
  // view stops short of the wanted position.
  horizontalScrollBar()->setValue(position.x());
  verticalScrollBar()->setValue(position.y());
}

void CNarudicView::UpdateScrollBars() {
  // A long long count makes the products with row height and character width wide, so they cannot
  // overflow before ClampToInt cuts them.
  const long long count = static_cast<long long>(m_doc.Results().GetCount());
  const QSize page = viewport()->size();
  if (count == 0) {
    m_totalSize = QSize(0, 0);
  } else if (m_drawMode == 1) {
    // Rows below the first one drawn take their wrapped height, so the extent
    // lets the last entry come up to the top of the window.
    m_totalSize =
        QSize(ClampToInt(static_cast<long long>(std::max(0, m_storedColumns)) * m_charWidth),
              ClampToInt(m_lineHeight * (count - 1) + page.height()));
  } else {
    const long long longest = std::max<long long>(0, m_doc.Results().GetMaxLength());
    m_totalSize = QSize(ClampToInt(m_charWidth * longest + 20), ClampToInt(m_lineHeight * count));
  }
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, m_totalSize.width() - page.width()));
  horizontal->setPageStep(std::max(1, page.width()));
  horizontal->setSingleStep(m_charWidth);
  QScrollBar* vertical = verticalScrollBar();
  // The range is the extent less one page: 1000 plain rows of 20 pixels in a window 600 high
  // scroll from 0 to 19400. In wrapped mode the page height cancels out, and the maximum is the
  // row position of the last entry.
  vertical->setRange(0, std::max(0, m_totalSize.height() - page.height()));
  // One row of the old page stays in sight after a page step; in a very low window the step is
  // still a whole row.
  vertical->setPageStep(std::max(m_lineHeight, page.height() - m_lineHeight));
  vertical->setSingleStep(m_lineHeight);
}

bool CNarudicView::RowsInSightAsPainted() const {
  const CResultList& results = m_doc.Results();
  // Once a paint has filled the window, entries added at the end cannot show in it, so a count
  // that only grew needs no repaint. A smaller count, a changed list, another scroll position, or
  // a new mode, settings read or word list does.
  return m_painted && m_painted->full && m_painted->listChanges == results.ChangeCount() &&
         m_painted->count <= results.GetCount() && m_painted->scroll == ScrollPosition() &&
         m_painted->textMode == DrawTextMode() && m_painted->settingsReads == m_settingsReads &&
         m_painted->wordsTaken == m_wordsTaken;
}

void CNarudicView::resizeEvent(QResizeEvent* /*event*/) {
  // Ranges and page steps depend on the viewport's size.
  UpdateScrollBars();
}

void CNarudicView::paintEvent(QPaintEvent* event) {
  if (LoadDrawingSettings()) UpdateScrollBars();  // rows have a new height
  QPainter painter(viewport());
  painter.fillRect(event->rect(), ToQColor(m_colors.back));
  painter.setFont(m_font);

  const CResultList& results = m_doc.Results();
  const size_t count = results.GetCount();
  const QPoint scroll = ScrollPosition();
  const size_t first = static_cast<size_t>(scroll.y() / m_lineHeight);
  // The 2 makes up for the division's remainder and for a first row partly scrolled out: a height
  // of 600 with rows of 29 gives 20 + 2 = 22.
  const size_t rows = static_cast<size_t>(viewport()->height() / m_lineHeight + 2);
  // Wrapped rows are no lower than plain ones: rows plain ones fill the window.
  m_painted = Painted{results.ChangeCount(), count,           first + rows <= count, scroll,
                      DrawTextMode(),        m_settingsReads, m_wordsTaken};
  // m_painted is already set here, with full false, so the next update repaints an empty window.
  if (first >= count) return;
  // Zero or negative when the first row is partly scrolled out: with rows of 20 and a scroll
  // position of 50, first is 2 and y is 40 + 1 - 50 = -9.
  const int y = static_cast<int>(static_cast<long long>(m_lineHeight) * first + 1 - scroll.y());
  // Only x is left to the painter, because y has the scroll position taken off already.
  painter.translate(-scroll.x(), 0);
  if (DrawTextMode()) {
    DrawWrappedRows(painter, first, rows, y);
  } else {
    DrawTextOutRows(painter, first, rows, y);
  }
}

void CNarudicView::TakeSearchWords() {
  // The document holds the keyword word lists only while its search runs, and
  // updates its views then: the view keeps its own copy for the paints after.
  if (m_doc.m_words1.IsEmpty()) return;
  std::vector<std::string> words;
  const auto take = [&](const CResultList& list) {
    for (size_t i = 0; i < list.GetCount(); ++i) words.emplace_back(list.GetAt(i));
  };
  take(m_doc.m_words1);
  if (!m_doc.m_request.notSearch) take(m_doc.m_words2);  // NOT: those are absent
  // An unchanged list must leave m_wordsTaken alone, or every update during a search would force a
  // repaint.
  if (words == m_searchWords && m_searchIgnoresCase == m_doc.m_request.ignoreCase) return;
  m_searchWords = std::move(words);
  m_searchIgnoresCase = m_doc.m_request.ignoreCase;
  ++m_wordsTaken;  // the rows in sight show other highlights
}

void CNarudicView::DrawTextOutRows(QPainter& painter, size_t first, size_t rows, int y) {
  const QFontMetrics metrics(m_font);
  const QColor highlightBack = ToQColor(m_colors.highlightBack);
  const QColor text = ToQColor(m_colors.text);
  const QColor highlightText = ToQColor(m_colors.highlightText);
  // The painter is shifted left by the scroll value, so in its coordinates the window's right edge
  // lies that much further right. A row is left once x passes it.
  const int right = viewport()->width() + horizontalScrollBar()->value();
  // Static, so that words can refer to an empty list without a copy when marking is off.
  static const std::vector<std::string> kNone;
  const std::vector<std::string>& words = m_markKeywords ? m_searchWords : kNone;
  int x = 0;
  // Draws one run at x and moves x past it, so runs must be drawn in text order. An empty run
  // draws nothing and leaves x where it is.
  const auto drawRun = [&](std::string_view bytes, bool highlighted) {
    const QString run = ToQString(bytes);
    const int width = metrics.horizontalAdvance(run);
    if (highlighted) painter.fillRect(x, y, width, m_charHeight, highlightBack);
    painter.setPen(highlighted ? highlightText : text);
    painter.drawText(x, y + metrics.ascent(), run);
    x += width;
  };
  const CResultList& results = m_doc.Results();
  for (size_t i = first; i < results.GetCount() && i < first + rows; ++i, y += m_lineHeight) {
    // ESC bytes switch between the normal and the highlighted colours; the
    // search's keywords show highlighted within the normal parts too.
    const std::string_view shown = ShownText(results.GetAt(i));
    bool highlighted = false;
    x = 0;
    // Each round draws the text up to the next ESC: "a", ESC, "b", ESC, "c" comes out as normal
    // "a", highlighted "b" and normal "c", with the ESC bytes themselves left out.
    for (size_t start = 0; x < right;) {
      // A plain byte search is enough, as trail bytes in code page 932 start at 0x40 and can never
      // equal ESC.
      const size_t esc = shown.find(kEsc, start);
      const std::string_view segment =
          shown.substr(start, esc == std::string_view::npos ? std::string_view::npos : esc - start);
      size_t done = 0;
      if (!highlighted) {
        // The spans are ordered and do not overlap, so the text before each one can be drawn first
        // and done only moves forward. Each segment is searched by itself, so a keyword divided by
        // an ESC is not marked.
        for (const ByteSpan& span : KeywordSpans(segment, words, m_searchIgnoresCase)) {
          drawRun(segment.substr(done, span.start - done), false);
          drawRun(segment.substr(span.start, span.length), true);
          done = span.start + span.length;
        }
      }
      // The rest after the last span, or the whole segment if it has no span or is already
      // highlighted.
      drawRun(segment.substr(done), highlighted);
      if (esc == std::string_view::npos) break;
      // After an ESC at the very end, start equals the length; substr accepts that, and the last
      // round draws an empty run.
      start = esc + 1;
      highlighted = !highlighted;
    }
  }
}

void CNarudicView::DrawWrappedRows(QPainter& painter, size_t first, size_t rows, int y) {
  const QFontMetrics metrics(m_font);
  const int columns = ColumnCount();
  const qreal width = static_cast<qreal>(columns) * m_charWidth;
  const int bottom = viewport()->height();
  painter.setPen(ToQColor(m_colors.text));
  const CResultList& results = m_doc.Results();
  // Wrapped entries can fill the window long before rows are used up, so y ends the loop too.
  for (size_t i = first; i < results.GetCount() && i < first + rows && y < bottom; ++i) {
    const std::string_view shown = ShownText(results.GetAt(i));
    const QString text = ToQString(shown);
    // The test counts bytes, so a double-byte character takes two columns. HitTest makes the same
    // test and both must change together, or clicks would land on other entries than those drawn.
    if (shown.size() <= static_cast<size_t>(std::max(columns, 0))) {
      painter.drawText(0, y + metrics.ascent(), text);
      y += m_lineHeight;
      continue;
    }
    QTextLayout layout(text, m_font);
    const qreal height = LayOutWrapped(layout, width);
    layout.draw(&painter, QPointF(0, y));
    // The height is cut to whole pixels and the gap added once per entry, just as in HitTest, so
    // that both walks arrive at the same y for the next entry.
    y += static_cast<int>(height) + m_lineGap;
  }
}

std::optional<CNarudicView::Hit> CNarudicView::HitTest(QPoint viewportPos) {
  // A click may come after the settings file changed but before a paint, so the row height is
  // brought up to date before it is used.
  LoadDrawingSettings();
  const CResultList& results = m_doc.Results();
  const QPoint scroll = ScrollPosition();
  const QPoint point = viewportPos + scroll;
  // A position mapped from the screen can lie above the viewport; a negative y would become a huge
  // row number in the cast.
  if (point.y() < 0) return std::nullopt;
  if (!DrawTextMode()) {
    const size_t row = static_cast<size_t>(point.y() / m_lineHeight);
    if (row >= results.GetCount() || results.GetAt(row).empty()) return std::nullopt;
    const std::string_view entry = results.GetAt(row);
    // ESC bytes are dropped because DrawTextOutRows does not draw them; kept, they would shift the
    // characters after them.
    const MappedText mapped = MapText(ShownText(entry), true);
    QTextLayout layout(mapped.text, m_font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return Hit{row, ByteAt(mapped, line, point.x(), entry.size())};
  }

  // Wrapped rows: walk them from the first one drawn as the paint lays them out.
  const int columns = ColumnCount();
  const size_t first = static_cast<size_t>(scroll.y() / m_lineHeight);
  // The same start as in paintEvent, but without taking off the scroll position, since point
  // already includes it.
  long long y = static_cast<long long>(m_lineHeight) * first + 1;
  for (size_t i = first; i < results.GetCount() && y <= point.y(); ++i) {
    const std::string_view entry = results.GetAt(i);
    const std::string_view shown = ShownText(entry);
    // ESC bytes stay in, because DrawWrappedRows passes them on with the text.
    const MappedText mapped = MapText(shown, false);
    QTextLayout layout(mapped.text, m_font);
    long long height = m_lineHeight;
    if (shown.size() <= static_cast<size_t>(std::max(columns, 0))) {
      layout.beginLayout();
      // An entry that fits still needs its one line, as lineAt(0) is asked for below.
      layout.createLine();
      layout.endLayout();
    } else {
      height =
          static_cast<long long>(LayOutWrapped(layout, static_cast<qreal>(columns) * m_charWidth)) +
          m_lineGap;
    }
    if (point.y() < y + height) {
      if (entry.empty()) return std::nullopt;
      const qreal inside = static_cast<qreal>(point.y() - y);
      QTextLine line = layout.lineAt(0);
      // Line tops rise, so the last line starting at or above the click is the one hit: with tops
      // at 0, 16 and 32, a click 20 pixels down ends on the second line.
      for (int n = 0; n < layout.lineCount(); ++n) {
        if (inside >= layout.lineAt(n).y()) line = layout.lineAt(n);
      }
      return Hit{i, ByteAt(mapped, line, point.x(), entry.size())};
    }
    y += height;
  }
  // The click lies below the last entry, or on the single pixel left free above the first row.
  return std::nullopt;
}

// Says only whether the view carries the command out; whether it can run at the moment is for
// IsCommandEnabled. Narrowing is claimed here although it stays disabled.
bool CNarudicView::HandlesCommand(int command) const {
  switch (command) {
    case cmd::kSearch:
    case cmd::kOptions:
    case cmd::kDeleteResults:
    case cmd::kStop:
    case cmd::kEditor:
    case cmd::kWordGroups:
    case cmd::kDuplicateCheck:
    case cmd::kTextColor:
    case cmd::kBackColor:
    case cmd::kHighlightTextColor:
    case cmd::kHighlightBackColor:
    case cmd::kNarrow:
    case cmd::kSort:
    case cmd::kEditOptions:
    case cmd::kEditCopy:
    case cmd::kPrint:
    case cmd::kPrintPreview:
      return true;
    default:
      return false;
  }
}

bool CNarudicView::IsCommandEnabled(int command) const {
  const bool hasResults = !m_doc.Results().IsEmpty();
  switch (command) {
    case cmd::kSearch:
    case cmd::kStop:
    case cmd::kTextColor:
    case cmd::kBackColor:
    case cmd::kHighlightTextColor:
    case cmd::kHighlightBackColor:
      return true;
    case cmd::kEditCopy:
    case cmd::kPrintPreview:
    case cmd::kOptions:
    case cmd::kEditor:
    case cmd::kWordGroups:
    case cmd::kEditOptions:
      return true;
    case cmd::kDeleteResults:
    case cmd::kDuplicateCheck:
    // The two save commands are answered here because they depend on the results, though
    // HandlesCommand does not claim them.
    case cmd::kFileSave:
    case cmd::kFileSaveAs:
    case cmd::kPrint:
      return hasResults;
    case cmd::kSort:
      return !m_doc.m_sorted;
    default:
      return false;  // narrowing is never available
  }
}

void CNarudicView::OnCommand(int command) {
  // Tested again here, so that a disabled command does nothing whichever way it was sent.
  if (!IsCommandEnabled(command)) return;
  switch (command) {
    case cmd::kSearch:
      // Asked before the dialog, so that a refused search does not open it.
      if (RefuseWhileBusy()) return;
      if (RunSearchDialog(window(), m_app)) Search();
      break;
    case cmd::kDeleteResults:
      if (RefuseWhileBusy()) return;
      m_doc.DeleteResults();
      m_doc.UpdateAllViews();
      ScrollTo(QPoint(0, 0));
      break;
    case cmd::kStop:
      // Has to work while the program is busy, so there is no RefuseWhileBusy before it.
      m_app.m_stop = 1;
      break;
    case cmd::kOptions:
      if (RunOptionDialog(window(), m_app)) {
        // Comes before the update, because UpdateScrollBars chooses the extent by the mode.
        ReadDrawMode();
        m_doc.UpdateAllViews();
      }
      break;
    case cmd::kEditor:
      RunEditorDialog(window(), m_app);
      break;
    case cmd::kWordGroups:
      RunWordGroupDialog(window(), m_app);
      break;
    case cmd::kEditOptions:
      RunEditOptDialog(window(), m_app);
      break;
    case cmd::kDuplicateCheck:
      m_doc.CheckDuplicates();
      m_doc.UpdateAllViews();
      break;
    case cmd::kSort:
      m_doc.GroupResults();
      m_doc.UpdateAllViews();
      break;
    case cmd::kTextColor:
    case cmd::kBackColor:
    case cmd::kHighlightTextColor:
    case cmd::kHighlightBackColor:
      ChooseColor(command);
      break;
    case cmd::kEditCopy:
      RunCopyDialog(window(), m_app, m_doc, m_saveModified, m_font);
      break;
    case cmd::kPrint:
      PrintResults(window(), m_app, m_doc.Results(), m_font);
      break;
    case cmd::kPrintPreview:
      PreviewResults(window(), m_app, m_doc.Results(), m_font);
      break;
    default:
      break;
  }
}

void CNarudicView::Search() {
  m_searching = true;
  m_doc.RunSearch();
  ReadDrawMode();
  // Cleared before the update, so that the views are refreshed in the state after the search.
  m_searching = false;
  m_doc.UpdateAllViews();
}

bool CNarudicView::RefuseWhileBusy() {
  // Returns true when the action is refused, after telling the user; the caller then leaves the
  // action out.
  if (m_app.m_busy != 1) return false;
  m_app.Ui().MessageBox("作業中です。もう少しお待ちください。", kAppTitle, MsgButtons::Ok);
  return true;
}

void CNarudicView::ChooseColor(int command) {
  struct ColorCommand {
    int command;
    std::string_view key;
    // A pointer to member lets one table row name both the settings key and the colour field it
    // belongs to.
    COLORREF ViewColors::*colour;
  };
  static constexpr ColorCommand kColorCommands[] = {
      {cmd::kTextColor, "TxtColor", &ViewColors::text},
      {cmd::kBackColor, "BkColor", &ViewColors::back},
      {cmd::kHighlightTextColor, "HlTxtColor", &ViewColors::highlightText},
      {cmd::kHighlightBackColor, "HlBkColor", &ViewColors::highlightBack},
  };
  // The result is used without a test for the end, so a colour command that OnCommand sends here
  // needs a row in the table.
  const auto* entry = std::find_if(std::begin(kColorCommands), std::end(kColorCommands),
                                   [&](const ColorCommand& c) { return c.command == command; });
  // The dialog starts from its own colour, not the current one.
  const QColor chosen = QColorDialog::getColor(QColor(), window(), QStringLiteral("色の設定"));
  // A cancelled dialog gives an invalid colour, and then neither the member nor the settings
  // change.
  if (chosen.isValid()) {
    const COLORREF colour = RGB(chosen.red(), chosen.green(), chosen.blue());
    m_colors.*(entry->colour) = colour;
    CColorSetting(m_app).Write(kColorSection, entry->key, colour);
  }
  m_doc.UpdateAllViews();
}

void CNarudicView::changeEvent(QEvent* event) {
  // A new desktop palette gives new colours where the settings file has none.
  if (event->type() == QEvent::PaletteChange) {
    m_settingsWatch = FileIdentityWatch(m_app.Profile().Path());
    viewport()->update();
  }
  QAbstractScrollArea::changeEvent(event);
}

void CNarudicView::keyPressEvent(QKeyEvent* event) {
  // Home and End, with or without Ctrl, go to the first and the last entry:
  // with hundreds of thousands of entries the scroll bar is no way to get there.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  // The keypad bit is masked out of modifiers, so Home and End on the keypad count too; with Shift
  // or Alt held, the key goes to the base class.
  if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) &&
      (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier)) {
    QScrollBar* vertical = verticalScrollBar();
    // Both keys also bring the view back to the left edge.
    ScrollTo(QPoint(0, event->key() == Qt::Key_Home ? vertical->minimum() : vertical->maximum()));
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

bool CNarudicView::TakeSecondRightPress(QPoint globalPos, quint64 timestamp) {
  // The timestamps are unsigned, so the order is tested before subtracting. With an interval of
  // 400 ms, presses at 1000 and 1399 make a pair, while 1000 and 1400 do not.
  const bool second =
      m_lastRightPressTime && timestamp >= *m_lastRightPressTime &&
      timestamp - *m_lastRightPressTime <
          static_cast<quint64>(QApplication::styleHints()->mouseDoubleClickInterval()) &&
      (globalPos - m_lastRightPressPos).manhattanLength() <= QApplication::startDragDistance();
  if (!second) return false;
  // Uses up the first press, so that a third quick press begins a new pair.
  m_lastRightPressTime.reset();
  // Tells mouseDoubleClickEvent that the lookup for this pair belongs to the press.
  m_lookedUpOnPress = true;
  return true;
}

void CNarudicView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    const QPoint global = event->globalPosition().toPoint();
    if (TakeSecondRightPress(global, event->timestamp())) {
      LookUpWordAtGlobal(global);
    } else {
      // Noted before the signal goes out, so that the first press is on record if the second is
      // tested while a slot still runs.
      m_lastRightPressTime = event->timestamp();
      m_lastRightPressPos = global;
      m_lookedUpOnPress = false;
      emit PopupMenuRequested(global);
    }
  }
  QAbstractScrollArea::mousePressEvent(event);
}

void CNarudicView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The button is tested first, so that a right double click brings up no busy message; its lookup
  // is not held back by running work.
  if (event->button() == Qt::LeftButton && !RefuseWhileBusy()) {
    LaunchEditor(m_app, m_doc, event->position().toPoint(), ScrollPosition(), m_lineHeight,
                 m_saveModified);
  }
  if (event->button() != Qt::RightButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  // The exchange also clears the flag, so one lookup on a press suppresses no more than one double
  // click.
  if (std::exchange(m_lookedUpOnPress, false)) return;  // the second press looked it up
  m_lastRightPressTime.reset();
  LookUpWordAt(event->position().toPoint());
}

void CNarudicView::LookUpWordAtGlobal(QPoint globalPos) {
  LookUpWordAt(viewport()->mapFromGlobal(globalPos));
}

void CNarudicView::LookUpWordAt(QPoint viewportPos) {
  const std::optional<Hit> hit = HitTest(viewportPos);
  if (!hit) return;
  // A click beyond the text of an entry ending in CR LF gives the LF, a boundary with nothing
  // after it, so the word is empty and no lookup follows. A click on the blank in "ab cd" gives
  // "cd".
  const std::string word = ClickedWord(m_doc.Results().GetAt(hit->entry), hit->byte);
  if (!word.empty()) m_doc.LookUpWord(word);
}
