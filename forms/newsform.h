#pragma once
// TForm: the news item form of the internal editor, where the sysop writes
// a new item or changes a stored one: the title, the days to retain it and
// the text in the memo (3310 characters, scroll bars and a line:column
// indicator). Enter in the title or the retain field moves on; Enter in the
// memo starts a new line.
//
// The controls' data, in tab order (title 51 bytes, retain days 16 bits,
// memo length 16 bits and 3310 characters), is exactly the news table's
// form block, and the form exchanges its data only with that block.
//
// valid does the work. For the framework's command 0 (validView, before
// the form is shown) it opens the form's own news table and, for an edit,
// loads the item; a table or item that cannot be read keeps the form from
// opening. For OK it stores the item (data/itemstore.h): a new one is
// stamped, numbered and keyed first. When the store fails, an error box
// says why and the form stays open with everything typed; so it does when
// the text, its lines cut at 59 characters, would not fit the stored
// field, saying by how many characters. Cancel, Esc and
// the close box store nothing.
#include "tv/dialog.h"

#include <cstdint>
#include <memory>

class NewsTable;

class TForm : public TDialog {
public:
    // isNewItem: item is the conference that receives the new item;
    // otherwise the record number of the item edited.
    TForm(const TRect& bounds, const char* aTitle, bool isNewItem, int32_t item);
    ~TForm() override;

    Boolean valid(ushort command) override;

    static const char* const name;
    static TStreamable* build();

    bool isNewItem;
    int32_t itemPosition = 0;
    int16_t newConference = 0;

protected:
    // Streamed: the dialog, then isNewItem (word), itemPosition (long) and
    // newConference (word); the news table is opened when the form read
    // back is tested for display.
    explicit TForm(StreamableInit);
    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;

private:
    Boolean open();
    Boolean store();

    std::unique_ptr<NewsTable> newsTable;
};
