/*
 * Builds the colour dialog: the group list and item list, each with its scroll bar, the foreground
 * and background selectors with labels, a sample and the OK and Cancel buttons, all at fixed
 * places in a 61 by 18 box. The views talk through broadcasts. On cmNewColorItem the dialog
 * records which group is focused, and on cmNewColorIndex it points the sample at that palette
 * entry.
 */
#include "tv/colordialog.h"

#include "tv/button.h"
#include "tv/colorviews.h"
#include "tv/commands.h"
#include "tv/label.h"
#include "tv/scrollbar.h"

TColorDialog::TColorDialog(const TPalette* aPalette, TColorGroup* aGroups)
    : TWindowInit(&TDialog::initFrame), TDialog(TRect(0, 0, 61, 18), "Colors"),
      pal(aPalette ? *aPalette : TPalette("", 0))
{
    options |= ofCentered;

    auto* sb = new TScrollBar(TRect(18, 3, 19, 14));
    insert(sb);
    groups = new TColorGroupList(TRect(3, 3, 18, 14), sb, aGroups);
    insert(groups);
    insert(new TLabel(TRect(2, 2, 8, 3), "~G~roup", groups));

    sb = new TScrollBar(TRect(41, 3, 42, 14));
    insert(sb);
    // The item list starts with the first group's items, or none when there are no groups.
    auto* items = new TColorItemList(TRect(21, 3, 41, 14), sb, aGroups ? aGroups->items : nullptr);
    insert(items);
    insert(new TLabel(TRect(20, 2, 25, 3), "~I~tem", items));

    forSel = new TColorSelector(TRect(45, 3, 57, 7), TColorSelector::csForeground);
    insert(forSel);
    forLabel = new TLabel(TRect(45, 2, 57, 3), "~F~oreground", forSel);
    insert(forLabel);

    bakSel = new TColorSelector(TRect(45, 9, 57, 11), TColorSelector::csBackground);
    insert(bakSel);
    bakLabel = new TLabel(TRect(45, 8, 57, 9), "~B~ackground", bakSel);
    insert(bakLabel);

    display = new TColorDisplay(TRect(44, 12, 58, 14), "Text ");
    insert(display);
    // The sample shows the first item's entry from the start; entry gives null when the palette is
    // too short.
    if (aGroups && aGroups->items)
        display->setColor(entry(aGroups->items->index));

    insert(new TButton(TRect(36, 15, 46, 17), "O~K~", cmOK, bfDefault));
    insert(new TButton(TRect(48, 15, 58, 17), "Cancel", cmCancel, bfNormal));
    // Moves the focus forward to the next selectable view.
    selectNext(False);
}

uchar* TColorDialog::entry(unsigned index)
{
    // pal[0] holds the length, so only indexes 1 to pal[0] are entries. Example: with length 5,
    // index 6 gives null.
    if (index == 0 || index > pal[0])
        return nullptr;
    return &pal[static_cast<int>(index)];
}

ushort TColorDialog::dataSize()
{
    // The data is a whole TPalette object, copied by value.
    return sizeof(TPalette);
}

void TColorDialog::getData(void* rec)
{
    *static_cast<TPalette*>(rec) = pal;
}

void TColorDialog::setData(void* rec)
{
    pal = *static_cast<const TPalette*>(rec);
    // Showing the group again shows its item and that item's colour.
    groups->focusItem(groupIndex);
}

void TColorDialog::handleEvent(TEvent& event)
{
    if (event.what == evBroadcast && event.message.command == cmNewColorItem)
        groupIndex = static_cast<uchar>(groups->focused);
    TDialog::handleEvent(event);
    if (event.what == evBroadcast && event.message.command == cmNewColorIndex && display)
        display->setColor(entry(infoNumber(event)));
}
