#include "platform/iconv_append.h"

#include <algorithm>
#include <cerrno>

namespace {

// Room made for the first conversion of a call, in output bytes. A text with
// many places that do not convert comes back once per place: room made for
// all of the rest each time would be filled in again each time, which costs
// in proportion to the text at every place. Growing from a small room costs
// a few more converter calls for a clean text and nothing per place.
constexpr size_t kFirstRoom = 256;

}  // namespace

bool AppendConverted(iconv_t cd, char*& in, size_t& inLeft, std::string& out,
                     size_t bytesPerInputByte) {
  size_t used = out.size();
  size_t room = std::min(inLeft * bytesPerInputByte, kFirstRoom) + 4;
  bool converted = true;
  while (inLeft > 0) {
    out.resize(used + room);
    char* o = out.data() + used;
    size_t outLeft = room;
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    used += room - outLeft;
    if (r != static_cast<size_t>(-1)) break;
    if (errno != E2BIG) {
      converted = false;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      break;
    }
    room = std::min(room * 2, inLeft * bytesPerInputByte + 4);
  }
  out.resize(used);
  return converted;
}
