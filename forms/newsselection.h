#pragma once
// The sysop's way into the news (News -> Manage News, F4): the
// "Conferences" selection, from which a new item is written for the chosen
// conference (New, Ins, a double click or the space bar), its items are
// listed (Edit, Enter) or its bulletins written at once (Export); and the
// "News Items" list, from which an item is edited (Edit, Enter, a double
// click or the space bar) or deleted (Delete).
//
// Every dialog here is modal: created, tested with validView, run with
// execView on the desktop and destroyed by the operation that opened it.
// The lists show TDataCollection entries ordered by name or title, letter
// case ignored; entries with equal names are all listed, in the order of
// their conference or record numbers. A list never owns its collection.
#include "data/datacollection.h"
#include "tv/dialog.h"

#include <cstdint>

class TDataListBox;

constexpr ushort cmExportBulletins = 108;
constexpr ushort cmListNewsItems = 115;
constexpr ushort cmNewNewsItem = 116;
constexpr ushort cmEditNewsItem = 135;
constexpr ushort cmDeleteNewsItem = 136;

// The handler of cmManageNews: lists every conference and runs the
// "Conferences" selection.
void manageNews();

// The form for a new item of conference `number`, run modally.
void newNewsItem(int16_t number);
// The "News Items" list of conference `number`, run modally.
void listNewsItems(int16_t number);
// The form for the stored item at `recordNumber`, run modally.
void editNewsItem(int32_t recordNumber);

class TConferenceSelection : public TDialog {
public:
    // What the list is for: managing news (Edit, New, Export, Ins) or only
    // choosing a conference to look at (the default button's command is
    // cmListNewsItems in both; its label says what it does).
    enum class Purpose { manage, choose };

    // Without a collection the dialog has no controls.
    TConferenceSelection(const char* aTitle, TDataCollection* aCollection, Purpose aPurpose = Purpose::manage,
                         const char* defaultLabel = "~E~dit");

    void handleEvent(TEvent& event) override;

    // The conference of the entry last acted on.
    int16_t selectedConference = 0;
    void* selectedEntry = nullptr;

private:
    // Takes the focused entry as the selected one; false when there is none.
    bool selectFocused();

    TDataCollection* collection;
    Purpose purpose;
    bool controlsBuilt = false;
    TDataListBox* listBox = nullptr;
};

class TNewsItemsDialog : public TDialog {
public:
    // Without a collection the dialog has no controls.
    TNewsItemsDialog(const char* aTitle, TDataCollection* aCollection);

    void handleEvent(TEvent& event) override;

    // Asks, then deletes the stored item at `recordNumber`; its entry (the
    // focused one) leaves the list only once the item is gone.
    void deleteNewsItem(int32_t recordNumber);

private:
    // The focused entry's record number; false when the list is empty.
    bool focusedRecord(int32_t& recordNumber);

    TDataCollection* collection;
    bool controlsBuilt = false;
    TDataListBox* listBox = nullptr;
};
