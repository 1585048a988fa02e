/*
 * Browses and edits the records of the conference table in one dialog. The controls hold their
 * data in formData, a block of fixed byte offsets. showCurrent formats the table's record into it,
 * and save parses it back into the record and stores it, putting the record back as it was on
 * failure. shown keeps the block as last loaded or saved, so Next and Prev can offer to save an
 * unsaved change first. The table's isNew flag tells whether the form is an unstored conference,
 * and the number can be typed only then.
 */
#include "forms/conferencedialog.h"

#include "engine/error.h"
#include "platform/file.h"
#include "support/text.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/commands.h"
#include "tv/desktop.h"
#include "tv/inputline.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "tv/stattext.h"

#include <cstdio>
#include <cstring>

namespace {

// Where each control's data starts in formData. They must stay in step with the order and sizes of
// the controls inserted in the constructor, because setData and getData walk the controls in that
// order.
constexpr std::size_t numberAt = 0, nameAt = 5, hostAt = 35, pathAt = 65, layoutAt = 130, asciiAt = 132,
                      ansiAt = 141, nextSeqAt = 150;
constexpr std::size_t numberSize = 5;

// "%4d" into a 5-byte text of the form.
void printNumber(char* at, int16_t n)
{
    char text[16];
    // The number is right-aligned in four characters, with a zero byte after it. For example, 7
    // becomes "   7", and -1234 (five characters) is cut to "-123".
    std::snprintf(text, sizeof text, "%4d", n);
    std::memset(at, 0, numberSize);
    std::memcpy(at, text, std::min(std::strlen(text), numberSize - 1));
}

// The number text read as the C library's atoi does on a 16-bit int:
// blanks, a sign, digits up to the first other character; no digits give 0.
int16_t readNumber(const char* at)
{
    // strnlen stops at five bytes, so a text with no zero byte is still bounded, and the copy adds
    // the terminator.
    const std::string text(at, strnlen(at, numberSize));
    const char* p = text.c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // The value builds up in 16 bits, wrapping as a 16-bit int would. For example, "70000" gives
    // 4464, and "-12" gives 12, then 65524 after negation, which reads back as -12.
    uint16_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        v = static_cast<uint16_t>(v * 10u + static_cast<unsigned>(*p - '0'));
    return static_cast<int16_t>(negative ? static_cast<uint16_t>(0u - v) : v);
}

TField* withEnterAdvances(TField* field)
{
    // Sets the option that makes Enter advance from the field, then hands the field back so it can
    // be used inside insert.
    field->setFieldOption(foEnterAdvances, 1);
    return field;
}

} // namespace

Boolean TPathField::valid(ushort command)
{
    // Opening and Cancel pass without checks, so the dialog can be shown and left with a path that
    // does not exist.
    if (command == cmCancel || command == cmValid)
        return True;
    if (!TField::valid(command))
        return False;
    // Trailing blanks from the fixed-width field are dropped before the directory test.
    if (platform::isEnterableDirectory(trimRight(text())))
        return True;
    messageBox("Path to news files not found or invalid", mfError | mfOKButton);
    return False;
}

TConferenceDialog::TConferenceDialog()
    : TWindowInit(&TDialog::initFrame), TDialog(TRect(2, 2, 60, 17), "Conference")
{
    options |= ofCentered;

    insert(new TStaticText(TRect(2, 1, 19, 2), "Conference No..."));
    numberLine = new TInputLine(TRect(19, 1, 25, 2), 5);
    insert(numberLine);
    insert(new TStaticText(TRect(2, 2, 19, 3), "Conference Name."));
    nameField = withEnterAdvances(new TField(TRect(19, 2, 52, 3), 30));
    insert(nameField);
    insert(new TStaticText(TRect(2, 3, 19, 4), "SysOp / Host...."));
    insert(withEnterAdvances(new TField(TRect(19, 3, 52, 4), 30)));
    insert(new TStaticText(TRect(2, 5, 19, 6), "News Path......."));
    pathField = new TPathField(TRect(19, 5, 52, 6), 65);
    insert(withEnterAdvances(pathField));
    // The button's index 0 to 3 maps to the record's layout '1' to '4'.
    layoutButtons = new TRadioButtons(TRect(2, 7, 22, 11),
                             new TSItem("~S~imple Format",
                                        new TSItem("~P~rinter Paper",
                                                   new TSItem("~H~eader Format",
                                                              new TSItem("~M~odified Header", nullptr)))));
    insert(layoutButtons);
    insert(new TStaticText(TRect(26, 7, 37, 8), "ASCII Name."));
    insert(withEnterAdvances(new TUpperField(TRect(38, 7, 49, 8), 9)));
    insert(new TStaticText(TRect(26, 8, 37, 9), "ANSI Name.."));
    insert(withEnterAdvances(new TUpperField(TRect(38, 8, 49, 9), 9)));
    insert(new TStaticText(TRect(26, 10, 38, 11), "Next Seq..."));
    auto* nextSeqLine = new TInputLine(TRect(38, 10, 44, 11), 5);
    // Next Seq is shown only; it can never take the focus.
    nextSeqLine->options &= static_cast<ushort>(~ofSelectable);
    insert(nextSeqLine);
    insert(new TButton(TRect(5, 12, 13, 14), "~S~ave", cmConfSave, bfDefault));
    insert(new TButton(TRect(15, 12, 23, 14), "~N~ext", cmConfNext, bfNormal));
    insert(new TButton(TRect(25, 12, 33, 14), "~P~rev", cmConfPrev, bfNormal));
    insert(new TButton(TRect(35, 12, 43, 14), "~A~dd", cmConfAdd, bfNormal));
    insert(new TButton(TRect(45, 12, 53, 14), "~D~rop", cmConfDrop, bfNormal));
    // The focus starts on the first control that can take it.
    selectNext(False);

    conferences = std::make_unique<ConferenceTable>(true);
    // A table that did not open leaves the form blank; valid then refuses cmValid, so the dialog
    // is never shown.
    if (conferences->openFailed())
        return;
    // Shows the record the table holds after opening, or an empty form for a new conference.
    if (conferences->recordCount() > 0)
        showCurrent();
    else
        showEmpty();
}

TConferenceDialog::~TConferenceDialog() = default;

Boolean TConferenceDialog::valid(ushort command)
{
    if (command == cmValid && (!conferences || conferences->openFailed()))
        return False;
    return TDialog::valid(command);
}

void TConferenceDialog::loadControls()
{
    setData(formData.data());
    // The baseline that leaveChanged compares the controls against.
    shown = formData;
}

void TConferenceDialog::setNumberEditable(bool editable)
{
    if (editable) {
        numberLine->options |= ofSelectable;
        return;
    }
    // The focus moves off the number line before it becomes unselectable, so it does not stay on a
    // control that can no longer be selected.
    if (current == numberLine)
        nameField->select();
    numberLine->options &= static_cast<ushort>(~ofSelectable);
}

void TConferenceDialog::showCurrent()
{
    const ConferenceRecord& r = conferences->record;
    printNumber(formData.data() + numberAt, r.confNumber);
    printNumber(formData.data() + nextSeqAt, r.nextSeq);
    r.confName.store(formData.data() + nameAt);
    r.hostName.store(formData.data() + hostAt);
    r.newsPath.store(formData.data() + pathAt);
    r.asciiName.store(formData.data() + asciiAt);
    r.ansiName.store(formData.data() + ansiAt);
    // For example, layout '3' selects index 2, "Header Format". A layout outside '1' to '4' leaves
    // the two radio bytes as formData already held them.
    if (r.layout >= '1' && r.layout <= '4') {
        const ushort radio = static_cast<ushort>(r.layout - '1');
        std::memcpy(formData.data() + layoutAt, &radio, sizeof radio);
    }
    conferences->isNew = false;
    setNumberEditable(false);
    loadControls();
}

void TConferenceDialog::showEmpty()
{
    // Zero bytes also select the first layout button.
    formData.fill(0);
    // Matches the sequence of 1 that save gives a new conference.
    printNumber(formData.data() + nextSeqAt, 1);
    conferences->isNew = true;
    setNumberEditable(true);
    loadControls();
    numberLine->select();
}

bool TConferenceDialog::save()
{
    // The dialog's check asks each control, so the path field's directory test runs here.
    if (!valid(cmConfSave))
        return false;
    getData(formData.data());
    ConferenceRecord& r = conferences->record;
    // The table's record stays as it was until the save is known to have
    // stored the form, so a refused save changes nothing behind the form.
    const ConferenceRecord before = r;
    // The number is read only for a conference not yet stored; a stored one keeps its number.
    if (conferences->isNew) {
        r.confNumber = readNumber(formData.data() + numberAt);
        r.nextSeq = 1;
    }
    r.confName.load(formData.data() + nameAt);
    r.hostName.load(formData.data() + hostAt);
    r.newsPath.load(formData.data() + pathAt);
    r.ansiName.load(formData.data() + ansiAt);
    r.asciiName.load(formData.data() + asciiAt);
    ushort radio = 0;
    std::memcpy(&radio, formData.data() + layoutAt, sizeof radio);
    // A value above 3 leaves the layout as it was.
    if (radio <= 3)
        r.layout = static_cast<char>('1' + radio);

    const bool wasNew = conferences->isNew;
    const int result = conferences->saveCurrent();
    if (result <= 0) {
        // The error text is taken right after the save, before the message box.
        const std::string reason = eng_error_text();
        r = before;
        // A result of 0 on a new conference means its number is already taken; any other failure
        // shows the table's own error text.
        if (result == 0 && wasNew)
            messageBox("Conference number already exists", mfError | mfOKButton);
        else
            messageBox(reason, mfError | mfOKButton);
        return false;
    }
    if (wasNew) {
        // Shown as stored: the number right-aligned and no longer editable.
        showCurrent();
        return true;
    }
    conferences->isNew = false;
    // The saved form becomes the baseline, so the next step does not prompt again.
    shown = formData;
    return true;
}

bool TConferenceDialog::leaveChanged()
{
    getData(formData.data());
    // The controls are compared byte for byte with the form as last loaded or saved.
    if (formData == shown)
        return true;
    // A form that fails its checks blocks the step before any question is asked.
    if (!valid(cmYes))
        return false;
    switch (messageBox("Record has been changed.  Save?", mfWarning | mfYesNoCancel)) {
    case cmYes:
        // Yes moves on only if the save succeeds; Cancel or closing the box keeps the form.
        return save();
    case cmNo:
        return true;
    default:
        return false;
    }
}

void TConferenceDialog::step(bool forwards)
{
    if (!leaveChanged())
        return;
    // A step that reads nothing (an empty table) leaves the form as it is
    // rather than offering the record buffer as a stored conference.
    const int read = forwards ? conferences->readNext() : conferences->readPrev();
    if (read > 0)
        showCurrent();
}

void TConferenceDialog::drop()
{
    // A new form is not stored: there is nothing of it to delete, and the
    // table's current conference is not the one on the screen.
    if (conferences->isNew) {
        showEmpty();
        return;
    }
    // Anything but Yes keeps the conference.
    if (messageBox("Delete this conference?", mfWarning | mfYesNoCancel) != cmYes)
        return;
    // A refused delete leaves the conference on file, so it stays shown.
    if (conferences->deleteCurrent() < 0) {
        messageBox(eng_error_text(), mfError | mfOKButton);
        return;
    }
    showEmpty();
}

void TConferenceDialog::handleEvent(TEvent& event)
{
    // The dialog handles the event first. Only this dialog's own commands are cleared afterwards;
    // any other command passes on untouched.
    TDialog::handleEvent(event);
    if (event.what != evCommand)
        return;
    switch (event.message.command) {
    case cmConfSave:
        save();
        break;
    case cmConfNext:
        step(true);
        break;
    case cmConfPrev:
        step(false);
        break;
    case cmConfAdd:
        showEmpty();
        break;
    case cmConfDrop:
        drop();
        break;
    default:
        return;
    }
    clearEvent(event);
}

void showConferences()
{
    auto* dialog = new TConferenceDialog;
    // validView sends cmValid and destroys a dialog that fails it, such as one whose table did not
    // open, so nothing is left to free on that path.
    if (!TProgram::application->validView(dialog))
        return;
    // The dialog runs modally and is destroyed once it ends.
    TProgram::deskTop->execView(dialog);
    TObject::destroy(dialog);
}
