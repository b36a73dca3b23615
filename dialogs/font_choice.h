// The options dialog's font button: the platform's font dialog on the text font
// record (section "Font", prefix "Text").
#pragma once

class CNarudicApp;
class QWidget;

// Loads the record, lets the user choose a font starting from it, and stores the
// choice. The font dialog has no colour of its own to offer, so the record's
// colour becomes the dialog's default colour, black, as when the colour is left
// untouched.
void ChooseTextFont(QWidget* parent, CNarudicApp& app);
