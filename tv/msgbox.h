#pragma once
// Message boxes: messageBox(text, options) shows a text with a kind and a
// set of buttons and answers the command of the button chosen.
//
// Who shows the box is a replaceable presenter. With no presenter
// installed (no UI running: a batch run, a unit test) a box never waits:
// it writes its kind and text to standard error, as UTF-8, and answers
// cmCancel, as a box dismissed with Esc does. A running application
// installs its dialog presenter unless another one is installed already;
// a test installs a MessageBoxRecorder to read what was shown and to
// choose the answers.
#include "tv/commands.h"
#include "tv/rect.h"
#include "tv/ttypes.h"

#include <deque>
#include <string>
#include <vector>

// The kind of box, in the low bits of the options.
constexpr ushort mfWarning = 0x0000;
constexpr ushort mfError = 0x0001;
constexpr ushort mfInformation = 0x0002;
constexpr ushort mfConfirmation = 0x0003;
constexpr ushort mfKindMask = 0x0003;

// Insert the box into the application rather than the desktop.
constexpr ushort mfInsertInApp = 0x0080;

constexpr ushort mfYesButton = 0x0100;
constexpr ushort mfNoButton = 0x0200;
constexpr ushort mfOKButton = 0x0400;
constexpr ushort mfCancelButton = 0x0800;

constexpr ushort mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;
constexpr ushort mfOKCancel = mfOKButton | mfCancelButton;

ushort messageBox(const char* msg, ushort aOptions);
ushort messageBox(const std::string& msg, ushort aOptions);
ushort messageBox(ushort aOptions, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// The dialog itself, at r on the desktop: the text, and the buttons the
// options ask for (Yes, No, OK, Cancel) centred in a row under it, the
// first of them focused. Run modally whatever presenter is installed;
// without a running program it goes to standard error instead.
ushort messageBoxRect(const TRect& r, const char* msg, ushort aOptions);

namespace tv {

// The title of a box of this kind: "Warning", "Error", "Information" or
// "Confirm".
const char* messageBoxTitle(ushort aOptions);

class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Shows text (CP437) and answers cmYes, cmNo, cmOK or cmCancel.
    virtual ushort present(const std::string& text, ushort aOptions) = 0;
};

// The presenter for runs without a UI: "Kind: text" on standard error
// (the centring mark 0x03 left out), answer cmCancel.
class StderrMessageBoxes final : public MessageBoxPresenter {
public:
    ushort present(const std::string& text, ushort aOptions) override;
};

// The presenter of a running program: messageBoxRect in a 40 by 9 box
// centred on the desktop.
class DialogMessageBoxes final : public MessageBoxPresenter {
public:
    ushort present(const std::string& text, ushort aOptions) override;
};

// Installs a presenter (null: the standard error one, which is how a
// batch run makes sure no box waits) and answers the one it replaces.
MessageBoxPresenter* setMessageBoxPresenter(MessageBoxPresenter* presenter);
MessageBoxPresenter& messageBoxPresenter();
// True while a presenter other than the standard error one is installed.
bool messageBoxPresenterInstalled();

// Installs a presenter for its lifetime, then puts the previous one back.
class MessageBoxPresenterOverride {
public:
    explicit MessageBoxPresenterOverride(MessageBoxPresenter* presenter)
        : previous_(setMessageBoxPresenter(presenter)) {}
    ~MessageBoxPresenterOverride() { setMessageBoxPresenter(previous_); }
    MessageBoxPresenterOverride(const MessageBoxPresenterOverride&) = delete;
    MessageBoxPresenterOverride& operator=(const MessageBoxPresenterOverride&) = delete;

private:
    MessageBoxPresenter* previous_;
};

// Records every box and answers from a queue of answers given in advance,
// then cmCancel. Installs itself for its lifetime.
class MessageBoxRecorder final : public MessageBoxPresenter {
public:
    struct Shown {
        std::string text;
        ushort options;
    };

    MessageBoxRecorder() : guard_(this) {}

    ushort present(const std::string& text, ushort aOptions) override;

    void answer(ushort command) { answers_.push_back(command); }
    const std::vector<Shown>& shown() const { return shown_; }
    // The text of the last box shown, empty when none was.
    std::string lastText() const { return shown_.empty() ? std::string() : shown_.back().text; }

private:
    std::vector<Shown> shown_;
    std::deque<ushort> answers_;
    MessageBoxPresenterOverride guard_;
};

} // namespace tv
