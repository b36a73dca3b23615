// Registering imported dictionary files in the settings file: the slot's folder
// and file pattern and, for the main dictionary, the quick-mode table that
// names the file of each initial letter.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/edict_import.h"
#include "platform/profile_file.h"

// The settings section (code page 932) of a slot named on the command line:
// main, supplement, technical, abbreviations, names, corpus, other.
std::optional<std::string_view> SlotSectionByName(std::string_view name);
// Those names, for the usage text.
inline constexpr std::string_view kSlotNames =
    "main, supplement, technical, abbreviations, names, corpus, other";

struct SettingLine {
  std::string section;  // code page 932
  std::string key;
  std::string value;
};

// The lines that register what the report says was written: "Dir" (the folder
// in code page 932, absolute, ending in '/') and "Filename" (the pattern of a
// split import, or the one file) of the slot and, when the slot is the main
// dictionary's, the "Quick" keys A to Z. nullopt when the folder has no code
// page 932 form.
std::optional<std::vector<SettingLine>> RegistrationLines(std::string_view slotSection,
                                                          const ImportReport& report);

// Writes the lines in one replacement of the settings file (all or none).
bool WriteRegistration(ProfileFile& settings, const std::vector<SettingLine>& lines,
                       std::string* error);

// The lines as a user would add them by hand: UTF-8, "[section]" before the
// keys of each section.
std::string FormatSettingLines(const std::vector<SettingLine>& lines);
