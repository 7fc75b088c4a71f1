#pragma once
// Fills the widgets that several dialogs share with texts of the application services: the song
// lists of a meeting, the list of date formats and the online-documents link of the main window.
class QComboBox;

namespace DarkModeTools {
class CDarkModeMFCLinkCtrl;
}

// Refills the opening, middle and closing song lists (any may be null) with "nnn - title" for every
// song of the songbook in the language, after an optional empty item; each list gets its earlier
// selection index back (nothing selected when that index no longer exists).
void FillSongCombos(bool newSongBook, int language, QComboBox* opening, QComboBox* middle, QComboBox* closing,
                    bool addEmptyItem);

// Fills a format list: item 0 "User Defined", then today in formats 1 to 11 of DateFormats, so that
// item i stands for format i. Nothing is selected afterwards; the dialog selects its format.
void FillDateFormatCombo(QComboBox* combo);

// Prepares the online-documents link in the active group's language: address, tool tip, caption
// (Arabic only), right-aligned text and, in dark mode, the dark link colours.
void SetOnlineDocumentsLink(DarkModeTools::CDarkModeMFCLinkCtrl& link, bool darkMode);
