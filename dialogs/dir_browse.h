// Moving through the file system in the registration and directory dialogs.
// A directory text is a code page 932 path ending in '/', so that a file name
// appended to it names the file; paths keep their case.
//
// The drive list offers two roots: "[-/-]" for the file-system root and "[-~-]"
// for the user's home directory, the third character naming the root. A root's
// current directory is the root itself, so choosing one never depends on, or
// changes, the process's working directory.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::array<std::string_view, 2> kDriveEntries{"[-/-]", "[-~-]"};
inline constexpr char kFileSystemRoot = '/';
inline constexpr char kHomeRoot = '~';

// The path up to and including its last '/'; "" when it has none. ('/' never
// occurs as the second byte of a double-byte character.)
std::string DirectoryPart(std::string_view path);

// The text with a '/' appended when it does not end in one ("" stays "").
std::string WithSlash(std::string_view dir);

// The process's working directory as a directory text; "/" when its name has no
// code page 932 form.
std::string CurrentDirectoryText();

// The user's home directory ($HOME) as a directory text; "/" when it is unset
// or has no code page 932 form.
std::string HomeDirectoryText();

// The directory text of a root (kFileSystemRoot or kHomeRoot), ending in a single
// '/'.
std::string DriveCurrentDirectory(char root);

// The root a directory text lies on: the home root for the home directory and
// everything below it, otherwise the text's first character (the file-system
// root for every absolute path).
char DriveOf(std::string_view dirText);

// True when the directory text names a directory ("" is the working directory).
bool DirectoryExists(std::string_view dirText);

// The directory list's entries for a directory text: "[..]" for the parent
// (not in the file-system root, nor for a directory that does not exist), then
// each subdirectory's name in square brackets.
std::vector<std::string> DirectoryEntries(std::string_view dirText);

// The directory text after a double click on a directory entry: "[..]" removes
// the last level (the file-system root stays itself), "[name]" appends name and
// a '/'.
std::string EnterDirectory(std::string_view dirText, std::string_view entry);

// The directory text after a double click on a drive entry: "/" for the
// file-system root; for the home root, home when the text lies elsewhere,
// otherwise the text unchanged.
std::string ChangeDrive(std::string_view dirText, std::string_view driveEntry);

// Where a slot's registration starts when the slot has no directory of its own:
// the main dictionary's directory text dir, made absolute and ending in '/';
// "" (the working directory) when dir is empty or names no directory.
std::string StartingDirectory(std::string_view dir);
