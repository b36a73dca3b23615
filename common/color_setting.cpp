/*
 * Stores display colours as decimal text in the settings and reads them back through the
 * application's profile calls. Defaults take the same path: they are turned into text, handed over
 * as the fallback string and parsed like a stored value.
 */
#include "common/color_setting.h"

#include <cstdlib>

#include "engine/narudic_app.h"

std::string ColorText(COLORREF colour) {
  // The cast makes values from 0x80000000 up negative: 0xFFFFFFFF becomes "-1", while white,
  // 0x00FFFFFF, becomes "16777215".
  return std::to_string(static_cast<int32_t>(colour));
}

COLORREF ParseColorText(std::string_view text) {
  const std::string terminated(text);  // strtoul needs the terminating zero
  // Only the low 32 bits make a colour, as in the 32-bit value the text came from.
  return static_cast<COLORREF>(std::strtoul(terminated.c_str(), nullptr, 0));
}

bool CColorSetting::Read(std::string_view section, std::string_view key, COLORREF& colour,
                         uint8_t red, uint8_t green, uint8_t blue) {
  return Read(section, key, colour, RGB(red, green, blue));
}

bool CColorSetting::Read(std::string_view section, std::string_view key, COLORREF& colour,
                         COLORREF def) {
  colour = ParseColorText(m_app.GetProfileString(section, key, ColorText(def)));
  return true;
}

bool CColorSetting::Write(std::string_view section, std::string_view key, COLORREF colour) {
  m_app.WriteProfileString(section, key, ColorText(colour));
  return true;
}

ViewColors LoadViewColors(CNarudicApp& app) {
  return LoadViewColors(app, RGB(255, 255, 255), RGB(0, 0, 0));
}

ViewColors LoadViewColors(CNarudicApp& app, COLORREF defaultBack, COLORREF defaultText) {
  CColorSetting setting(app);
  ViewColors colors;
  setting.Read(kColorSection, "BkColor", colors.back, defaultBack);
  setting.Read(kColorSection, "TxtColor", colors.text, defaultText);
  // Needs colors.back and colors.text already read, since they are the fallbacks here: a stored
  // white text on blue gives blue on white for highlights.
  setting.Read(kColorSection, "HlTxtColor", colors.highlightText, colors.back);
  setting.Read(kColorSection, "HlBkColor", colors.highlightBack, colors.text);
  return colors;
}
