/*
 * Sends every messageBox call through one replaceable presenter: a file-local pointer that, while
 * null, falls back to a file-local standard error presenter. The three messageBox overloads all
 * end in the std::string one, and the printf form formats its text first. DialogMessageBoxes
 * centres a 40 by 9 rectangle on the desktop and passes it to messageBoxRect, which builds and
 * runs the modal dialog. Both fall back to standard error when there is nothing to show a dialog
 * in. MessageBoxRecorder logs each call and answers from its queue.
 */
#include "tv/msgbox.h"

#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/driver/cp437.h"
#include "tv/program.h"
#include "tv/stattext.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace tv {

namespace {
StderrMessageBoxes stderrBoxes;
MessageBoxPresenter* current = nullptr;
} // namespace

const char* messageBoxTitle(ushort aOptions)
{
    static const char* const titles[] = {"Warning", "Error", "Information", "Confirm"};
    // Only the low two bits index the table, so any options value gives one of the four titles;
    // mfError | mfOKButton, 0x0401, gives index 1, "Error".
    return titles[aOptions & mfKindMask];
}

ushort StderrMessageBoxes::present(const std::string& text, ushort aOptions)
{
    std::string plain = text;
    // The 0x03 centring marks are removed before the CP437 text is converted, so they never reach
    // the output.
    plain.erase(std::remove(plain.begin(), plain.end(), '\3'), plain.end());
    std::fprintf(stderr, "%s: %s\n", messageBoxTitle(aOptions), cp437ToUtf8(plain).c_str());
    return cmCancel;
}

MessageBoxPresenter* setMessageBoxPresenter(MessageBoxPresenter* presenter)
{
    MessageBoxPresenter* previous = current;
    current = presenter;
    return previous;
}

MessageBoxPresenter& messageBoxPresenter()
{
    // A null pointer means the standard error presenter, so this never returns a dangling
    // reference.
    return current ? *current : stderrBoxes;
}

bool messageBoxPresenterInstalled()
{
    return current != nullptr;
}

ushort DialogMessageBoxes::present(const std::string& text, ushort aOptions)
{
    // With no desktop there is nothing to centre on, so the box goes to standard error.
    if (!TProgram::deskTop)
        return stderrBoxes.present(text, aOptions);
    TRect r(0, 0, 40, 9);
    // Centred on the desktop: an 80 by 23 desktop moves the box by (80-40)/2 = 20 and (23-9)/2 =
    // 7.
    r.move((TProgram::deskTop->size.x - r.b.x) / 2, (TProgram::deskTop->size.y - r.b.y) / 2);
    return messageBoxRect(r, text.c_str(), aOptions);
}

ushort MessageBoxRecorder::present(const std::string& text, ushort aOptions)
{
    shown_.push_back({text, aOptions});
    // Once the queued answers run out, every further box answers cmCancel.
    if (answers_.empty())
        return cmCancel;
    const ushort a = answers_.front();
    answers_.pop_front();
    return a;
}

} // namespace tv

ushort messageBox(const std::string& msg, ushort aOptions)
{
    return tv::messageBoxPresenter().present(msg, aOptions);
}

ushort messageBox(const char* msg, ushort aOptions)
{
    // A null message shows as empty text.
    return messageBox(std::string(msg ? msg : ""), aOptions);
}

ushort messageBox(ushort aOptions, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list again;
    // The first vsnprintf uses up args, so the second call needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    // A negative count from a format error leaves the text empty, and no second call is made.
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // The extra byte is for the terminating null, which lands on the string's own terminator.
    if (n > 0)
        std::vsnprintf(text.data(), text.size() + 1, fmt, again);
    va_end(again);
    return messageBox(text, aOptions);
}

ushort messageBoxRect(const TRect& r, const char* msg, ushort aOptions)
{
    TGroup* host = (aOptions & mfInsertInApp) ? static_cast<TGroup*>(TProgram::application)
                                              : static_cast<TGroup*>(TProgram::deskTop);
    // With no desktop, or no application under mfInsertInApp, the text goes to standard error.
    if (!host)
        return tv::StderrMessageBoxes().present(msg ? msg : "", aOptions);

    static const char* const buttonName[] = {"~Y~es", "~N~o", "O~K~", "Cancel"};
    static const ushort commands[] = {cmYes, cmNo, cmOK, cmCancel};
    auto* dialog = new TDialog(r, tv::messageBoxTitle(aOptions));
    dialog->insert(new TStaticText(TRect(3, 2, dialog->size.x - 2, dialog->size.y - 3), msg));
    TView* buttons[4];
    int count = 0;
    // Starting at -2 means only the gaps between buttons are counted: OK and Cancel give -2+12+12
    // = 22, so in a 40-wide box x starts at (40-22)/2 = 9.
    int width = -2;
    for (int i = 0; i < 4; ++i) {
        // Bits 0x0100 to 0x0800 match Yes, No, OK and Cancel in the order of the two tables.
        if (aOptions & (0x0100 << i)) {
            buttons[count] = new TButton(TRect(0, 0, 10, 2), buttonName[i], commands[i], bfNormal);
            width += buttons[count++]->size.x + 2;
        }
    }
    int x = (dialog->size.x - width) / 2;
    for (int i = 0; i < count; ++i) {
        dialog->insert(buttons[i]);
        buttons[i]->moveTo(x, dialog->size.y - 3);
        x += buttons[i]->size.x + 2;
    }
    dialog->selectNext(False);
    const ushort result = host->execView(dialog);
    // The dialog is destroyed after it is run, whatever button ended it.
    TObject::destroy(dialog);
    return result;
}
