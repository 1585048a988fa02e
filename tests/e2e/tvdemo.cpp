// A small program of the framework's own for the end-to-end check in a
// real terminal: a menu bar, a status line and a dialog with a few
// controls, and F3 to hand the terminal to a shell command. It prints
// what the dialog returned after the screen is gone.
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/inputline.h"
#include "tv/keys.h"
#include "tv/label.h"
#include "tv/menubar.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "tv/stattext.h"
#include "tv/statusline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Command codes for opening the dialog and running the shell; the menu bar and the status line
// bind keys to them.
constexpr ushort cmDialog = 100;
constexpr ushort cmShell = 101;

// Fields follow the data-carrying controls in insertion order: the input line's text, the radio
// buttons' index and the check boxes' bits. Labels, static text and buttons carry no data.
struct DialogData {
    char name[22];
    ushort colour;
    ushort options;
};

TDialog* makeDialog()
{
    auto* d = new TDialog(TRect(0, 0, 44, 15), "Test Dialog");
    d->options |= ofCentered;
    // The input line's length limit is the size of the name buffer, so the text and its terminator
    // fit into DialogData.
    auto* name = new TInputLine(TRect(11, 2, 33, 3), sizeof DialogData::name);
    d->insert(name);
    d->insert(new TLabel(TRect(2, 2, 10, 3), "~N~ame", name));
    auto* colour = new TRadioButtons(TRect(3, 5, 20, 8), new TSItem("~R~ed", new TSItem("~G~reen", new TSItem("~B~lue", nullptr))));
    d->insert(colour);
    d->insert(new TLabel(TRect(2, 4, 10, 5), "~C~olour", colour));
    auto* opts = new TCheckBoxes(TRect(22, 5, 41, 7), new TSItem("~L~oud", new TSItem("~F~ast", nullptr)));
    d->insert(opts);
    d->insert(new TLabel(TRect(21, 4, 30, 5), "~O~ptions", opts));
    // The leading \x03 centres the line in the static text.
    d->insert(new TStaticText(TRect(3, 9, 41, 10), "\x03\xDA\xC4 Tab moves, Enter accepts \xC4\xBF"));
    d->insert(new TButton(TRect(9, 11, 19, 13), "O~K~", cmOK, bfDefault));
    d->insert(new TButton(TRect(24, 11, 34, 13), "Cancel", cmCancel, bfNormal));
    // Makes the first control, the name line, the focused one when the dialog opens.
    d->selectNext(False);
    return d;
}

class Demo : public TApplication {
public:
    // The TProgInit base is given the three factories that build the status line, the menu bar and
    // the desktop.
    Demo() : TProgInit(&Demo::initStatusLine, &Demo::initMenuBar, &TApplication::initDeskTop) {}

    static TMenuBar* initMenuBar(TRect r)
    {
        // The menu bar takes only the top row of the screen.
        r.b.y = r.a.y + 1;
        return new TMenuBar(r, *new TSubMenu("~F~ile", kbAltF) +
                                   *new TMenuItem("~D~ialog...", cmDialog, kbF2, hcNoContext, "F2") + newLine() +
                                   *new TMenuItem("E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X"));
    }

    static TStatusLine* initStatusLine(TRect r)
    {
        // The status line takes only the bottom row.
        r.a.y = r.b.y - 1;
        // The definition covers help contexts 0 to 0xFFFF; the item with no text is an invisible
        // binding of F10 to the menu.
        return new TStatusLine(r, *new TStatusDef(0, 0xFFFF) + *new TStatusItem(nullptr, kbF10, cmMenu) +
                                      *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
                                      *new TStatusItem("~F2~ Dialog", kbF2, cmDialog) +
                                      *new TStatusItem("~F3~ Shell", kbF3, cmShell));
    }

    void handleEvent(TEvent& event) override
    {
        // The base handler runs first, so that keys bound by the menu and the status line have
        // already become commands.
        TApplication::handleEvent(event);
        if (event.what != evCommand)
            return;
        if (event.message.command == cmDialog) {
            clearEvent(event);
            showDialog();
        } else if (event.message.command == cmShell) {
            clearEvent(event);
            // suspend hands the terminal back; the command waits for an input line so its output
            // stays visible, and resume then restores the screen.
            suspend();
            [[maybe_unused]] const int rc = std::system("echo external program ran; read answer");
            resume();
        }
    }

    void showDialog()
    {
        DialogData data{};
        std::strcpy(data.name, "tv");
        data.colour = 1;
        // Returns the command that ended the dialog, cmOK or cmCancel; the controls start from
        // data and write their values back into it.
        const ushort c = executeDialog(makeDialog(), &data);
        result = "command " + std::to_string(c) + " name=" + data.name + " colour=" + std::to_string(data.colour) +
                 " options=" + std::to_string(data.options);
        // The \x03 centres the message text in the box.
        messageBox(("\x03" + result).c_str(), mfInformation | mfOKButton);
    }

    // Stays "none" unless showDialog runs.
    std::string result = "none";
};

} // namespace

int main()
{
    std::string result;
    {
        // The block ends the application before printf, so the screen is gone when the result is
        // printed.
        Demo demo;
        TEvent open;
        open.what = evCommand;
        open.message.command = cmDialog;
        open.message.infoPtr = nullptr;
        // Queued before run, this command opens the dialog as soon as the event loop starts.
        demo.putEvent(open);
        demo.run();
        result = demo.result;
    }
    std::printf("tvdemo ended: %s\n", result.c_str());
    return 0;
}
