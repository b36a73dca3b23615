// Section and key names of the settings file that several parts share, as code
// page 932 bytes.
#pragma once

#include <array>
#include <string_view>

namespace section {
inline constexpr std::string_view kKeyword = "Keyword";
inline constexpr std::string_view kOption = "Option";    // switches of the search dialog
inline constexpr std::string_view kOptions = "Options";  // the options dialog
inline constexpr std::string_view kIndex = "Index";
inline constexpr std::string_view kQuick = "Quick";
inline constexpr std::string_view kHistory = "History";
inline constexpr std::string_view kWordGroup = "WordGroup";
inline constexpr std::string_view kWordGroupNames = "WordGroupNames";
}  // namespace section

// The dictionary slots, in the order the search dialog shows them.
struct DictionarySlot {
  std::string_view section;  // code page 932
  int fileGroup;             // 0, 1, 2, or -1 for the spare slots that are never searched
};

inline constexpr std::string_view kSlotMain =
    "NARU\x93\x64\x8e\x71\x8e\xab\x8f\x91";                              // NARU電子辞書
inline constexpr std::string_view kSlotSupplement = "\x95\xe2\x88\xe2";  // 補遺
inline constexpr std::string_view kSlotTechnical = "\x90\xea\x96\xe5\x8e\xab\x8f\x91";  // 専門辞書
inline constexpr std::string_view kSlotAbbreviations =
    "\x97\xaa\x8c\xea\x8e\xab\x8f\x91";  // 略語辞書
inline constexpr std::string_view kSlotProperNames =
    "\x8c\xc5\x97\x4c\x96\xbc\x8e\xab\x8f\x91";  // 固有名辞書
inline constexpr std::string_view kSlotCorpus =
    "\xca\xde\xb2\xd8\xdd\xb6\xde\xd9\xa5\xba\xb0\xca\xdf\xbd";  // ﾊﾞｲﾘﾝｶﾞﾙ･ｺｰﾊﾟｽ
inline constexpr std::string_view kSlotSpare1 = "\x97\x5c\x94\xf5\x31";     // 予備1
inline constexpr std::string_view kSlotSpare2 = "\x97\x5c\x94\xf5\x32";     // 予備2
inline constexpr std::string_view kSlotSpare3 = "\x97\x5c\x94\xf5\x33";     // 予備3
inline constexpr std::string_view kSlotOther = "\x82\xbb\x82\xcc\x91\xbc";  // その他

inline constexpr std::array<DictionarySlot, 10> kDictionarySlots{{
    {kSlotMain, 0},
    {kSlotSupplement, 0},
    {kSlotTechnical, 0},
    {kSlotAbbreviations, 0},
    {kSlotProperNames, 0},
    {kSlotCorpus, 1},
    {kSlotSpare1, -1},
    {kSlotSpare2, -1},
    {kSlotSpare3, -1},
    {kSlotOther, 2},
}};
