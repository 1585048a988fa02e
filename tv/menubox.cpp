/*
 * Sizes a pull-down frame to its widest item and draws it as a top line, one line per item (a
 * separator for each unnamed one) and a bottom line. getRect computes the size before the view is
 * built and moves the box back inside the given bounds when it would overflow them. getItemRect
 * maps an item to its row inside the frame.
 */
#include "tv/menubox.h"

#include "tv/util.h"

#include <algorithm>
#include <cstring>

namespace {

// Outer blank, frame, fill, frame, outer blank, for the top (0), bottom
// (5), item (10) and separator (15) lines.
const char frameChars[] = " \xDA\xC4\xBF  \xC0\xC4\xD9  \xB3 \xB3  \xC3\xC4\xB4 ";

TRect getRect(const TRect& bounds, TMenu* aMenu)
{
    // Height starts at 2 for the top and bottom frame lines, and width has a minimum of 10.
    int w = 10;
    int h = 2;
    if (aMenu) {
        for (TMenuItem* p = aMenu->items; p; p = p->next) {
            if (p->name) {
                // Example: a name of length 8 with a parameter of length 6 needs 8 + 6 + 6 + 2 =
                // 22. A submenu item gets 3 more instead.
                int l = cstrlen(p->name) + 6;
                if (p->command == 0)
                    l += 3;
                else if (p->param)
                    l += cstrlen(p->param) + 2;
                w = std::max(l, w);
            }
            ++h;
        }
    }
    TRect r(bounds);
    // A box too wide for the space is pinned to the right edge. Example: bounds x 70 to 80, width
    // 22: a.x becomes 58.
    if (r.a.x + w < r.b.x)
        r.b.x = r.a.x + w;
    else
        r.a.x = r.b.x - w;
    if (r.a.y + h < r.b.y)
        r.b.y = r.a.y + h;
    else
        r.a.y = r.b.y - h;
    return r;
}

} // namespace

TMenuBox::TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu)
    : TMenuView(getRect(bounds, aMenu), aMenu, aParentMenu)
{
    state |= sfShadow;
    options |= ofPreProcess;
}

void TMenuBox::frameLine(TDrawBuffer& b, int n, ushort cNormal, ushort color)
{
    // Each line takes two characters from offset n, a fill from n + 2 and two from n + 3, so the
    // items are framed in a normal color while the interior takes the item's color.
    b.moveBuf(0, &frameChars[n], cNormal, 2);
    b.moveChar(2, frameChars[n + 2], color, size.x - 4);
    b.moveBuf(size.x - 2, &frameChars[n + 3], cNormal, 2);
}

void TMenuBox::draw()
{
    TDrawBuffer b;
    const ushort cNormal = getColor(0x0301);
    int y = 0;
    frameLine(b, 0, cNormal, cNormal);
    writeBuf(0, y++, size.x, 1, b);
    for (TMenuItem* p = menu ? menu->items : nullptr; p; p = p->next) {
        if (!p->name) {
            frameLine(b, 15, cNormal, cNormal);
        } else {
            const ushort color = itemColor(p);
            frameLine(b, 10, cNormal, color);
            b.moveCStr(3, p->name, color);
            if (p->command == 0)
                b.putChar(size.x - 4, '\x10');
            else if (p->param)
                b.moveStr(size.x - 3 - static_cast<int>(std::strlen(p->param)), p->param, color);
        }
        writeBuf(0, y++, size.x, 1, b);
    }
    frameLine(b, 5, cNormal, cNormal);
    writeBuf(0, y, size.x, 1, b);
}

TRect TMenuBox::getItemRect(TMenuItem* item)
{
    int y = 1;
    // The row is the item's position plus one for the top frame line; an item not in the menu gets
    // the row after the last item.
    for (TMenuItem* p = menu ? menu->items : nullptr; p && p != item; p = p->next)
        ++y;
    return TRect(2, y, size.x - 2, y + 1);
}
