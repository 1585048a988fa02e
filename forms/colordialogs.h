#pragma once
// The two colour dialogs, both the framework's colour dialog on the
// application palette.
//
// Screen colours: the desktop, menus and dialogs; OK puts the chosen
// palette in use, keeps it in "CB.CFG" and redraws the program.
//
// News colours: the nine news colour items of the bulletins, which live in
// palette entries 23 to 31 while the dialog runs (entry 23 + i is
// newsColors index i of the options). The dialog starts from "CBNC.CFG"
// (made from the palette in use the first time); OK copies the nine
// entries into the options, where the bulletin writer reads them, and keeps
// the whole palette in "CBNC.CFG" for next time. Whatever the outcome the
// screen palette is put back afterwards, so the screen never shows the
// news palette outside the dialog.
#include "tv/ttypes.h"

class TColorGroup;

// The palette entry of the first news colour item, "BBS Name".
inline constexpr uchar firstNewsColorEntry = 23;

// The groups and items of each dialog, for the dialog to take over.
TColorGroup* screenColorGroups();
TColorGroup* newsColorGroups();

void showScreenColors();
void showNewsColors();

// Entries 23 to 31 of the application palette into the options' news
// colours, then the palette to "CBNC.CFG". A failure to write either file
// is shown in an error box.
void saveNewsColors();
