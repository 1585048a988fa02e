/*
 * Holds the screen's shared state and passes cursor, flush, clear and beep requests to the driver,
 * doing nothing while no driver is set; flush first finds the innermost view by following each
 * group's current view down from root.
 */
#include "tv/screen.h"

#include "tv/driver/driver.h"
#include "tv/group.h"

ushort TScreen::screenWidth = 0;
ushort TScreen::screenHeight = 0;
tv::Driver* TScreen::driver = nullptr;
TView* TScreen::root = nullptr;

void TScreen::flush()
{
    if (!driver)
        return;
    TView* v = root;
    while (auto* g = dynamic_cast<TGroup*>(v)) {
        if (!g->current)
            break;
        v = g->current;
    }
    const ushort want = sfVisible | sfCursorVis | sfFocused;
    tv::CursorShape shape = tv::CursorShape::hidden;
    TPoint where;
    // The root itself never gets the cursor, and the view must be visible, focused, showing its
    // cursor, with the cursor inside its extent.
    if (v && v != root && (v->state & want) == want && v->getExtent().contains(v->cursor)) {
        ushort probe = 0;
        // The cursor is shown only when this one-cell call at the cursor succeeds; otherwise the
        // driver gets the hidden shape.
        if (v->writeCells(v->cursor.x, v->cursor.y, 1, &probe, true)) {
            shape = (v->state & sfCursorIns) ? tv::CursorShape::block : tv::CursorShape::underline;
            where = v->makeGlobal(v->cursor);
        }
    }
    driver->setCursor(where, shape);
    driver->flush();
}

void TScreen::clearScreen()
{
    if (driver)
        driver->clearScreen();
}

void TScreen::beep()
{
    if (driver)
        driver->beep();
}
