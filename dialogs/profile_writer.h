// Writes a dialog's settings at OK, one key after another. A failed write stops
// the rest and is reported, so that a dialog never closes as if its settings had
// been stored when the settings file could not be replaced.
#pragma once

#include <string_view>

class CNarudicApp;

class ProfileWriter {
 public:
  explicit ProfileWriter(CNarudicApp& app) : m_app(app) {}

  ProfileWriter& Int(std::string_view section, std::string_view key, int value);
  ProfileWriter& String(std::string_view section, std::string_view key, std::string_view value);

  // True when every write succeeded; otherwise beeps and says which file could
  // not be written and why, and returns false.
  bool Done();

 private:
  CNarudicApp& m_app;
  bool m_ok = true;
};
