/*
 * Edits a news item's title and retain days in a dialog, with the text edited in an external
 * editor on a work file. The validity check for display opens the news table and loads the item:
 * an existing item is read and its text written to the work file, while a new one starts empty. OK
 * copies the controls into the table's editorBlock, runs the editor, refuses a text that is too
 * long, reads the work file back and stores the item as new or changed. Two flags decide whether
 * the destructor deletes the work file, and streaming keeps the four fields after the dialog's own
 * state.
 */
#include "forms/altform.h"

#include "data/itemstore.h"
#include "data/newstable.h"
#include "data/options.h"
#include "engine/error.h"
#include "forms/field.h"
#include "platform/file.h"
#include "platform/spawn.h"
#include "support/text.h"
#include "tv/button.h"
#include "tv/label.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "tv/screen.h"

#include <string>

namespace {

constexpr const char* swapFileName = "CB.SWP";

} // namespace

// Any result without its own case gives only a space and the number. A spawnExecFailed result with
// number 2 gives "Unable to execute 2", then a space and the result.
std::string editorResultText(uint16_t result, uint16_t number)
{
    std::string text;
    switch (result) {
    case platform::spawnNoProcess:
        text = "DOS Allocation Failure";
        break;
    case platform::spawnSwapFailed:
        text = "Unable to swap";
        break;
    case platform::spawnExecFailed:
        text = "Unable to execute " + std::to_string(number);
        break;
    default:
        break;
    }
    return text + " " + std::to_string(result);
}

TAltForm::TAltForm(const TRect& bounds, const char* aTitle, ushort isNewItem, int32_t itemReference,
                   std::string_view editorCommand)
    : TWindowInit(&TDialog::initFrame), TDialog(bounds, aTitle), isNewItem(isNewItem), editorCommand(editorCommand)
{
    // Only one of the two fields takes itemReference; the other keeps its default of 0.
    if (isNewItem)
        newConference = static_cast<ushort>(itemReference);
    else
        itemPosition = itemReference;
    options |= ofCentered;

    // The title control must come before the retain control: setData and getData walk the controls
    // in insertion order, and the editorBlock holds the title first, then the retain days. Labels
    // and buttons carry no data.
    auto* title = new TField(TRect(8, 1, 48, 2), 51);
    insert(title);
    insert(new TLabel(TRect(1, 1, 7, 2), "~T~itle", title));
    auto* retain = new TIntField(TRect(8, 3, 15, 4), 4);
    insert(retain);
    insert(new TLabel(TRect(1, 3, 8, 4), "~R~etain", retain));
    insert(new TButton(TRect(11, 5, 19, 7), "O~K~", cmOK, bfNormal));
    insert(new TButton(TRect(24, 5, 34, 7), "Cancel", cmCancel, bfNormal));
    selectNext(False);
}

TAltForm::~TAltForm()
{
    // The work file is deleted only if this form wrote it or ran the editor on it, and the last
    // store did not fail.
    if (ownsWorkFile_ && !storeFailed_)
        platform::removeFile(workFileName);
}

Boolean TAltForm::valid(ushort command)
{
    // A False answer to cmOK keeps the dialog open.
    switch (command) {
    case cmValid:
        return loadItem();
    case cmOK:
        return editAndStore();
    default:
        return True;
    }
}

Boolean TAltForm::loadItem()
{
    // A fresh table is made on each load, replacing any earlier one.
    newsTable = std::make_unique<NewsTable>();
    if (newsTable->openFailed()) {
        messageBox("Cannot open news database", mfError | mfOKButton);
        return False;
    }
    // No work file is written for a new item, so ownsWorkFile_ stays false until the editor has
    // run.
    if (isNewItem) {
        newsTable->editorBlock.setTitle("");
        newsTable->editorBlock.setRetainDays(0);
    } else {
        // A failed read leaves another item in the record, whose text the
        // editor would then be given as this one's.
        if (newsTable->readAt(itemPosition) <= 0) {
            messageBox(std::string("News item could not be read: ") + eng_error_text(), mfError | mfOKButton);
            return False;
        }
        // A work file that could not be written whole is gone and reported:
        // the editor would only hand back a cut text.
        if (!newsTable->writeWorkFile())
            return False;
        ownsWorkFile_ = true;
    }
    setData(newsTable->editorBlock.data());
    return True;
}

Boolean TAltForm::editAndStore()
{
    // Picks up the title and retain days typed so far before the terminal goes to the editor.
    getData(newsTable->editorBlock.data());
    uint16_t number = 0;
    const uint16_t result = runEditor(number);
    // Shown once the desktop is back: while another program has the
    // terminal there is nothing to show a box on.
    if (result != platform::spawnRan)
        messageBox(editorResultText(result, number), mfError | mfOKButton);
    // A text that would be cut off is not stored: the form stays open and
    // the work file keeps the whole text for the editor's next run.
    if (const std::size_t excess = newsTable->workFileExcess()) {
        messageBox("News text too long by " + std::to_string(excess) +
                       " characters -- shorten it in the editor and choose OK again",
                   mfError | mfOKButton);
        return False;
    }
    newsTable->readWorkFile();
    if (newsTable->editorFailed())
        return True;
    // A successful store clears any earlier failure, so the destructor deletes the work file
    // again.
    if (storeItem()) {
        storeFailed_ = false;
        return True;
    }
    storeFailed_ = true;
    return False;
}

uint16_t TAltForm::runEditor(uint16_t& number)
{
    TProgram* app = TProgram::application;
    // The application is suspended around the spawn so the editor gets the terminal, and resumed
    // afterwards whatever the spawn's result.
    if (app)
        app->suspend();
    const int16_t swapMode = loadOptions().swapMode;
    TScreen::clearScreen();
    const uint16_t result =
        platform::spawnProgram(trimRight(editorCommand), workFileName, number, swapFileName, swapMode);
    // Set even when the spawn failed, so the destructor may delete the work file.
    ownsWorkFile_ = true;
    if (app)
        app->resume();
    return result;
}

bool TAltForm::storeItem()
{
    // A new item goes into the conference passed at construction, narrowed to 16 bits.
    const StoreResult result = isNewItem ? storeNewNewsItem(*newsTable, static_cast<int16_t>(newConference))
                                         : storeChangedNewsItem(*newsTable);
    if (result)
        return true;
    messageBox(result.error + "\n\nYour text is kept in " + workFileName + ".", mfError | mfOKButton);
    return false;
}

// ---- streaming ----

const char* const TAltForm::name = "TAltForm";

TStreamable* TAltForm::build()
{
    return new TAltForm(streamableInit);
}

TAltForm::TAltForm(StreamableInit) : TWindowInit(nullptr), TDialog(streamableInit), isNewItem(0) {}

void TAltForm::write(opstream& os)
{
    TDialog::write(os);
    // The order here must match read exactly, or every later field is misread.
    os << isNewItem << itemPosition << newConference << editorCommand.c_str();
}

void* TAltForm::read(ipstream& is)
{
    TDialog::read(is);
    is >> isNewItem >> itemPosition >> newConference;
    // The string the stream allocates is freed by the unique_ptr; a null string becomes an empty
    // command.
    const std::unique_ptr<char[]> command(is.readString());
    editorCommand = command ? command.get() : "";
    return this;
}

// Registers the class name with build, so streams can create the form.
TStreamableClass RAltForm(TAltForm::name, TAltForm::build);
