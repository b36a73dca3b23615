// One font record in the settings file: the fields of a logical font
// description as a row of numbers, and its face name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/color_setting.h"

class CNarudicApp;

// The logical font description of the old platform, in its field order.
struct LOGFONT {
  int height = 0;  // negative: character height; positive: cell height; 0: default
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 0;  // 400 normal, 700 bold
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::string faceName;  // code page 932, at most kMaxFaceBytes

  static constexpr size_t kMaxFaceBytes = 31;
  bool operator==(const LOGFONT&) const = default;
};

inline constexpr std::string_view kFontSection = "Font";
inline constexpr std::string_view kTextFontPrefix = "Text";
inline constexpr std::string_view kDefaultFontNumbers = "-13 0 0 0 400 0 0 0 128 1 2 1 1 0 0 0";
inline constexpr std::string_view kDefaultFontFace = "FixedSys";

class CFontSetting {
 public:
  explicit CFontSetting(CNarudicApp& app) : m_app(app) {}

  // False, with both outputs unchanged, when the record's numbers are stored
  // empty. Fields whose number is missing from the row keep their values.
  bool Load(std::string_view section, std::string_view prefix, LOGFONT& font, COLORREF& colour);
  bool Save(std::string_view section, std::string_view prefix, const LOGFONT& font,
            COLORREF colour);

 private:
  CNarudicApp& m_app;
};
