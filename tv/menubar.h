#pragma once
// TMenuBar: the one-line menu at the top of the screen. F10 (cmMenu),
// Alt with a submenu's hot key, or a click opens it.
#include "tv/menus.h"

class TMenuBar : public TMenuView {
public:
    TMenuBar(const TRect& bounds, TMenu* aMenu);
    TMenuBar(const TRect& bounds, TSubMenu& aMenu);
    ~TMenuBar() override;

    void draw() override;
    TRect getItemRect(TMenuItem* item) override;
};
