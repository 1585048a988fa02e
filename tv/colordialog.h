#pragma once
// TColorDialog: edits a palette of attributes through groups of named
// items (see colorgroup.h): the group list, the item list, a foreground
// selector of 16 colours, a background selector of 8 and a sample.
//
// The dialog works on its own copy of a palette, pal: its data is a
// TPalette, which setData copies in and getData copies out, so a
// cancelled dialog leaves the caller's palette as it was. An item whose
// entry lies beyond the palette's length edits nothing.
#include "tv/dialog.h"

class TColorGroup;
class TColorGroupList;
class TColorDisplay;
class TColorSelector;
class TLabel;

class TColorDialog : public TDialog {
public:
    // aPalette is copied (null: an empty palette until setData); the
    // groups are taken over.
    TColorDialog(const TPalette* aPalette, TColorGroup* aGroups);

    ushort dataSize() override;
    // rec is a TPalette.
    void getData(void* rec) override;
    void setData(void* rec) override;
    void handleEvent(TEvent& event) override;

    TPalette pal;

protected:
    TColorDisplay* display = nullptr;
    TColorGroupList* groups = nullptr;
    TLabel* forLabel = nullptr;
    TColorSelector* forSel = nullptr;
    TLabel* bakLabel = nullptr;
    TColorSelector* bakSel = nullptr;
    uchar groupIndex = 0;

private:
    uchar* entry(unsigned index);
};
