// A settings file in a temporary folder, a recording front end, the application
// object and one results document: what most core tests start from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/narudic_app.h"
#include "engine/narudic_doc.h"
#include "platform/profile_file.h"
#include "support/recording_front_end.h"
#include "support/temp_dir.h"

struct EngineFixture {
  EngineFixture() { doc.SetTitle("Narudi1"); }

  void Set(std::string_view section, std::string_view key, int value) {
    profile.WriteInt(section, key, value);
  }
  void Set(std::string_view section, std::string_view key, std::string_view value) {
    profile.WriteString(section, key, value);
  }
  std::vector<std::string> Entries() const {
    return std::vector<std::string>(doc.Results().begin(), doc.Results().end());
  }

  TempDir dir;
  ProfileFile profile{dir.Path() + "NARUDIC.INI"};
  RecordingFrontEnd ui;
  CNarudicApp app{profile, ui};
  CNarudicDoc doc{app};
};
