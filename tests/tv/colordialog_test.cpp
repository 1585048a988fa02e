// The colour dialog on a copy of the application palette: choosing an
// item's colours with the keys or the mouse changes that palette entry and
// no other; Cancel changes nothing.
#include "headless_app.h"

#include "tv/colordialog.h"
#include "tv/colorgroup.h"
#include "tv/desktop.h"

#include <gtest/gtest.h>

namespace {

TColorGroup* testGroups()
{
    return &(*new TColorGroup("Desktop") + *new TColorItem("Color", 32) + *new TColorGroup("Menus") +
             *new TColorItem("Normal", 2) + *new TColorItem("Disabled", 3) + *new TColorItem("Shortcut", 4) +
             *new TColorGroup("Beyond") + *new TColorItem("Entry 70", 70));
}

// The 61 by 18 dialog is centred in the 80 by 23 desktop: its origin is
// screen (9, 3).
class ColorDialogTest : public testing::Test {
protected:
    static TPoint at(int x, int y) { return {9 + x, 3 + y}; }
    std::string text(int x, int y, int w) { return t.screen.text(9 + x, 3 + y, w); }
    std::string attrs(int x, int y, int w) { return t.screen.attrs(9 + x, 3 + y, w); }

    // The entries that differ between two palettes, as "index:before>after".
    static std::string differences(const TPalette& before, const TPalette& after)
    {
        std::string out;
        for (int i = 0; i <= 255; ++i)
            if (before[i] != after[i]) {
                char s[16];
                std::snprintf(s, sizeof s, "%d:%02X>%02X ", i, before[i], after[i]);
                out += s;
            }
        return out;
    }

    HeadlessApp<> t{80, 25};
    const TPalette original = TProgram::application->getPalette();
};

} // namespace

TEST_F(ColorDialogTest, KeysChangeForegroundAndBackgroundOfThatEntryOnly)
{
    TPalette p = original;
    t.screen.key(kbDown); // group Menus
    t.screen.key(kbTab);
    t.screen.key(kbDown); // item Disabled: entry 3, 78 (dark gray on light gray)
    t.screen.key(kbTab);
    t.screen.key(kbRight); // foreground 8 -> 9
    t.screen.key(kbTab);
    t.screen.key(kbRight); // background 7 -> 0, wrapping
    t.screen.key(kbEnter);
    EXPECT_EQ(TProgram::application->executeDialog(new TColorDialog(nullptr, testGroups()), &p), cmOK);
    EXPECT_EQ(differences(original, p), "3:78>09 ");
    EXPECT_EQ(differences(original, TProgram::application->getPalette()), "") << "the dialog edits its copy";
}

TEST_F(ColorDialogTest, MouseChoosesGroupItemAndColours)
{
    TPalette p = original;
    t.screen.click(at(4, 4));  // group Menus
    t.screen.click(at(22, 5)); // item Shortcut: entry 4, 74
    t.screen.click(at(45 + 7, 3 + 3)); // foreground row 3, column 2: 14
    t.screen.click(at(45 + 4, 9));     // background row 0, column 1: 1
    t.screen.click(at(40, 15));        // OK
    EXPECT_EQ(TProgram::application->executeDialog(new TColorDialog(nullptr, testGroups()), &p), cmOK);
    EXPECT_EQ(differences(original, p), "4:74>1E ");
}

TEST_F(ColorDialogTest, CancelLeavesThePaletteGivenAsItWas)
{
    TPalette p = original;
    auto* d = new TColorDialog(&p, testGroups());
    d->setData(&p);
    TProgram::deskTop->insert(d);
    t.screen.key(kbTab);
    t.screen.key(kbTab);
    t.screen.key(kbDown); // foreground of Desktop Color (entry 32, 70): 0 -> 4
    t.screen.key(kbEsc);
    EXPECT_EQ(TProgram::deskTop->execView(d), cmCancel);
    EXPECT_EQ(differences(original, d->pal), "32:70>74 ") << "the dialog's own copy changed";
    EXPECT_EQ(differences(original, p), "");
    TObject::destroy(d);
}

TEST_F(ColorDialogTest, DrawsListsSelectorsAndSampleAndRemembersEachGroupsItem)
{
    TPalette p = original;
    auto* d = new TColorDialog(nullptr, testGroups());
    TProgram::deskTop->insert(d);
    d->setData(&p);
    t.screen.key(kbDown); // Menus
    t.screen.key(kbTab);
    t.screen.key(kbDown);
    t.screen.key(kbDown); // Shortcut
    t.screen.key(kbShiftTab);
    t.screen.key(kbUp); // Desktop
    t.screen.key(kbDown); // Menus again: Shortcut again
    TProgram::deskTop->execView(d);

    EXPECT_EQ(text(0, 0, 61), "╔═[■]═════════════════════ Colors ══════════════════════════╗");
    EXPECT_EQ(text(2, 2, 23), " Group             Item");
    EXPECT_EQ(text(3, 3, 16), " Desktop       ▲");
    EXPECT_EQ(text(3, 4, 15), " Menus         ");
    EXPECT_EQ(attrs(3, 4, 2), "2F 2F") << "the focused group";
    EXPECT_EQ(text(21, 5, 20), " Shortcut           ");
    EXPECT_EQ(attrs(21, 5, 2), "3E 3E") << "the item list's focused item, the list not focused";
    EXPECT_EQ(text(45, 2, 12), " Foreground ");
    // Entry 4 is 74: red on light gray. The marks: foreground 4 is row 1,
    // column 0; background 7 is row 1, column 3.
    EXPECT_EQ(text(45, 4, 12), "█◘██████████");
    EXPECT_EQ(attrs(45, 4, 3), "04 04 04");
    EXPECT_EQ(text(45, 10, 12), "██████████◘█");
    EXPECT_EQ(text(44, 12, 14), "Text Text Text");
    EXPECT_EQ(attrs(44, 13, 3), "74 74 74") << "the sample in the entry's colours";

    // An item beyond the palette's 63 entries edits nothing.
    t.screen.key(kbCtrlPgDn); // Beyond
    t.screen.key(kbTab);
    t.screen.key(kbTab);
    t.screen.key(kbRight);
    TProgram::deskTop->execView(d);
    TPalette out = original;
    d->getData(&out);
    EXPECT_EQ(differences(original, out), "");
    EXPECT_EQ(attrs(44, 12, 1), "CF") << "no entry: the error colour";
    TObject::destroy(d);
}

TEST_F(ColorDialogTest, TheFocusedSelectorHasTheCursorOnItsChoice)
{
    TPalette p = original;
    auto* d = new TColorDialog(nullptr, testGroups());
    TProgram::deskTop->insert(d);
    d->setData(&p);
    // Desktop Color, entry 32: 70, black on light gray.
    t.screen.key(kbTab);
    t.screen.key(kbTab);
    TProgram::deskTop->execView(d);
    EXPECT_EQ(t.screen.cursor(), at(46, 3)) << "foreground 0: row 0, column 0";
    EXPECT_NE(t.screen.cursorShape(), tv::CursorShape::hidden);

    t.screen.key(kbDown);
    t.screen.key(kbRight); // foreground 5
    TProgram::deskTop->execView(d);
    EXPECT_EQ(t.screen.cursor(), at(49, 4));

    t.screen.key(kbTab); // background 7: row 1, column 3
    TProgram::deskTop->execView(d);
    EXPECT_EQ(t.screen.cursor(), at(55, 10));

    t.screen.key(kbTab); // OK: no cursor
    TProgram::deskTop->execView(d);
    EXPECT_EQ(t.screen.cursorShape(), tv::CursorShape::hidden);
    TObject::destroy(d);
}
