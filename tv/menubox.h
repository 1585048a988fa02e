#pragma once
// TMenuBox: a framed, shadowed pull-down list of menu items, sized to its
// items and kept inside the bounds it is given.
#include "tv/menus.h"

class TMenuBox : public TMenuView {
public:
    TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);

    void draw() override;
    TRect getItemRect(TMenuItem* item) override;

private:
    void frameLine(TDrawBuffer& b, int n, ushort cNormal, ushort color);
};
