#include "common/text_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/widget_text.h"
#include "platform/cp932.h"

namespace {

// A stored height beyond this is no text font, and Qt would try to render it.
constexpr int kMaxFontPixels = 400;

constexpr uint8_t kPitchMask = 0x03;
constexpr uint8_t kFixedPitch = 1;
constexpr uint8_t kVariablePitch = 2;

// The face cut to what a record holds, never in the middle of a character.
std::string CutFaceName(std::string face) {
  size_t end = 0;
  for (size_t i = 0; i < face.size();) {
    const size_t next = i + (IsLeadByte(static_cast<unsigned char>(face[i])) ? 2 : 1);
    if (next > LOGFONT::kMaxFaceBytes || next > face.size()) break;
    end = i = next;
  }
  face.resize(end);
  return face;
}

// Whether a family draws the marks of the dictionaries (■, ●) as wide as its
// kanji, and all half-width letters alike: then one font draws a whole entry
// and its columns stay in line.
bool DrawsEntriesEvenly(const QString& family) {
  QFont font(family);
  font.setPixelSize(16);
  if (QFontInfo(font).family() != family) return false;
  const QFontMetrics metrics(font);
  const int kanji = metrics.horizontalAdvance(QStringLiteral("辞"));
  return metrics.horizontalAdvance(QStringLiteral("■")) == kanji &&
         metrics.horizontalAdvance(QStringLiteral("●")) == kanji &&
         metrics.horizontalAdvance(u'i') == metrics.horizontalAdvance(u'W');
}

}  // namespace

QFont DefaultTextFont() {
  static const QString family = [] {
    for (const QString& candidate : QFontDatabase::families(QFontDatabase::Japanese)) {
      if (DrawsEntriesEvenly(candidate)) return candidate;
    }
    return QString();
  }();
  if (family.isEmpty()) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
  QFont font(family);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

QFont FontFromLogFont(const LOGFONT& logFont) {
  const QString face = ToQString(logFont.faceName);
  QFont font = !face.isEmpty() && QFontDatabase::hasFamily(face) ? QFont(face) : DefaultTextFont();
  if (logFont.height != 0) {
    const int pixels = std::abs(std::clamp(logFont.height, -kMaxFontPixels, kMaxFontPixels));
    font.setPixelSize(std::max(1, pixels));
  }
  if (logFont.weight > 0) font.setWeight(QFont::Weight(std::clamp(logFont.weight, 1, 1000)));
  font.setItalic(logFont.italic != 0);
  font.setUnderline(logFont.underline != 0);
  font.setStrikeOut(logFont.strikeOut != 0);
  return font;
}

std::optional<LOGFONT> LogFontFromFont(const QFont& font, const LOGFONT& base, int dpiY) {
  std::optional<std::string> face = Utf8ToCp932(font.family().toStdString());
  if (!face) return std::nullopt;
  LOGFONT logFont = base;
  logFont.faceName = CutFaceName(std::move(*face));
  const int pixels = font.pixelSize() > 0
                         ? font.pixelSize()
                         : static_cast<int>(std::lround(font.pointSizeF() * dpiY / 72.0));
  logFont.height = -std::clamp(pixels, 1, kMaxFontPixels);  // negative: character height
  logFont.weight = font.weight();
  logFont.italic = font.italic() ? 1 : 0;
  logFont.underline = font.underline() ? 1 : 0;
  logFont.strikeOut = font.strikeOut() ? 1 : 0;
  const uint8_t pitch = QFontInfo(font).fixedPitch() ? kFixedPitch : kVariablePitch;
  logFont.pitchAndFamily = static_cast<uint8_t>((base.pitchAndFamily & ~kPitchMask) | pitch);
  return logFont;
}
