/*
 * Measures first which whole entries fit, so that the text is reserved once and no entry is cut in
 * two.
 */
#include "engine/copy_text.h"

#include "engine/result_list.h"

CopyText MakeCopyText(const CResultList& results) {
  CopyText copy;
  size_t total = 0;
  for (std::string_view entry : results) {
    if (total + entry.size() > kCopyTextLimit) {
      copy.leftOut = true;
      break;
    }
    total += entry.size();
    ++copy.entryCount;
  }
  copy.text.reserve(total);
  for (size_t i = 0; i < copy.entryCount; ++i) copy.text += results.GetAt(i);
  return copy;
}
