#pragma once
// Qt's own texts (standard buttons, file and print dialogs) follow the program language through
// the translations installed with Qt.

// Replaces the Qt translation installed before with the one of the language. English, a language
// Qt has no translation for and a run without an application object install none; false then.
bool InstallQtTranslations(int language);
