// Texts of our own writing in the encodings other programs write, made with the
// system's converter, for fixtures of files that are not code page 932.
#pragma once

#include <string>

// The UTF-8 text in the named encoding; empty when it does not convert whole.
std::string FromUtf8(const std::string& utf8, const char* encoding);
