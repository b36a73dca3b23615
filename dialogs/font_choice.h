// The text font record (section "Font", prefix "Text") and the platform's font
// dialog, for the options dialog's font button.
#pragma once

#include <QFont>
#include <optional>

#include "view/font_setting.h"

class CNarudicApp;
class QWidget;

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

// Loads the record, lets the user choose a font starting from it, and stores the
// choice. The font dialog has no colour of its own to offer, so the record's
// colour becomes the dialog's default colour, black, as when the colour is left
// untouched.
void ChooseTextFont(QWidget* parent, CNarudicApp& app);
