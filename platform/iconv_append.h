// One run of the system's converter (iconv) over a text, appended to a string:
// what the code page 932 helpers and the import's decoders all do between two
// places that do not convert.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>

// Appends the conversion of the input to out, up to its end (true) or up to a
// place that does not convert or a character cut off at the end (false, with in
// and inLeft at that place and the converter's state reset). bytesPerInputByte
// is the most output one input byte can give. The caller passes the place over
// and calls again for the rest.
bool AppendConverted(iconv_t cd, char*& in, size_t& inLeft, std::string& out,
                     size_t bytesPerInputByte);
