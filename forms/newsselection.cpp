/*
 * Builds the dialogs through which news is reached. Conferences are read into a sorted collection
 * and offered in TConferenceSelection, whose commands open the form for a new item, list a
 * conference's items or write its bulletins. A conference's items are read into another collection
 * and offered in TNewsItemsDialog, whose commands edit or delete them. Each table is closed before
 * its dialog runs, and each collection is held by the function that ran the dialog, so it outlives
 * the dialog. Every form and dialog goes through runModal, so one action opens the next dialog on
 * top of it.
 */
#include "forms/newsselection.h"

#include "bulletin/bulletins.h"
#include "data/conferencetable.h"
#include "data/newstable.h"
#include "data/options.h"
#include "engine/error.h"
#include "forms/altform.h"
#include "forms/datalistbox.h"
#include "forms/modal.h"
#include "forms/newsform.h"
#include "support/text.h"
#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/keys.h"
#include "tv/label.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "tv/scrollbar.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

void showInformation(const char* text)
{
    messageBox(text, mfInformation | mfOKButton);
}

// The one place where the form for a news item is chosen, from the options
// loaded for it: the external editor's TAltForm when externalEditor names
// an editor, otherwise the internal editor's TForm.
TDialog* makeNewsForm(const BbsOptions& options, bool isNewItem, int32_t item)
{
    if (!isBlank(options.externalEditor.view()))
        return new TAltForm(TRect(0, 0, 50, 8), "News Information", isNewItem, item, options.externalEditor.view());
    return new TForm(TRect(0, 0, 70, 19), isNewItem ? "Conference News" : "Edit News", isNewItem, item);
}

// A list of `count` entries of `entrySize` bytes, ordered by their text,
// where equal texts are all kept.
std::unique_ptr<TDataCollection> makeList(int32_t count, int16_t entrySize)
{
    auto list = std::make_unique<TDataCollection>(count, 1, entrySize, false);
    // Without this, an entry whose text equals one already in the list would not be inserted.
    list->duplicates = True;
    return list;
}

} // namespace

void manageNews()
{
    std::unique_ptr<TDataCollection> conferences;
    {
        ConferenceTable table;
        if (table.openFailed())
            return;
        if (table.recordCount() == 0) {
            showInformation("No Conferences have been defined");
            return;
        }
        conferences = makeList(table.recordCount(), conferenceEntrySize);
        // The opened table already stands on its first record, so each pass inserts the current
        // record before reading the next; the check for an empty table makes the first pass valid.
        while (true) {
            conferences->insertEntry(makeConferenceEntry(table.record.confName.view(), table.record.confNumber));
            table.readNext();
            if (table.atEnd())
                break;
        }
    }
    // The table is closed by now; the collection outlives the dialog, which does not own it.
    runModal(new TConferenceSelection("Conferences", conferences.get()));
}

void newNewsItem(int16_t number)
{
    // Options are loaded for each form, so a changed external editor takes effect on the next
    // item.
    runModal(makeNewsForm(loadOptions(), true, number));
}

void editNewsItem(int32_t recordNumber)
{
    runModal(makeNewsForm(loadOptions(), false, recordNumber));
}

void listNewsItems(int16_t number)
{
    std::unique_ptr<TDataCollection> items;
    {
        NewsTable table;
        if (table.openFailed())
            return;
        if (table.recordCount() == 0) {
            showInformation("No news items are on file");
            return;
        }
        items = makeList(table.recordCount(), newsEntrySize);
        // The conference's search key puts the table on its first item, if it has one. The loop
        // stops at the first record of another conference, or at once when no record was found.
        table.record.itemKey = makeConferenceSearchKey(number);
        table.findNearest();
        while (table.lastResult() > 0 && table.record.conference == number) {
            items->insertEntry(makeNewsEntry(table.record.title.view(), table.currentRecordNumber()));
            table.readNext();
            if (table.atEnd())
                break;
        }
    }
    // Other conferences can have items while this one has none.
    if (items->getCount() == 0) {
        showInformation("No news to edit for selected conference");
        return;
    }
    runModal(new TNewsItemsDialog("News Items", items.get()));
}

TConferenceSelection::TConferenceSelection(const char* aTitle, TDataCollection* aCollection, Purpose aPurpose,
                                           const char* defaultLabel)
    : TWindowInit(&TDialog::initFrame), TDialog(TRect(0, 0, 48, 11), aTitle), collection(aCollection),
      purpose(aPurpose)
{
    // The dialog sits against the desktop's right edge, one row down: on an 80-column desktop the
    // 48-column dialog starts at column 32.
    moveTo(std::max(0, TProgram::deskTop->size.x - size.x), 1);
    options |= ofTopSelect;
    if (!collection)
        return;
    auto* scrollBar = new TScrollBar(TRect(32, 2, 33, 9));
    insert(scrollBar);
    listBox = new TDataListBox(TRect(2, 2, 32, 9), 1, scrollBar);
    listBox->newList(collection);
    insert(listBox);
    insert(new TLabel(TRect(2, 1, 12, 2), "~S~elections", listBox));
    insert(new TButton(TRect(34, 2, 46, 4), defaultLabel, cmListNewsItems, bfDefault));
    if (purpose == Purpose::manage) {
        insert(new TButton(TRect(34, 4, 46, 6), "~N~ew", cmNewNewsItem, bfNormal));
        insert(new TButton(TRect(34, 6, 46, 8), "E~x~port", cmExportBulletins, bfNormal));
    }
    // Cancel closes the column of buttons, right under the last one.
    const int cancelAt = purpose == Purpose::manage ? 8 : 4;
    insert(new TButton(TRect(34, cancelAt, 46, cancelAt + 2), "Cancel", cmCancel, bfNormal));
    controlsBuilt = true;
    listBox->select();
}

bool TConferenceSelection::selectFocused()
{
    // Without controls there is no list box to ask, so nothing is selected.
    selectedEntry = controlsBuilt ? listBox->focusedEntry() : nullptr;
    if (!selectedEntry)
        return false;
    selectedConference = conferenceEntryNumber(selectedEntry);
    return true;
}

void TConferenceSelection::handleEvent(TEvent& event)
{
    TDialog::handleEvent(event);
    // The dialog handles the event first; a selection broadcast from the list box also counts as
    // New.
    const bool newItem = (event.what == evCommand && event.message.command == cmNewNewsItem) ||
                         (event.what == evKeyDown && event.keyDown.keyCode == kbIns) ||
                         (event.what == evBroadcast && event.message.command == cmListItemSelected);
    // A choosing dialog has no New button, and it leaves these events uncleared for its owner.
    if (newItem && purpose == Purpose::choose)
        return;
    if (newItem) {
        if (selectFocused())
            newNewsItem(selectedConference);
        // The event is cleared even when no entry is focused, so it goes no further.
        clearEvent(event);
        return;
    }
    if (event.what != evCommand)
        return;
    switch (event.message.command) {
    case cmListNewsItems:
        if (selectFocused())
            listNewsItems(selectedConference);
        break;
    case cmExportBulletins:
        // A bulletin that could not be written keeps the old one: say which.
        if (selectFocused())
            for (const std::string& failure : writeBulletins(selectedConference))
                messageBox(failure, mfError | mfOKButton);
        break;
    // Other commands, such as Cancel, pass on uncleared so the dialog can close.
    default:
        return;
    }
    clearEvent(event);
}

TNewsItemsDialog::TNewsItemsDialog(const char* aTitle, TDataCollection* aCollection)
    : TWindowInit(&TDialog::initFrame), TDialog(TRect(0, 0, 46, 11), aTitle), collection(aCollection)
{
    // Five columns in from the right edge and two rows lower than the Conferences dialog, so both
    // stay in view: an 80-column desktop puts it at column 29.
    moveTo(std::max(0, TProgram::deskTop->size.x - size.x - 5), 3);
    if (!collection)
        return;
    auto* scrollBar = new TScrollBar(TRect(31, 2, 32, 9));
    insert(scrollBar);
    listBox = new TDataListBox(TRect(1, 2, 31, 9), 1, scrollBar);
    listBox->newList(collection);
    insert(listBox);
    insert(new TLabel(TRect(1, 1, 12, 2), "~N~ews Items", listBox));
    insert(new TButton(TRect(32, 2, 44, 4), "~E~dit", cmEditNewsItem, bfDefault));
    insert(new TButton(TRect(32, 4, 44, 6), "~D~elete", cmDeleteNewsItem, bfNormal));
    insert(new TButton(TRect(32, 6, 44, 8), "Cancel", cmCancel, bfNormal));
    controlsBuilt = true;
    listBox->select();
}

bool TNewsItemsDialog::focusedRecord(int32_t& recordNumber)
{
    const void* entry = controlsBuilt ? listBox->focusedEntry() : nullptr;
    if (!entry)
        return false;
    recordNumber = newsEntryRecordNumber(entry);
    return true;
}

void TNewsItemsDialog::handleEvent(TEvent& event)
{
    TDialog::handleEvent(event);
    const bool edit = (event.what == evCommand && event.message.command == cmEditNewsItem) ||
                      (event.what == evBroadcast && event.message.command == cmListItemSelected);
    const bool remove = event.what == evCommand && event.message.command == cmDeleteNewsItem;
    if (!edit && !remove)
        return;
    // Edit or Delete on an empty list does nothing, but the event is still consumed.
    int32_t recordNumber = 0;
    if (focusedRecord(recordNumber)) {
        if (edit)
            editNewsItem(recordNumber);
        else
            deleteNewsItem(recordNumber);
    }
    clearEvent(event);
}

void TNewsItemsDialog::deleteNewsItem(int32_t recordNumber)
{
    // Only Yes deletes; No, Cancel and Esc leave the item.
    if (messageBox("Are you sure you want to delete this item?", mfWarning | mfYesNoCancel) != cmYes)
        return;
    {
        NewsTable table;
        if (table.openFailed())
            return;
        // Without the item read, the delete would take whichever item the
        // table stands on.
        if (table.readAt(recordNumber) <= 0 || table.deleteCurrent() < 0) {
            messageBox(std::string("News item could not be deleted: ") + eng_error_text(), mfError | mfOKButton);
            return;
        }
    }
    // The entry leaves the list only after the table has closed with the item deleted; the focused
    // entry is the one whose record was removed.
    collection->atFree(listBox->focused);
    // The list's range has to follow the shrunken collection before the list is redrawn.
    listBox->setRange(static_cast<short>(collection->getCount()));
    listBox->drawView();
}
