/*
 * Shows the BBS options for editing and saves them on OK. The options are copied into a byte
 * record laid out in the same order as the controls' data, in the order the controls are inserted.
 * This lets setData and getData fill and read every control at once. toRecord and fromRecord
 * translate between that record and BbsOptions, field by field.
 */
#include "forms/optionsdialog.h"

#include "forms/field.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/commands.h"
#include "tv/desktop.h"
#include "tv/label.h"
#include "tv/msgbox.h"
#include "tv/program.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// Offsets into the record, one for each data control in insertion order. Text fields take their
// full size (the BBS name takes 40 bytes, 0 to 39); each cluster and the expiration field take a
// word. Moving or resizing a control means changing these.
constexpr std::size_t bbsNameAt = 0, sysopNameAt = 40, colorCodesAt = 70, useOptionsAt = 72, moreCodeAt = 74,
                      clearCodeAt = 87, expirationAt = 100, timeFormatAt = 102, dateFormatAt = 104,
                      dateOptionsAt = 106, editorAt = 108, swapModeAt = 139;

template <class T>
void putWord(TBbsOptionsDialog::Record& r, std::size_t at, T value)
{
    static_assert(sizeof(T) == 2);
    // memcpy is used because offsets such as 139 are not aligned for a 16-bit value.
    std::memcpy(r.data() + at, &value, sizeof value);
}

template <class T>
T getWord(const TBbsOptionsDialog::Record& r, std::size_t at)
{
    T value;
    std::memcpy(&value, r.data() + at, sizeof value);
    return value;
}

// The text of a field up to its NUL (the field's last byte is always one).
template <std::size_t N>
void getText(const TBbsOptionsDialog::Record& r, std::size_t at, TextField<N>& field)
{
    // strnlen keeps the read inside the field even if the field has no NUL.
    field.set(std::string_view(r.data() + at, strnlen(r.data() + at, N)));
}

TField* entered(TField* field)
{
    field->setFieldOption(foEnterAdvances, 1);
    return field;
}

TSItem* items(std::initializer_list<const char*> texts)
{
    TSItem* list = nullptr;
    // The list is built from the back so the first text heads it, and clusters number their items
    // from 0.
    for (auto it = std::rbegin(texts); it != std::rend(texts); ++it)
        list = new TSItem(*it, list);
    return list;
}

} // namespace

TBbsOptionsDialog::TBbsOptionsDialog() : TWindowInit(&TDialog::initFrame), TDialog(TRect(0, 0, 75, 21), "BBS Options")
{
    options |= ofCentered;

    TView* v = entered(new TField(TRect(14, 1, 57, 2), 40));
    insert(v);
    insert(new TLabel(TRect(2, 1, 14, 2), "~B~BS Name....", v));
    v = entered(new TField(TRect(14, 2, 47, 3), 30));
    insert(v);
    insert(new TLabel(TRect(2, 2, 14, 3), "~S~ysOp Name..", v));
    v = new TRadioButtons(TRect(2, 4, 16, 7), items({"PCBoard", "Wildcat", "Ansi"}));
    insert(v);
    insert(new TLabel(TRect(2, 3, 14, 4), "~C~olor Codes", v));
    v = new TCheckBoxes(TRect(20, 4, 36, 9),
                        items({"More Codes", "Clear Code", "BBS Name", "SysOp Name", "Final More"}));
    insert(v);
    insert(new TLabel(TRect(20, 3, 32, 4), "~U~se Options", v));
    // The codes sent for More and for Clear sit beside their check boxes and have no label.
    insert(entered(new TField(TRect(37, 4, 48, 5), 13)));
    insert(entered(new TField(TRect(37, 5, 48, 6), 13)));
    v = entered(new TIntField(TRect(53, 7, 60, 8), 4));
    insert(v);
    insert(new TLabel(TRect(37, 7, 49, 8), "~E~xpiration..", v));
    v = new TRadioButtons(TRect(2, 8, 19, 14), items({"16:30:57.89", "16:30:57", "4:30 PM", "4:30p", "4:30", "04:30"}));
    insert(v);
    insert(new TLabel(TRect(2, 7, 14, 8), "~T~ime Format", v));
    v = new TRadioButtons(TRect(2, 15, 17, 17), items({"05/26/92", "25 May 92"}));
    insert(v);
    insert(new TLabel(TRect(2, 14, 14, 15), "~D~ate Format", v));
    v = new TCheckBoxes(TRect(20, 15, 36, 17), items({"No Cent", "Abbrviate"}));
    insert(v);
    insert(new TLabel(TRect(20, 14, 30, 15), "D~a~te Opts", v));
    // An editor command keeps its case: the file systems here tell it apart.
    v = entered(new TField(TRect(53, 8, 73, 9), 31));
    insert(v);
    insert(new TLabel(TRect(37, 8, 53, 9), "E~x~ternal Editor", v));
    v = new TRadioButtons(TRect(53, 10, 71, 14), items({"Auto Detect", "Swap to EMS", "Swap to XMS", "Swap to Disk"}));
    insert(v);
    insert(new TLabel(TRect(53, 9, 66, 10), "S~w~ap Options", v));
    insert(new TButton(TRect(19, 18, 27, 20), "O~K~", cmOK, bfDefault));
    insert(new TButton(TRect(29, 18, 39, 20), "Cancel", cmCancel, bfNormal));
    selectNext(False);
}

TBbsOptionsDialog::Record TBbsOptionsDialog::toRecord(const BbsOptions& o)
{
    // The record is zero-filled, so each byte past a text, and any byte no field writes, is NUL.
    Record r{};
    o.bbsName.store(r.data() + bbsNameAt);
    o.sysopName.store(r.data() + sysopNameAt);
    putWord(r, colorCodesAt, o.colorCodes);
    putWord(r, useOptionsAt, o.useOptions);
    o.moreCode.store(r.data() + moreCodeAt);
    o.clearCode.store(r.data() + clearCodeAt);
    putWord(r, expirationAt, o.expirationDays);
    putWord(r, timeFormatAt, o.timeFormat);
    putWord(r, dateFormatAt, o.dateFormat);
    putWord(r, dateOptionsAt, o.dateOptions);
    o.externalEditor.store(r.data() + editorAt);
    putWord(r, swapModeAt, o.swapMode);
    return r;
}

void TBbsOptionsDialog::fromRecord(const Record& r, BbsOptions& o)
{
    getText(r, bbsNameAt, o.bbsName);
    getText(r, sysopNameAt, o.sysopName);
    // Each word is read back with the type of its options field.
    o.colorCodes = getWord<int16_t>(r, colorCodesAt);
    o.useOptions = getWord<uint16_t>(r, useOptionsAt);
    getText(r, moreCodeAt, o.moreCode);
    getText(r, clearCodeAt, o.clearCode);
    o.expirationDays = getWord<int16_t>(r, expirationAt);
    o.timeFormat = getWord<int16_t>(r, timeFormatAt);
    o.dateFormat = getWord<int16_t>(r, dateFormatAt);
    o.dateOptions = getWord<uint16_t>(r, dateOptionsAt);
    getText(r, editorAt, o.externalEditor);
    o.swapMode = getWord<int16_t>(r, swapModeAt);
}

void showBbsOptions()
{
    BbsOptions options = loadOptions();
    auto* dialog = new TBbsOptionsDialog;
    TBbsOptionsDialog::Record record = TBbsOptionsDialog::toRecord(options);
    // The data is set before the test for display, so the dialog opens showing the stored options.
    dialog->setData(record.data());
    // A dialog refused by validView comes back null, and nothing is saved.
    if (!TProgram::application->validView(dialog))
        return;
    // Cancel, Esc and the close box end with cmCancel; any other ending command saves.
    if (TProgram::deskTop->execView(dialog) != cmCancel) {
        dialog->getData(record.data());
        TBbsOptionsDialog::fromRecord(record, options);
        // The sysop must know when OK stored nothing.
        if (!saveOptions(options)) {
            // The leading control character centres the text in the message box.
            std::string text = "\x03" "Error writing \"";
            text += optionsFileName;
            text += "\": the options were not saved";
            messageBox(text, mfError | mfOKButton);
        }
    }
    // The dialog is destroyed whether or not the options were saved.
    TObject::destroy(dialog);
}
