// One display colour in the settings file: the decimal text of its RGB value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CNarudicApp;

// An RGB value laid out as 0x00BBGGRR, the layout the settings file stores.
using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 |
         static_cast<COLORREF>(blue) << 16;
}
constexpr uint8_t GetRValue(COLORREF c) {
  return c & 0xFF;
}
constexpr uint8_t GetGValue(COLORREF c) {
  return (c >> 8) & 0xFF;
}
constexpr uint8_t GetBValue(COLORREF c) {
  return (c >> 16) & 0xFF;
}

// The text a colour is stored as: its value as a signed 32-bit decimal number.
std::string ColorText(COLORREF colour);
// A stored colour text read back: decimal, "0x" hexadecimal or leading-"0"
// octal; a text that is not a number reads as 0 (black).
COLORREF ParseColorText(std::string_view text);

class CColorSetting {
 public:
  explicit CColorSetting(CNarudicApp& app) : m_app(app) {}

  bool Read(std::string_view section, std::string_view key, COLORREF& colour, uint8_t red,
            uint8_t green, uint8_t blue);
  bool Read(std::string_view section, std::string_view key, COLORREF& colour, COLORREF def);
  bool Write(std::string_view section, std::string_view key, COLORREF colour);

 private:
  CNarudicApp& m_app;
};

// The four colours of the results view, section "Color".
struct ViewColors {
  COLORREF back = RGB(255, 255, 255);
  COLORREF text = RGB(0, 0, 0);
  COLORREF highlightText = RGB(255, 255, 255);
  COLORREF highlightBack = RGB(0, 0, 0);
};

// Reads them in their order: the highlight colours default to the background
// and text colours just read, so that with nothing stored highlighted text is
// inverse video.
ViewColors LoadViewColors(CNarudicApp& app);
// The same with other defaults for the background and the text colour (the
// desktop's own, so that a dark theme does not meet black text).
ViewColors LoadViewColors(CNarudicApp& app, COLORREF defaultBack, COLORREF defaultText);

inline constexpr std::string_view kColorSection = "Color";
