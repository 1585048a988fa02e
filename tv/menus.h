#pragma once
// Menus: TMenuItem lists built with operator+, and TMenuView, the engine
// behind the menu bar and its boxes.
//
//   *new TSubMenu("~F~ile", kbAltF) +
//       *new TMenuItem("~O~pen", cmOpen, kbF3, hcNoContext, "F3") +
//       newLine() +
//       *new TMenuItem("E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X") +
//   *new TSubMenu("~H~elp", kbAltH) + ...
//
// An item with a null name is a separator; an item with command 0 opens
// its subMenu. A TMenu owns its items, an item owns its texts and its
// submenu; the menu bar owns its menu.
#include "tv/view.h"

class TMenu;

class TMenuItem {
public:
    TMenuItem(const char* aName, ushort aCommand, ushort aKeyCode, ushort aHelpCtx = hcNoContext,
              const char* p = nullptr, TMenuItem* aNext = nullptr);
    TMenuItem(const char* aName, ushort aKeyCode, TMenu* aSubMenu, ushort aHelpCtx = hcNoContext,
              TMenuItem* aNext = nullptr);
    virtual ~TMenuItem();
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    void append(TMenuItem* aNext);

    TMenuItem* next;
    const char* name;
    ushort command;
    Boolean disabled;
    ushort keyCode;
    ushort helpCtx;
    union {
        const char* param; // the key hint shown at the right of the item
        TMenu* subMenu;
    };
};

class TSubMenu : public TMenuItem {
public:
    TSubMenu(const char* nm, ushort key, ushort helpCtx = hcNoContext);
};

class TMenu {
public:
    TMenu() = default;
    explicit TMenu(TMenuItem& itemList) : items(&itemList), deflt(&itemList) {}
    TMenu(TMenuItem& itemList, TMenuItem& TheDefault) : items(&itemList), deflt(&TheDefault) {}
    ~TMenu();
    TMenu(const TMenu&) = delete;
    TMenu& operator=(const TMenu&) = delete;

    TMenuItem* items = nullptr;
    TMenuItem* deflt = nullptr;
};

// A separator line.
TMenuItem& newLine();

// Adds an item to the last submenu of the chain s.
TSubMenu& operator+(TSubMenu& s, TMenuItem& i);
// Chains submenus one after another.
TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2);
TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2);

class TMenuView : public TView {
public:
    TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParent = nullptr);
    explicit TMenuView(const TRect& bounds);

    // Runs the menu: answers the command chosen, or 0.
    ushort execute() override;
    TMenuItem* findItem(char ch);
    virtual TRect getItemRect(TMenuItem* item);
    ushort getHelpCtx() override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    TMenuItem* hotKey(ushort keyCode);
    TMenuView* newSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);

protected:
    TMenuView* parentMenu = nullptr;
    TMenu* menu = nullptr;
    TMenuItem* current = nullptr;

    // The colours an item is drawn in: normal or selected, enabled or not.
    ushort itemColor(const TMenuItem* p);

private:
    void nextItem();
    void prevItem();
    void trackKey(Boolean findNext);
    Boolean mouseInOwner(TEvent& e);
    Boolean mouseInMenus(TEvent& e);
    void trackMouse(TEvent& e, Boolean& mouseActive);
    TMenuView* topMenu();
    Boolean updateMenu(TMenu* m);
    void doSelect(TEvent& event);
};
