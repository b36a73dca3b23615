// The pictures of the program: the tool-bar buttons, drawn by the program
// itself in a box of 16 x 15 units so that they stay sharp on any screen, and
// the window icon (the same picture as data/wordprobe.svg).
#pragma once

#include <QIcon>

// The picture of a tool-bar command; a null icon for a command without one.
QIcon ToolBarIcon(int command);

QIcon ApplicationIcon();
