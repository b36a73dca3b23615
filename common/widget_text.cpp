/*
 * Converts by way of UTF-8, the encoding that fromStdString expects.
 */
#include "common/widget_text.h"

#include "platform/cp932.h"

QString ToQString(std::string_view cp932) {
  return QString::fromStdString(Cp932ToUtf8(cp932));
}
