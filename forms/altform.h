#pragma once
// TAltForm: the news item form used when the options name an external
// editor. It asks for the title and the days to retain the item; OK hands
// the terminal to the editor on the work file "NEWS.WRK", takes it back,
// reads the text from the work file and stores the item. A text that
// would not fit the stored field whole is not stored: a box says by how
// many characters, and the form stays open for the editor's next run.
//
// The form owns its NewsTable from the validity check for display until
// it is destroyed. Its data block is the table's editorBlock (title, 51
// bytes, then the retain days, 16-bit).
//
// The work file is the form's while it has written it or run the editor on
// it: destroying the form then deletes it, except after a failed store,
// when it holds the only copy of the sysop's text and is kept.
#include "tv/dialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The text of the error box for a result of the editor spawn other than 0:
// by result 1 "DOS Allocation Failure", 2 "Unable to swap", 3 "Unable to
// execute " and the system's error code, then " " and the result.
std::string editorResultText(uint16_t result, uint16_t number);

class NewsTable;

class TAltForm : public TDialog {
public:
    // itemReference: the conference of a new item (isNewItem non-zero) or
    // the record number of the item to edit. editorCommand is the options'
    // externalEditor, copied.
    TAltForm(const TRect& bounds, const char* aTitle, ushort isNewItem, int32_t itemReference,
             std::string_view editorCommand);
    ~TAltForm() override;

    // cmValid opens the table and loads the item; cmOK runs the editor and
    // stores the item; every other command answers true.
    Boolean valid(ushort command) override;

    static const char* const name;
    static TStreamable* build();

    std::unique_ptr<NewsTable> newsTable;
    ushort isNewItem;
    int32_t itemPosition = 0;
    ushort newConference = 0;
    std::string editorCommand;

protected:
    // Streamed: the dialog, then isNewItem (word), itemPosition (long),
    // newConference (word) and editorCommand (string); the news table is
    // opened when the form read back is tested for display.
    explicit TAltForm(StreamableInit);
    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;

private:
    Boolean loadItem();
    Boolean editAndStore();
    // Hands the terminal to the editor and takes it back; the kit's result
    // and its filled number.
    uint16_t runEditor(uint16_t& number);
    // The record read back from the work file into the table; false (after
    // an error box that names the work file) when it could not be stored.
    bool storeItem();

    bool ownsWorkFile_ = false;
    bool storeFailed_ = false;
};
