/*
 * Draws the top-level items of a menu left to right on one line and gives the shared menu code
 * each item's rectangle. draw and getItemRect advance by the same widths, so the highlight and hit
 * tests line up with the drawn names. The bar deletes its menu when destroyed.
 */
#include "tv/menubar.h"

#include "tv/util.h"

TMenuBar::TMenuBar(const TRect& bounds, TMenu* aMenu) : TMenuView(bounds)
{
    menu = aMenu;
    growMode = gfGrowHiX;
    options |= ofPreProcess;
}

TMenuBar::TMenuBar(const TRect& bounds, TSubMenu& aMenu) : TMenuBar(bounds, new TMenu(aMenu)) {}

TMenuBar::~TMenuBar()
{
    delete menu;
}

void TMenuBar::draw()
{
    TDrawBuffer b;
    b.moveChar(0, ' ', getColor(0x0301), size.x);
    if (menu) {
        int x = 1;
        for (TMenuItem* p = menu->items; p; p = p->next) {
            if (!p->name)
                continue;
            const int l = cstrlen(p->name);
            // An item that doesn't fit is not drawn, but x still advances, keeping positions in
            // step with getItemRect.
            if (x + l < size.x) {
                const ushort color = itemColor(p);
                b.moveChar(x, ' ', color, 1);
                b.moveCStr(x + 1, p->name, color);
                b.moveChar(x + l + 1, ' ', color, 1);
            }
            x += l + 2;
        }
    }
    writeBuf(0, 0, size.x, 1, b);
}

TRect TMenuBar::getItemRect(TMenuItem* item)
{
    // Each named item spans its text plus a blank on each side, and unnamed items take no width.
    // Example: two names of length 4 give 1..7 and 7..13.
    TRect r(1, 0, 1, 1);
    for (TMenuItem* p = menu ? menu->items : nullptr; p; p = p->next) {
        r.a.x = r.b.x;
        if (p->name)
            r.b.x += cstrlen(p->name) + 2;
        if (p == item)
            return r;
    }
    // An empty rectangle is returned for an item not in the menu.
    return TRect(0, 0, 0, 0);
}
