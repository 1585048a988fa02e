/*
 * Builds the item lists for the two colour dialogs and runs each dialog on a copy of the
 * application palette. The screen path is short: edit the copy, and on OK put it in place, save
 * the screen palette and redraw. The news path first keeps the screen palette, loads the news
 * palette, edits it and on OK saves it. Whatever the answer, the screen palette is then put back
 * and reloaded. saveNewsColors is the point where the palette meets the options: it copies the
 * news entries, one per newsColors index, into the options and writes both files.
 */
#include "forms/colordialogs.h"

#include "data/options.h"
#include "forms/palettefile.h"
#include "tv/colordialog.h"
#include "tv/colorgroup.h"
#include "tv/commands.h"
#include "tv/msgbox.h"
#include "tv/program.h"

#include <string>

// "Desktop" edits entry 1, the one the desktop's background is drawn in
// (entry 32, the frame of a dialog not in front, never shows on the
// desktop).
TColorGroup* screenColorGroups()
{
    // Each item number is an index into the application palette. A group followed by items
    // collects those items, and a following group starts a new one. The objects are allocated here
    // and left for the colour dialog to own.
    return &(*new TColorGroup("Desktop") +
                 *new TColorItem("Color", 1) +
             *new TColorGroup("Menus") +
                 *new TColorItem("Normal", 2) +
                 *new TColorItem("Disabled", 3) +
                 *new TColorItem("Shortcut", 4) +
                 *new TColorItem("Selected", 5) +
                 *new TColorItem("Selected disabled", 6) +
                 *new TColorItem("Shortcut selected", 7) +
             *new TColorGroup("Dialogs") +
                 *new TColorItem("Frame/background", 33) +
                 *new TColorItem("Frame icons", 34) +
                 *new TColorItem("Scroll bar page", 35) +
                 *new TColorItem("Scroll bar icons", 36) +
                 *new TColorItem("Static text", 37) +
                 *new TColorItem("Label normal", 38) +
                 *new TColorItem("Label selected", 39) +
                 *new TColorItem("Label shortcut", 40) +
                 *new TColorItem("Button normal", 41) +
                 *new TColorItem("Button default", 42) +
                 *new TColorItem("Button selected", 43) +
                 *new TColorItem("Button disabled", 44) +
                 *new TColorItem("Button shortcut", 45) +
                 *new TColorItem("Button shadow", 46) +
                 *new TColorItem("Cluster normal", 47) +
                 *new TColorItem("Cluster selected", 48) +
                 *new TColorItem("Cluster shortcut", 49) +
                 *new TColorItem("Input normal", 50) +
                 *new TColorItem("Input selected", 51) +
                 *new TColorItem("Input arrow", 52) +
                 *new TColorItem("History button", 53) +
                 *new TColorItem("History sides", 54) +
                 *new TColorItem("History bar page", 55) +
                 *new TColorItem("History bar icons", 56) +
                 *new TColorItem("List normal", 57) +
                 *new TColorItem("List focused", 58) +
                 *new TColorItem("List selected", 59) +
                 *new TColorItem("List divider", 60) +
                 *new TColorItem("Information pane", 61));
}

// In the order of the options' newsColors, from entry 23 on.
TColorGroup* newsColorGroups()
{
    // The labels must stay in newsColors order, since each item's entry is 23 plus its index. For
    // example, "Date and Time" edits entry 23 + ncDateTime.
    return &(*new TColorGroup("News Colors") +
                 *new TColorItem("BBS Name", firstNewsColorEntry + ncBbsName) +
                 *new TColorItem("SysOp/Host Name", firstNewsColorEntry + ncSysopName) +
                 *new TColorItem("News Title", firstNewsColorEntry + ncNewsTitle) +
                 *new TColorItem("Date and Time", firstNewsColorEntry + ncDateTime) +
                 *new TColorItem("News Text", firstNewsColorEntry + ncNewsText) +
                 *new TColorItem("Seperator", firstNewsColorEntry + ncSeparator) +
                 *new TColorItem("Constants", firstNewsColorEntry + ncConstants) +
                 *new TColorItem("2nd Text Color", firstNewsColorEntry + ncSecondText) +
                 *new TColorItem("Paper Edge", firstNewsColorEntry + ncPaperEdge));
}

void showScreenColors()
{
    TProgram* program = TProgram::application;
    if (!program)
        return;
    // The dialog edits this copy, so Cancel leaves the palette in use untouched.
    TPalette palette = program->getPalette();
    if (program->executeDialog(new TColorDialog(nullptr, screenColorGroups()), &palette) == cmCancel)
        return;
    // The chosen copy replaces the live palette before it is saved, because saveScreenPalette
    // writes what is in use.
    program->getPalette() = palette;
    saveScreenPalette();
    redrawProgram(*program);
}

void showNewsColors()
{
    TProgram* program = TProgram::application;
    if (!program)
        return;
    // Put back before "CB.CFG" is read: when that file is missing or
    // unreadable, the screen palette must not become the news palette (and
    // a missing "CB.CFG" must not be written from it).
    const TPalette screen = program->getPalette();
    // After this call the live palette holds the news colours, so both the dialog's starting copy
    // and saveNewsColors see them.
    loadNewsPalette();
    TPalette palette = program->getPalette();
    // Any ending but Cancel counts as acceptance here.
    if (program->executeDialog(new TColorDialog(nullptr, newsColorGroups()), &palette) != cmCancel) {
        // saveNewsColors reads the live palette, so the chosen copy must be in place first.
        program->getPalette() = palette;
        saveNewsColors();
    }
    // Restored from the copy in any case, so a failed reload still leaves the screen colours in
    // use.
    program->getPalette() = screen;
    loadScreenPalette();
    // Loading redraws only when it read the file.
    redrawProgram(*program);
}

void saveNewsColors()
{
    const TProgram* program = TProgram::application;
    if (!program)
        return;
    const TPalette& palette = program->getPalette();
    BbsOptions options = loadOptions();
    // Index i takes entry 23 + i. For example, newsColors[0] takes entry 23, "BBS Name".
    for (size_t i = 0; i < options.newsColors.size(); ++i)
        options.newsColors[i] = palette[firstNewsColorEntry + static_cast<int>(i)];
    // The bulletins keep their old colours: the sysop must know.
    if (!saveOptions(options)) {
        std::string text = "\x03" "Error writing \"";
        text += optionsFileName;
        text += "\": the news colors were not saved";
        messageBox(text, mfError | mfOKButton);
    }
    // The palette file is written even when the options were not.
    savePaletteFile(newsPaletteFile);
}
