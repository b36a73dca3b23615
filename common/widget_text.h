// Text for widgets: the system's code page 932 bytes as the Unicode text that
// Qt draws.
#pragma once

#include <QString>
#include <string_view>

// Code page 932 bytes for display; bytes that do not convert show as U+FFFD.
QString ToQString(std::string_view cp932);
