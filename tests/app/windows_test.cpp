// The "Information" window (showInformation) and the "Message" window
// (logMessage) on the desktop, and the batch jobs behind the first.
#include "appfixture.h"

#include "app/infowindow.h"
#include "app/msgwindow.h"
#include "tv/desktop.h"
#include "tv/keys.h"
#include "tv/util.h"

#include <gtest/gtest.h>

namespace {

using InformationWindow = NewsAppTest;

// The window as found on the desktop, or null.
TView* informationWindow()
{
    // The desktop answers a cmInfoFind broadcast through the window that handles it, and message()
    // returns that view, so a null result means no information window is open.
    return static_cast<TView*>(message(TProgram::deskTop, evBroadcast, cmInfoFind, nullptr));
}

TView* messageWindow()
{
    // The same lookup for the message window, which answers cmMessageFind.
    return static_cast<TView*>(message(TProgram::deskTop, evBroadcast, cmMessageFind, nullptr));
}

// Rows top to top + height - 1 of the screen, columns x to x + width - 1.
std::string block(const tv::HeadlessDriver& screen, int x, int top, int width, int height)
{
    // Each row is read width columns wide and ended with a newline, so a block of height rows
    // compares as one string holding height newlines.
    std::string out;
    for (int y = top; y < top + height; ++y)
        out += screen.text(x, y, width) + '\n';
    return out;
}

TEST_F(InformationWindow, LineFourIsCentredInAFrameWithoutIcons)
{
    showInformation(4, "    Exporting news");
    EXPECT_EQ(block(screen, 19, 6, 42, 12), "░╔════════════ Information ═════════════╗░\n"
                                            "░║                                      ║░\n"
                                            "░║                                      ║░\n"
                                            "░║                                      ║░\n"
                                            "░║     Exporting news                   ║░\n"
                                            "░║                                      ║░\n"
                                            "░║                                      ║░\n"
                                            "░║                                      ║░\n"
                                            "░║                                      ║░\n"
                                            "░║                                      ║░\n"
                                            "░║                                      ║░\n"
                                            "░╚══════════════════════════════════════╝░\n");
    // Column 21 is window column 1, drawn in the frame colour 7F; column 22 starts the text in 70.
    EXPECT_EQ(screen.attrs(21, 10, 2), "7F 70") << "the frame's blank in column 1, the text from column 2";
    EXPECT_EQ(screen.attrs(20, 6, 1), "7F") << "the active frame of a gray window";
}

TEST_F(InformationWindow, LineTenStartsInColumnOneInTheBottomLineColour)
{
    showInformation(10, "Bottom");
    EXPECT_EQ(screen.text(20, 16, 10), "║Bottom   ");
    EXPECT_EQ(screen.attrs(21, 16, 3), "13 13 13");
    // Column 58 is the last interior column of a window spanning 20 to 59.
    EXPECT_EQ(screen.attrs(58, 16, 1), "13") << "the bottom line spans the interior";
}

TEST_F(InformationWindow, ASecondCallReplacesItsLineAndKeepsTheOthers)
{
    showInformation(4, "a longer first text");
    showInformation(5, "other line");
    TView* window = informationWindow();
    showInformation(4, "short");
    EXPECT_EQ(informationWindow(), window) << "one window";
    EXPECT_EQ(screen.text(22, 10, 20), "short               ");
    EXPECT_EQ(screen.text(22, 11, 12), "other line  ");
}

TEST_F(InformationWindow, OutOfRangeLinesAreLeftUnconsumed)
{
    showInformation(4, "kept");
    TView* window = informationWindow();
    for (int16_t line : {-2, 12, 24, 1000}) {
        SCOPED_TRACE(line);
        TInfoLine info{line, "out"};
        // A line outside the accepted range leaves the broadcast unhandled, so message() returns
        // null and the window's text is untouched.
        EXPECT_EQ(message(window, evBroadcast, cmInfoSetLine, &info), nullptr);
    }
    TInfoLine last{11, "on the frame"};
    EXPECT_EQ(message(window, evBroadcast, cmInfoSetLine, &last), window);
    EXPECT_EQ(screen.text(22, 10, 4), "kept");
    // Closes the window so it does not outlive the test.
    showInformation(-1, " ");
}

TEST_F(InformationWindow, ClosingWithANegativeLineResumesTheMouseAndTheNextWindowIsFresh)
{
    EXPECT_TRUE(TEventQueue::mouseEvents);
    showInformation(4, "first");
    showInformation(6, "second");
    EXPECT_FALSE(TEventQueue::mouseEvents) << "the queue is suspended while the window exists";
    showInformation(-1, " ");
    EXPECT_EQ(informationWindow(), nullptr);
    EXPECT_TRUE(TEventQueue::mouseEvents);
    // Row 10 shows the desktop pattern again once the window has gone.
    EXPECT_EQ(screen.text(22, 10, 5), "░░░░░");

    showInformation(4, "again");
    ASSERT_NE(informationWindow(), nullptr);
    EXPECT_EQ(screen.text(22, 10, 5), "again");
    EXPECT_EQ(screen.text(22, 12, 6), "      ") << "line 6 went with the old window";
    showInformation(-1, " ");
}

TEST_F(InformationWindow, ANegativeLineWithNoWindowOpensNothing)
{
    // A negative line is only a close request, so with no window present there is nothing to close
    // or open, and the mouse stays on.
    showInformation(-1, " ");
    EXPECT_EQ(informationWindow(), nullptr);
    EXPECT_TRUE(TEventQueue::mouseEvents);
}

TEST_F(InformationWindow, KeysMouseAndCommandsAimedAtItDoNothing)
{
    showInformation(4, "busy");
    TView* window = informationWindow();
    TEvent key;
    key.what = evKeyDown;
    key.keyDown.keyCode = kbEsc;
    window->handleEvent(key);
    // The event's what is unchanged, meaning the window did not clear it, so the key was not
    // consumed.
    EXPECT_EQ(key.what, evKeyDown);
    TEvent click;
    click.what = evMouseDown;
    // The click lands on the top frame row, one column inside the left corner.
    click.mouse.where = {21, 6};
    click.mouse.buttons = mbLeftButton;
    window->handleEvent(click);
    EXPECT_EQ(click.what, evMouseDown);
    TEvent close;
    close.what = evCommand;
    close.message.command = cmClose;
    close.message.infoPtr = nullptr;
    window->handleEvent(close);
    EXPECT_EQ(close.what, evCommand);
    // Even cmClose left the same window on the desktop.
    EXPECT_EQ(informationWindow(), window);
    showInformation(-1, " ");
}

using MessageWindow = NewsAppTest;

TEST_F(MessageWindow, LinesGoToOneWindowAlongTheBottomWithoutScrolling)
{
    // Six lines go to the window, but its interior shows only four rows.
    for (const char* line : {"one", "two", "three", "four", "five", "six"})
        logMessage(line);
    TView* window = messageWindow();
    ASSERT_NE(window, nullptr);
    // The bounds are in desktop coordinates; the frame appears on screen row 18 because the
    // desktop begins one row below the top of the screen.
    EXPECT_EQ(window->getBounds(), TRect(0, 17, 80, 23)) << "the last 6 rows of the desktop";
    EXPECT_EQ(screen.text(0, 18, 5), "╔═[■]");
    EXPECT_NE(screen.row(18).find(" Message "), std::string::npos);
    EXPECT_EQ(screen.text(1, 19, 6), " one  ");
    // Screen rows 19 to 22 hold lines one to four, and the list has not scrolled to show the
    // newest lines.
    EXPECT_EQ(screen.text(1, 22, 6), " four ") << "the fifth and sixth lines lie below";
    EXPECT_EQ(screen.attrs(1, 20, 3), "30 30 30") << "list normal colour of a dialog";
    // The group's current view is the list, and its range counts all six lines, including the two
    // out of sight.
    EXPECT_EQ(static_cast<TMessageList*>(static_cast<TGroup*>(window)->current)->range, 6);
}

TEST_F(MessageWindow, ClosingItMakesTheNextLineOpenAFreshWindow)
{
    logMessage("old");
    static_cast<TWindow*>(messageWindow())->close();
    EXPECT_EQ(messageWindow(), nullptr);
    logMessage("new");
    TView* window = messageWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getBounds(), TRect(0, 17, 80, 23));
    EXPECT_EQ(screen.text(1, 19, 5), " new ");
    // Row 20 is blank, so the line logged before the close did not carry over into the new window.
    EXPECT_EQ(screen.text(1, 20, 5), "     ");
}

TEST(MessageList, TextIsCutToTheLengthAsked)
{
    TMessageList list(TRect(0, 0, 10, 4), nullptr, nullptr);
    list.lines.insert(newStr("abcdef"));
    char text[8];
    // getText(text, item, maxLen): a maxLen of 3 keeps "abc"; 7 is more than the six characters,
    // so the whole line comes back; item 1 lies past the only line and yields an empty string. The
    // buffer of 8 holds 7 characters plus the terminator.
    list.getText(text, 0, 3);
    EXPECT_STREQ(text, "abc");
    list.getText(text, 0, 7);
    EXPECT_STREQ(text, "abcdef");
    list.getText(text, 1, 7);
    EXPECT_STREQ(text, "");
}

} // namespace
