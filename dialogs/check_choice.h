// Check boxes that work together as one choice.
#pragma once

#include <initializer_list>

class QCheckBox;

// At most one of the boxes ticked: a click that ticks a box clears the others, a
// click that clears it changes nothing else.
void MakeAtMostOne(std::initializer_list<QCheckBox*> boxes);

// Exactly one of the boxes ticked once the user has clicked one: a click that
// ticks a box clears the others, and a click that clears the only ticked box
// ticks it again.
void MakeOneChoice(std::initializer_list<QCheckBox*> boxes);
