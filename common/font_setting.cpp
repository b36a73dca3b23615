/*
 * Turns a font and its colour into two settings texts, a row of numbers and a face name, and back.
 * Load and Save share one field order, which is the whole format: the numbers carry no labels, so
 * a field moved in one must move in the other.
 */
#include "common/font_setting.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "engine/narudic_app.h"

namespace {

// Anything after these is ignored: the default row has sixteen numbers, and its last two are never
// read.
constexpr size_t kRecordNumbers = 14;  // thirteen font fields and the colour

// The leading blank-separated decimal numbers of a row, at most max of them; the
// first text that is not a number ends the row.
std::vector<long> LeadingNumbers(const std::string& row, size_t max) {
  std::vector<long> numbers;
  const char* cursor = row.c_str();
  while (numbers.size() < max) {
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(cursor, &end, 10);
    if (end == cursor) break;
    // Clamps to the int range, so that the later casts to 32 bits keep the sign and do not wrap:
    // "99999999999" gives INT_MAX.
    if (errno == ERANGE || value > INT_MAX || value < INT_MIN)
      value = value < 0 ? INT_MIN : INT_MAX;
    numbers.push_back(value);
    cursor = end;
  }
  return numbers;
}

}  // namespace

bool CFontSetting::Load(std::string_view section, std::string_view prefix, LOGFONT& font,
                        COLORREF& colour) {
  const std::string prefixText(prefix);
  const std::string row = m_app.GetProfileString(section, prefixText + "Font", kDefaultFontNumbers);
  // Leaves before any output is touched. A row with text but no leading number goes on instead: it
  // changes no number field, yet still sets the face and returns true.
  if (row.empty()) return false;
  std::string face = m_app.GetProfileString(section, prefixText + "FontFace", kDefaultFontFace);

  int* const intFields[] = {&font.height, &font.width, &font.escapement, &font.orientation,
                            &font.weight};
  uint8_t* const byteFields[] = {&font.italic,  &font.underline,     &font.strikeOut,
                                 &font.charSet, &font.outPrecision,  &font.clipPrecision,
                                 &font.quality, &font.pitchAndFamily};
  const std::vector<long> numbers = LeadingNumbers(row, kRecordNumbers);
  // The position picks the field: 0 to 4 are the ints, 5 to 12 the bytes, 13 the colour. In the
  // default row, number 8 is 128 and goes to byteFields[3], charSet.
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i < std::size(intFields)) {
      *intFields[i] = static_cast<int>(numbers[i]);
    } else if (i < std::size(intFields) + std::size(byteFields)) {
      *byteFields[i - std::size(intFields)] = static_cast<uint8_t>(numbers[i] & 0xFF);
    } else {
      // ColorText writes the colour signed, so it fits the clamped range; -1 becomes 0xFFFFFFFF
      // again.
      colour = static_cast<COLORREF>(static_cast<int32_t>(numbers[i]));
    }
  }

  if (face.size() > LOGFONT::kMaxFaceBytes) face.resize(LOGFONT::kMaxFaceBytes);
  font.faceName = std::move(face);
  return true;
}

bool CFontSetting::Save(std::string_view section, std::string_view prefix, const LOGFONT& font,
                        COLORREF colour) {
  std::string numbers;
  // The int{...} wrappers give the list one element type, and the numbers follow the order of
  // Load's two arrays.
  for (int field :
       {font.height, font.width, font.escapement, font.orientation, font.weight, int{font.italic},
        int{font.underline}, int{font.strikeOut}, int{font.charSet}, int{font.outPrecision},
        int{font.clipPrecision}, int{font.quality}, int{font.pitchAndFamily}}) {
    numbers += std::to_string(field) + ' ';
  }
  numbers += ColorText(colour);
  const std::string prefixText(prefix);
  m_app.WriteProfileString(section, prefixText + "Font", numbers);
  m_app.WriteProfileString(section, prefixText + "FontFace", font.faceName);
  return true;
}
