/*
 * Builds the internal editor's news form and moves its data between the controls and the form's
 * own news table. valid is where the work happens. For the framework's command 0 it calls open,
 * which loads the item into the table's form block and from there into the controls. For OK it
 * calls store, which reads the controls back into that block before the item is written. The table
 * stays open from the test for display until the form is destroyed, and only the numbers needed to
 * reopen it are streamed.
 */
#include "forms/newsform.h"

#include "data/itemstore.h"
#include "data/newstable.h"
#include "engine/error.h"
#include "forms/field.h"
#include "tv/button.h"
#include "tv/indicator.h"
#include "tv/label.h"
#include "tv/memo.h"
#include "tv/msgbox.h"
#include "tv/scrollbar.h"
#include "tv/stattext.h"

#include <string>

namespace {

constexpr int titleSize = 51;
constexpr int retainSize = 4;
constexpr ushort memoSize = 3310;

void showError(const std::string& text)
{
    messageBox(text, mfError | mfOKButton);
}

} // namespace

TForm::TForm(const TRect& bounds, const char* aTitle, bool isNew, int32_t item)
    : TWindowInit(&TDialog::initFrame), TDialog(bounds, aTitle), isNewItem(isNew)
{
    // For a new item the number is a conference and is kept in 16 bits; otherwise it is a record
    // number.
    if (isNewItem)
        newConference = static_cast<int16_t>(item);
    else
        itemPosition = item;
    options |= ofCentered | ofFirstClick;

    insert(new TStaticText(TRect(2, 1, 7, 2), "Title"));
    insert(new TField(TRect(7, 1, 27, 2), titleSize, foEnterAdvances));
    insert(new TStaticText(TRect(30, 1, 38, 2), "Retain"));
    insert(new TIntField(TRect(38, 1, 44, 2), retainSize, foEnterAdvances));
    auto* indicator = new TIndicator(TRect(2, 14, 62, 15));
    insert(indicator);
    auto* vScrollBar = new TScrollBar(TRect(62, 4, 63, 14));
    insert(vScrollBar);
    // Inserted after the indicator, it covers the indicator from column 16.
    auto* hScrollBar = new TScrollBar(TRect(16, 14, 62, 15));
    insert(hScrollBar);
    auto* memo = new TMemo(TRect(2, 4, 62, 14), hScrollBar, vScrollBar, indicator, memoSize);
    insert(memo);
    insert(new TLabel(TRect(2, 3, 12, 4), "~N~ews Text", memo));
    insert(new TButton(TRect(5, 16, 15, 18), "~O~K", cmOK, bfDefault));
    insert(new TButton(TRect(20, 16, 30, 18), "~C~ancel", cmCancel, bfNormal));
    selectNext(False);
}

TForm::~TForm() = default;

Boolean TForm::valid(ushort command)
{
    // cmValid is the framework's test before display, so the table is opened and the item read
    // only for a form that is about to be shown.
    if (command == cmValid)
        return open();
    if (!TDialog::valid(command))
        return False;
    // Only OK stores; Cancel and other commands close the form once the dialog allows it.
    return command == cmOK ? store() : True;
}

Boolean TForm::open()
{
    newsTable = std::make_unique<NewsTable>();
    if (newsTable->openFailed()) {
        showError("Cannot open news database");
        return False;
    }
    if (isNewItem) {
        // Not the table's first item, which the opening read into it.
        newsTable->record = NewsItemRecord{};
        return True;
    }
    // A failed read would leave the table on another item, which OK would
    // then overwrite with this form's text.
    if (newsTable->readAt(itemPosition) <= 0) {
        showError(std::string("News item could not be read: ") + eng_error_text());
        return False;
    }
    newsTable->loadForm();
    setData(newsTable->formBlock.data());
    return True;
}

Boolean TForm::store()
{
    // A form whose table never opened cannot store, so OK leaves it open.
    if (!newsTable)
        return False;
    getData(newsTable->formBlock.data());
    // Storing would cut the end off: the form stays open so the sysop can
    // shorten the text, rather than losing what was typed.
    if (const std::size_t excess = newsTable->formTextExcess()) {
        showError("News text too long by " + std::to_string(excess) + " characters -- shorten it and choose OK again");
        return False;
    }
    newsTable->storeForm();
    const StoreResult result =
        isNewItem ? storeNewNewsItem(*newsTable, newConference) : storeChangedNewsItem(*newsTable);
    if (!result)
        showError(result.error);
    // The form closes only when the item was stored, so a failed store keeps everything typed.
    return result.stored;
}

// ---- streaming ----

const char* const TForm::name = "TForm";

TStreamable* TForm::build()
{
    return new TForm(streamableInit);
}

// No frame is built here: the frame is read from the stream along with the rest of the dialog.
TForm::TForm(StreamableInit) : TWindowInit(nullptr), TDialog(streamableInit), isNewItem(false) {}

void TForm::write(opstream& os)
{
    TDialog::write(os);
    os << static_cast<ushort>(isNewItem ? 1 : 0) << itemPosition << newConference;
}

void* TForm::read(ipstream& is)
{
    TDialog::read(is);
    ushort flag = 0;
    is >> flag >> itemPosition >> newConference;
    isNewItem = flag != 0;
    return this;
}

TStreamableClass RForm(TForm::name, TForm::build);
