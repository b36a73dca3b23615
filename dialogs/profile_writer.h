// Writes a dialog's settings at OK in one replacement of the settings file: all
// of them are stored, or none. A failed write is reported, so that a dialog
// never closes as if its settings had been stored when the settings file could
// not be replaced. The keys are stored in the order they were given.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CNarudicApp;

class ProfileWriter {
 public:
  explicit ProfileWriter(CNarudicApp& app) : m_app(app) {}

  ProfileWriter& Int(std::string_view section, std::string_view key, int value);
  ProfileWriter& String(std::string_view section, std::string_view key, std::string_view value);

  // Writes what was given; true when it was stored, otherwise beeps, says which
  // file could not be written and why, and returns false.
  bool Done();

 private:
  struct Write {
    std::string section;
    std::string key;
    std::string value;
  };

  CNarudicApp& m_app;
  std::vector<Write> m_writes;
};
