// Decimal number texts as the settings file stores them.
#pragma once

#include <string_view>

// Leading blanks, an optional sign and the leading digits; 0 when the text does
// not begin with a number. Saturates at the limits of int.
int ParseDecimal(std::string_view text);
