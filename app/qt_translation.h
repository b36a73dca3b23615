// The standard dialogs (open and save, colour, font, print, page set-up,
// preview) in Japanese, like every text of the program around them.
#pragma once

// Installs Qt's own Japanese texts for the running application; false when
// they are not installed (Debian: qt6-translations-l10n), and the standard
// dialogs stay in English.
bool InstallJapaneseQtTexts();
