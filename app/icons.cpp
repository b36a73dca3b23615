/*
 * Draws the pictures with QPainter from fixed coordinates instead of loading image files.
 * ToolBarIcon maps a command to a drawing function, and Render runs that function on a transparent
 * pixmap once per scale. ApplicationIcon uses the same Render but shrinks one 64-unit drawing to
 * each size. The drawing functions set the pen and brush they need, since they start from whatever
 * the painter holds.
 */
#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>
#include <functional>

#include "common/commands.h"

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kFolder(230, 190, 70);
const QColor kBlue(40, 90, 180);
const QColor kRed(200, 40, 40);
const QColor kGrey(150, 150, 150);

using Drawing = std::function<void(QPainter&)>;

// With a pen of width 1, antialiasing is crisp only when lines run through pixel centres, which is
// why so many coordinates below end in .5.
QPen Ink(qreal width = 1.0, QColor colour = kInk) {
  QPen pen(colour, width);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  return pen;
}

// A sheet of paper with a folded corner.
void Page(QPainter& p, QRectF box) {
  const qreal fold = 3;
  // The outline cuts the upper right corner by the fold; the polyline below then adds the two
  // inner edges of the turned-down triangle.
  QPolygonF sheet({box.topLeft(), QPointF(box.right() - fold, box.top()),
                   QPointF(box.right(), box.top() + fold), box.bottomRight(), box.bottomLeft()});
  p.setPen(Ink());
  p.setBrush(kPaper);
  p.drawPolygon(sheet);
  p.drawPolyline(QPolygonF({QPointF(box.right() - fold, box.top()),
                            QPointF(box.right() - fold, box.top() + fold),
                            QPointF(box.right(), box.top() + fold)}));
}

void TextLines(QPainter& p, QRectF box, int lines) {
  p.setPen(Ink(1.0, kGrey));
  for (int i = 0; i < lines; ++i) {
    // The first line lies 3 units below the top and the others follow 2.5 apart: a box with its
    // top at 1.5 gets lines at 4.5 and 7. The box is not checked for height, so the caller chooses
    // a count that fits.
    const qreal y = box.top() + 3 + i * 2.5;
    p.drawLine(QPointF(box.left() + 2, y), QPointF(box.right() - 2, y));
  }
}

void DrawNew(QPainter& p) {
  Page(p, QRectF(3.5, 1.5, 9, 12));
}

void DrawOpen(QPainter& p) {
  p.setPen(Ink());
  p.setBrush(kFolder.darker(115));
  p.drawPolygon(
      QPolygonF({{1.5, 3.5}, {5.5, 3.5}, {6.5, 5}, {12.5, 5}, {12.5, 13.5}, {1.5, 13.5}}));
  // The lighter front is painted after the darker back and covers its lower part, which makes the
  // folder look open.
  p.setBrush(kFolder);
  p.drawPolygon(QPolygonF({{1.5, 13.5}, {4, 7.5}, {15, 7.5}, {12.5, 13.5}}));
}

void DrawSave(QPainter& p) {
  p.setPen(Ink());
  p.setBrush(kBlue);
  p.drawRoundedRect(QRectF(1.5, 1.5, 13, 12), 1, 1);
  p.setBrush(kPaper);
  p.drawRect(QRectF(4, 1.5, 8, 5));
  p.setBrush(kGrey.lighter(130));
  p.drawRect(QRectF(4.5, 9, 7, 4.5));
}

void DrawCut(QPainter& p) {
  p.setPen(Ink(1.2));
  p.drawLine(QPointF(5, 1.5), QPointF(10, 9));
  p.drawLine(QPointF(11, 1.5), QPointF(6, 9));
  // The brush is cleared so that the finger rings stay open and the toolbar shows through them.
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(5, 11), 2.5, 2.5);
  p.drawEllipse(QPointF(11, 11), 2.5, 2.5);
}

void DrawCopy(QPainter& p) {
  const QRectF back(1.5, 1.5, 8, 9.5);
  const QRectF front(6.5, 4.5, 8, 9.5);
  Page(p, back);
  TextLines(p, back, 2);
  // The front sheet is filled with paper colour, so it hides the part of the back sheet and its
  // lines that it overlaps.
  Page(p, front);
  TextLines(p, front, 3);
}

void DrawPaste(QPainter& p) {
  p.setPen(Ink());
  p.setBrush(QColor(180, 130, 70));
  p.drawRoundedRect(QRectF(1.5, 2.5, 10, 11.5), 1, 1);
  p.setBrush(kGrey);
  p.drawRect(QRectF(4, 1.5, 5, 2.5));
  const QRectF sheet(6.5, 5.5, 8, 9);
  Page(p, sheet);
  TextLines(p, sheet, 2);
}

void DrawPrint(QPainter& p) {
  p.setPen(Ink());
  p.setBrush(kPaper);
  p.drawRect(QRectF(4, 1.5, 8, 5));
  p.setBrush(kGrey.lighter(120));
  p.drawRoundedRect(QRectF(1.5, 6, 13, 5.5), 1, 1);
  p.setBrush(kPaper);
  p.drawRect(QRectF(4, 9.5, 8, 4));
  p.setPen(Ink(1.0, QColor(60, 170, 60)));
  p.drawPoint(QPointF(12.5, 7.5));
}

void DrawSearch(QPainter& p) {
  p.setPen(Ink(1.6));
  // The handle goes first, so that the lens drawn after it covers the end where the two meet.
  p.drawLine(QPointF(9.5, 9), QPointF(14, 13.5));
  p.setPen(Ink(1.2));
  p.setBrush(QColor(200, 225, 255));
  p.drawEllipse(QPointF(6.5, 6), 4.5, 4.5);
}

void DrawNarrow(QPainter& p) {
  p.setPen(Ink());
  p.setBrush(kBlue.lighter(150));
  p.drawPolygon(
      QPolygonF({{1.5, 1.5}, {14.5, 1.5}, {9.5, 7.5}, {9.5, 13.5}, {6.5, 11.5}, {6.5, 7.5}}));
}

void DrawStop(QPainter& p) {
  QPolygonF octagon;
  for (int i = 0; i < 8; ++i) {
    // Starting at 22.5 degrees puts flat sides at top, bottom, left and right. The first corner is
    // at about (14, 10), as 8 + 6.5 x 0.92 and 7.5 + 6.5 x 0.38.
    const qreal angle = (22.5 + 45.0 * i) * 3.14159265358979 / 180.0;
    octagon << QPointF(8 + 6.5 * std::cos(angle), 7.5 + 6.5 * std::sin(angle));
  }
  p.setPen(Ink(1.0, kRed.darker(140)));
  p.setBrush(kRed);
  p.drawPolygon(octagon);
  p.setPen(QPen(kPaper, 1.6));
  p.drawLine(QPointF(5, 7.5), QPointF(11, 7.5));
}

void DrawDelete(QPainter& p) {
  const QRectF sheet(1.5, 1.5, 9, 12);
  Page(p, sheet);
  TextLines(p, sheet, 3);
  p.setPen(Ink(2.0, kRed));
  p.drawLine(QPointF(8.5, 7.5), QPointF(14, 13));
  p.drawLine(QPointF(14, 7.5), QPointF(8.5, 13));
}

void DrawAbout(QPainter& p) {
  p.setPen(Ink(1.0, kBlue.darker(130)));
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(8, 7.5), 6.5, 6.5);
  // The round cap is what turns the single point below into a round dot.
  p.setPen(QPen(kPaper, 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawPoint(QPointF(8, 4.2));
  p.drawLine(QPointF(8, 6.8), QPointF(8, 11));
}

Drawing DrawingOf(int command) {
  switch (command) {
    case cmd::kFileNew:
      return DrawNew;
    case cmd::kFileOpen:
      return DrawOpen;
    case cmd::kFileSave:
      return DrawSave;
    case cmd::kEditCut:
      return DrawCut;
    case cmd::kEditCopy:
      return DrawCopy;
    case cmd::kEditPaste:
      return DrawPaste;
    case cmd::kPrint:
      return DrawPrint;
    case cmd::kSearch:
      return DrawSearch;
    case cmd::kNarrow:
      return DrawNarrow;
    case cmd::kStop:
      return DrawStop;
    case cmd::kDeleteResults:
      return DrawDelete;
    case cmd::kAbout:
      return DrawAbout;
    default:
      // An empty function stands for "no picture"; calling it would throw, so ToolBarIcon tests
      // for it first.
      return {};
  }
}

QPixmap Render(const Drawing& drawing, QSize size, qreal scale) {
  // At scale 2 a 16 x 15 picture gets 32 x 30 pixels. The pixel ratio, set before the painter
  // starts, lets the drawing keep its 16 x 15 coordinates.
  QPixmap pixmap(size * scale);
  pixmap.setDevicePixelRatio(scale);
  // A new pixmap's contents are undefined until it is filled.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  drawing(painter);
  return pixmap;
}

// An open book under a magnifying glass, in a box of 64 x 64 units.
void DrawApplication(QPainter& p) {
  p.setPen(Ink(2.0, QColor(30, 50, 100)));
  p.setBrush(QColor(60, 100, 190));
  p.drawRoundedRect(QRectF(4, 14, 56, 40), 4, 4);
  p.setBrush(kPaper);
  p.drawPolygon(QPolygonF({{8, 16}, {31, 20}, {31, 50}, {8, 46}}));
  p.drawPolygon(QPolygonF({{56, 16}, {33, 20}, {33, 50}, {56, 46}}));
  p.setPen(Ink(1.5, kGrey));
  for (int i = 0; i < 4; ++i) {
    // The lines on the left page fall by 3 units towards the spine and those on the right page
    // rise by 3 away from it, in step with the slanted page edges.
    p.drawLine(QPointF(12, 24 + 6 * i), QPointF(27, 27 + 6 * i));
    p.drawLine(QPointF(37, 27 + 6 * i), QPointF(52, 24 + 6 * i));
  }
  p.setPen(Ink(6.0, QColor(90, 60, 30)));
  p.drawLine(QPointF(44, 40), QPointF(58, 56));
  p.setPen(Ink(3.0, kInk));
  // The alpha of 200 lets the pages show faintly through the glass.
  p.setBrush(QColor(200, 225, 255, 200));
  p.drawEllipse(QPointF(36, 31), 12, 12);
}

}  // namespace

QIcon ToolBarIcon(int command) {
  const Drawing drawing = DrawingOf(command);
  if (!drawing) return {};
  QIcon icon;
  // Three resolutions let QIcon pick a matching pixmap on screens with a higher pixel ratio.
  for (qreal scale : {1.0, 2.0, 3.0}) icon.addPixmap(Render(drawing, QSize(16, 15), scale));
  return icon;
}

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    icon.addPixmap(Render(
        [size](QPainter& p) {
          // At size 16 the factor is 0.25, which also thins the pens: a width of 2 becomes half a
          // pixel.
          p.scale(size / 64.0, size / 64.0);
          DrawApplication(p);
        },
        QSize(size, size), 1.0));
  }
  return icon;
}
