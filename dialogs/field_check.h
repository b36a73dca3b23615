// Checks a number field once the user is done with it (the focus moves on to
// another field), or at OK, never per keystroke: a check that replaced "2" at
// once would make "25" impossible to type over "30". Only the user's own
// typing arms the check; a dialog showing its fields does not.
#pragma once

#include <functional>

class QLineEdit;

// check returns false when it refused the text (and replaced it).
void WatchField(QLineEdit* edit, std::function<bool()> check);

// Runs a check still due for the field (at OK); false when it refused the text,
// which then has the focus.
bool SettleField(QLineEdit* edit);
