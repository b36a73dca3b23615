// The ordered list of files one file group scans, built from the dictionary
// slots of the settings file. The search and the index builder list files the
// same way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dir_listing.h"

class ProfileFile;

// Replaces files by the files of file group 0, 1, 2 or 3 (the quick group: the
// main dictionary's folder with the "Quick" pattern of quickKey). False when a
// directory listing could not be set up; files is then empty. The pump is called
// while large folders are listed and arranged.
bool BuildFileList(ProfileFile& settings, int group, std::string_view quickKey,
                   std::vector<std::string>& files, const ListingPump& pump = {});

// Quick mode: the main dictionary's files of the "Quick" pattern of quickKey
// (every file without one) move to the front of files, in listing order,
// including files that no slot names.
void MoveQuickFilesToFront(ProfileFile& settings, std::string_view quickKey,
                           std::vector<std::string>& files, const ListingPump& pump = {});
