/*
 * Builds menus as singly linked chains of items and runs them as modal views. The + operators join
 * items and submenus into chains, a submenu item deletes its TMenu, and a TMenu deletes its items.
 * handleEvent opens the menu for a click, an Alt letter or cmMenu through doSelect, which
 * reinserts the opening event and runs execute modally. execute opens a box for each chosen
 * submenu through newSubView, runs it in turn, and returns the chosen command up the parentMenu
 * chain. Command-set changes refresh each item's disabled flag.
 */
#include "tv/menus.h"

#include "tv/commands.h"
#include "tv/group.h"
#include "tv/keys.h"
#include "tv/menubox.h"
#include "tv/util.h"

#include <cstring>

TMenuItem::TMenuItem(const char* aName, ushort aCommand, ushort aKeyCode, ushort aHelpCtx, const char* p,
                     TMenuItem* aNext)
    : next(aNext), name(newStr(aName)), command(aCommand), disabled(!TView::commandEnabled(aCommand)),
      keyCode(aKeyCode), helpCtx(aHelpCtx), param(newStr(p))
{
}

TMenuItem::TMenuItem(const char* aName, ushort aKeyCode, TMenu* aSubMenu, ushort aHelpCtx, TMenuItem* aNext)
    : next(aNext), name(newStr(aName)), command(0), disabled(!TView::commandEnabled(0)), keyCode(aKeyCode),
      helpCtx(aHelpCtx), subMenu(aSubMenu)
{
}

TMenuItem::~TMenuItem()
{
    // A named item with command 0 deletes its submenu; every other item, separators included,
    // deletes its parameter string instead.
    if (name && command == 0)
        delete subMenu;
    else
        delete[] param;
    delete[] name;
}

void TMenuItem::append(TMenuItem* aNext)
{
    next = aNext;
}

TSubMenu::TSubMenu(const char* nm, ushort key, ushort helpCtx)
    : TMenuItem(nm, key, static_cast<TMenu*>(nullptr), helpCtx)
{
}

TMenu::~TMenu()
{
    // Deleting each item deletes its submenu in turn, so a whole tree goes with its top menu.
    while (items) {
        TMenuItem* t = items;
        items = items->next;
        delete t;
    }
}

TMenuItem& newLine()
{
    // A separator is an item with no name.
    return *new TMenuItem(nullptr, 0, 0, hcNoContext, nullptr, nullptr);
}

TSubMenu& operator+(TSubMenu& s, TMenuItem& i)
{
    TSubMenu* sub = &s;
    // Walks to the last submenu in the chain, so after Sub1 + Sub2 a following + item adds the
    // item to Sub2.
    while (sub->next)
        sub = static_cast<TSubMenu*>(sub->next);
    // The first item creates the TMenu, and later ones are appended to its chain.
    if (sub->subMenu)
        appendToChain(*sub->subMenu->items, i);
    else
        sub->subMenu = new TMenu(i);
    return s;
}

TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2)
{
    appendToChain<TMenuItem>(s1, s2);
    return s1;
}

TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2)
{
    return appendToChain(i1, i2);
}

TMenuView::TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParent)
    : TView(bounds), parentMenu(aParent), menu(aMenu)
{
    eventMask |= evBroadcast;
}

TMenuView::TMenuView(const TRect& bounds) : TView(bounds)
{
    eventMask |= evBroadcast;
}

TPalette& TMenuView::getPalette() const
{
    static TPalette palette("\x02\x03\x04\x05\x06\x07", 6);
    return palette;
}

ushort TMenuView::itemColor(const TMenuItem* p)
{
    // The current item gets its own color pair, both for disabled and for enabled items.
    if (p->disabled)
        return getColor(p == current ? 0x0505 : 0x0202);
    return getColor(p == current ? 0x0604 : 0x0301);
}

void TMenuView::nextItem()
{
    // Stepping past the last item wraps to the first.
    current = current->next ? current->next : menu->items;
}

void TMenuView::prevItem()
{
    // Finds the predecessor by walking from the head. From the first item p is null, so the walk
    // stops at the last item. current must be in the chain.
    TMenuItem* p = current == menu->items ? nullptr : current;
    current = menu->items;
    while (current->next != p)
        current = current->next;
}

void TMenuView::trackKey(Boolean findNext)
{
    if (!menu || !menu->items)
        return;
    // With no current item, the walk starts at the first item, or at the last when going
    // backwards, and stays there if that item is named.
    if (!current) {
        current = menu->items;
        if (!findNext)
            prevItem();
        if (current->name)
            return;
    }
    // Separators are skipped; stopping at start ends the loop when no item has a name.
    TMenuItem* start = current;
    do {
        findNext ? nextItem() : prevItem();
    } while (!current->name && current != start);
}

Boolean TMenuView::mouseInOwner(TEvent& e)
{
    // Only a bar parent counts; the test is whether the mouse is on the bar item that opened this
    // box.
    if (!parentMenu || parentMenu->size.y != 1 || !parentMenu->current)
        return False;
    const TPoint mouse = parentMenu->makeLocal(e.mouse.where);
    return parentMenu->getItemRect(parentMenu->current).contains(mouse);
}

Boolean TMenuView::mouseInMenus(TEvent& e)
{
    TMenuView* p = parentMenu;
    while (p && !p->mouseInView(e.mouse.where))
        p = p->parentMenu;
    return p != nullptr;
}

void TMenuView::trackMouse(TEvent& e, Boolean& mouseActive)
{
    const TPoint mouse = makeLocal(e.mouse.where);
    // current ends null when the mouse is on no item, while mouseActive, once set, stays set for
    // the whole execute.
    for (current = menu->items; current; current = current->next) {
        if (getItemRect(current).contains(mouse)) {
            mouseActive = True;
            return;
        }
    }
}

TMenuView* TMenuView::topMenu()
{
    TMenuView* p = this;
    while (p->parentMenu)
        p = p->parentMenu;
    return p;
}

ushort TMenuView::execute()
{
    enum Action { doNothing, doSelect, doReturn };
    Boolean autoSelect = False;
    Boolean mouseActive = False;
    ushort result = 0;
    TMenuItem* itemShown = nullptr;
    TEvent e;
    Action action;
    current = menu ? menu->deflt : nullptr;
    // A one-line view is treated as a bar, and taller ones as boxes.
    const bool isBar = size.y == 1;
    // Shown at once: the loop below may wait a long time for its first event.
    itemShown = current;
    drawView();
    do {
        action = doNothing;
        getEvent(e);
        // When input is closed and no event came, the menu ends with no command.
        if (e.what == evNothing && TEventQueue::inputClosed) {
            result = 0;
            break;
        }
        switch (e.what) {
        case evMouseDown:
            if (mouseInView(e.mouse.where) || mouseInOwner(e)) {
                trackMouse(e, mouseActive);
                // Pressing a bar item opens its submenu at once through autoSelect.
                if (isBar)
                    autoSelect = True;
            } else {
                action = doReturn;
            }
            break;
        case evMouseUp:
            trackMouse(e, mouseActive);
            // Releasing over the bar item that opened this box keeps the box open at its default
            // item.
            if (mouseInOwner(e))
                current = menu->deflt;
            else if (current && current->name)
                action = doSelect;
            else if (mouseActive || mouseInView(e.mouse.where))
                action = doReturn;
            else {
                // A release away from every item falls back to the default item or the first one.
                current = menu->deflt ? menu->deflt : menu->items;
            }
            break;
        case evMouseMove:
            if (e.mouse.buttons) {
                trackMouse(e, mouseActive);
                // Dragging into another menu of the chain closes this one; the event is reposted
                // at the end so that menu tracks it.
                if (!(mouseInView(e.mouse.where) || mouseInOwner(e)) && mouseInMenus(e))
                    action = doReturn;
            }
            break;
        case evKeyDown: {
            const ushort key = ctrlToArrow(e.keyDown.keyCode);
            switch (key) {
            case kbUp:
            case kbDown:
                // In a box Up and Down move the focus, while in a bar Down opens the current item.
                if (!isBar)
                    trackKey(Boolean(key == kbDown));
                else if (key == kbDown)
                    autoSelect = True;
                break;
            case kbLeft:
            case kbRight:
                // In a submenu Left and Right close it; the reposted key then moves the parent
                // bar's selection.
                if (!parentMenu)
                    trackKey(Boolean(key == kbRight));
                else
                    action = doReturn;
                break;
            case kbHome:
            case kbEnd:
                if (!isBar) {
                    current = menu->items;
                    if (key == kbEnd)
                        trackKey(False);
                }
                break;
            case kbEnter:
                if (isBar)
                    autoSelect = True;
                action = doSelect;
                break;
            case kbEsc:
                action = doReturn;
                // Under a bar the Esc is reposted, so the bar closes too; anywhere else it is
                // consumed here.
                if (!parentMenu || parentMenu->size.y != 1)
                    clearEvent(e);
                break;
            default: {
                TMenuView* target = this;
                // An Alt letter is looked up in the top menu, and a plain letter in this one.
                char ch = getAltChar(e.keyDown.keyCode);
                if (ch == 0)
                    ch = static_cast<char>(e.keyDown.charScan.charCode);
                else
                    target = topMenu();
                TMenuItem* p = target->findItem(ch);
                if (!p) {
                    // When no item has the letter, a hot key anywhere in the tree ends the menu
                    // with its command.
                    p = topMenu()->hotKey(e.keyDown.keyCode);
                    if (p && commandEnabled(p->command)) {
                        result = p->command;
                        action = doReturn;
                    }
                } else if (target == this) {
                    if (isBar)
                        autoSelect = True;
                    action = doSelect;
                    current = p;
                } else if (parentMenu != target || parentMenu->current != p) {
                    action = doReturn;
                }
                break;
            }
            }
            break;
        }
        case evCommand:
            if (e.message.command == cmMenu) {
                // cmMenu while open stops auto-opening, and in a submenu it closes the submenu.
                autoSelect = False;
                if (parentMenu)
                    action = doReturn;
            } else {
                action = doReturn;
            }
            break;
        }

        // The view is redrawn only when the highlighted item changed.
        if (itemShown != current) {
            itemShown = current;
            drawView();
        }

        if ((action == doSelect || (action == doNothing && autoSelect)) && current && current->name) {
            if (current->command == 0) {
                // A mouse event is reposted so the new submenu sees the press or drag that opened
                // it.
                if (e.what & (evMouseDown | evMouseMove))
                    putEvent(e);
                // The submenu's area starts just below the item at its left edge and runs to the
                // owner's bottom-right corner, in the owner's coordinates; TMenuBox shrinks it to
                // fit. Example: bar item 7..13 at origin (0, 0) gives corner (6, 1).
                TRect r = getItemRect(current);
                r.a.x = r.a.x + origin.x;
                r.a.y = r.b.y + origin.y;
                r.b = owner->size;
                if (isBar)
                    r.a.x--;
                TMenuView* target = topMenu()->newSubView(r, current->subMenu, this);
                // The submenu runs modally, and its command becomes this menu's result.
                result = owner->execView(target);
                TObject::destroy(target);
            } else if (action == doSelect) {
                result = current->command;
            }
        }

        // A disabled command counts as none, and the loop goes on.
        if (result != 0 && commandEnabled(result)) {
            action = doReturn;
            clearEvent(e);
        } else {
            result = 0;
        }
    } while (action != doReturn);

    // Unhandled events go back to the parent menu; command events are reposted even from the top
    // menu.
    if (e.what != evNothing && (parentMenu || e.what == evCommand))
        putEvent(e);
    if (current) {
        // The last item becomes the default for the next time the menu opens.
        menu->deflt = current;
        current = nullptr;
        drawView();
    }
    return result;
}

TMenuItem* TMenuView::findItem(char ch)
{
    // Matching is case-insensitive on the character after the first '~'; disabled items and
    // separators are skipped.
    ch = upCase(ch);
    if (ch == 0 || !menu)
        return nullptr;
    for (TMenuItem* p = menu->items; p; p = p->next) {
        if (!p->name || p->disabled)
            continue;
        const char* loc = std::strchr(p->name, '~');
        if (loc && upCase(loc[1]) == ch)
            return p;
    }
    return nullptr;
}

TRect TMenuView::getItemRect(TMenuItem*)
{
    return TRect(0, 0, 0, 0);
}

ushort TMenuView::getHelpCtx()
{
    TMenuView* c = this;
    // Walks up to the nearest menu whose current item is named and has a help context.
    while (c && (!c->current || c->current->helpCtx == hcNoContext || !c->current->name))
        c = c->parentMenu;
    return c ? c->current->helpCtx : hcNoContext;
}

void TMenuView::doSelect(TEvent& event)
{
    // The event that opened the menu is its first event.
    putEvent(event);
    // execView returns the chosen command, and an enabled one is posted as a command event.
    event.message.command = owner->execView(this);
    if (event.message.command != 0 && commandEnabled(event.message.command)) {
        event.what = evCommand;
        event.message.infoPtr = nullptr;
        putEvent(event);
    }
    clearEvent(event);
}

namespace {
// Depth first: submenus are searched in place, and the first enabled item with a matching key code
// wins; items with kbNoKey never match.
TMenuItem* findHotKey(TMenuItem* p, ushort keyCode)
{
    for (; p; p = p->next) {
        if (!p->name)
            continue;
        if (p->command == 0) {
            if (p->subMenu)
                if (TMenuItem* t = findHotKey(p->subMenu->items, keyCode))
                    return t;
        } else if (!p->disabled && p->keyCode != kbNoKey && p->keyCode == keyCode) {
            return p;
        }
    }
    return nullptr;
}
} // namespace

TMenuItem* TMenuView::hotKey(ushort keyCode)
{
    return menu ? findHotKey(menu->items, keyCode) : nullptr;
}

TMenuView* TMenuView::newSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu)
{
    // Submenus open as TMenuBox views unless a derived class overrides this.
    return new TMenuBox(bounds, aMenu, aParentMenu);
}

// Returns True when any flag changed, nested menus included, so the caller redraws only then.
Boolean TMenuView::updateMenu(TMenu* m)
{
    Boolean res = False;
    if (!m)
        return res;
    for (TMenuItem* p = m->items; p; p = p->next) {
        if (!p->name)
            continue;
        if (p->command == 0) {
            if (updateMenu(p->subMenu))
                res = True;
            continue;
        }
        const Boolean enabled = commandEnabled(p->command);
        // A flag equal to the enabled state is out of date, since disabled is the opposite of
        // enabled.
        if (p->disabled == enabled) {
            p->disabled = !enabled;
            res = True;
        }
    }
    return res;
}

void TMenuView::handleEvent(TEvent& event)
{
    if (!menu)
        return;
    switch (event.what) {
    case evMouseDown:
        doSelect(event);
        break;
    case evKeyDown:
        // The Alt form of an item's letter opens the menu; otherwise an enabled hot key is turned
        // into a command event.
        if (findItem(getAltChar(event.keyDown.keyCode))) {
            doSelect(event);
        } else if (TMenuItem* p = hotKey(event.keyDown.keyCode); p && commandEnabled(p->command)) {
            event.what = evCommand;
            event.message.command = p->command;
            event.message.infoPtr = nullptr;
            putEvent(event);
            clearEvent(event);
        }
        break;
    case evCommand:
        if (event.message.command == cmMenu)
            doSelect(event);
        break;
    case evBroadcast:
        if (event.message.command == cmCommandSetChanged && updateMenu(menu))
            drawView();
        break;
    }
}
