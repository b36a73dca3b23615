// Qt fonts and the stored text font record: the font the results are drawn
// with, and the record a font chosen in the font dialog becomes.
#pragma once

#include <QFont>
#include <optional>

#include "common/font_setting.h"

// The results' font where no stored face is installed: the first Japanese font
// that draws ■, ● and kanji at one width and its letters at another, so that
// marks and text come from one font; the system's fixed-pitch font without one.
QFont DefaultTextFont();

// The font a record describes: its face when that is installed, otherwise the
// default text font, at the record's character height in pixels.
QFont FontFromLogFont(const LOGFONT& logFont);

// The record of a font as the font dialog leaves it, at dpiY pixels per inch:
// face, character height, weight, italic, underline, strike-out and pitch; the
// other fields keep what base holds. nullopt when the face name has no code
// page 932 form.
std::optional<LOGFONT> LogFontFromFont(const QFont& font, const LOGFONT& base, int dpiY);
