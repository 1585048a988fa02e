#pragma once
// Events: what happened (a key, the mouse, a command, a broadcast) and
// its details, laid out as the classic TEvent so handlers read the same
// fields (event.keyDown.charScan.charCode, event.message.infoPtr).
#include "tv/rect.h"
#include "tv/ttypes.h"

constexpr ushort evNothing = 0x0000;
constexpr ushort evMouseDown = 0x0001;
constexpr ushort evMouseUp = 0x0002;
constexpr ushort evMouseMove = 0x0004;
constexpr ushort evMouseAuto = 0x0008;
constexpr ushort evKeyDown = 0x0010;
constexpr ushort evMouseWheel = 0x0020;
constexpr ushort evCommand = 0x0100;
constexpr ushort evBroadcast = 0x0200;

constexpr ushort evMouse = evMouseDown | evMouseUp | evMouseMove | evMouseAuto | evMouseWheel;
constexpr ushort evKeyboard = evKeyDown;
constexpr ushort evMessage = 0xFF00;

// Buttons.
constexpr uchar mbLeftButton = 0x01;
constexpr uchar mbRightButton = 0x02;
constexpr uchar mbMiddleButton = 0x04;

// Mouse event flags.
constexpr ushort meMouseMoved = 0x01;
constexpr ushort meDoubleClick = 0x02;

// Wheel directions.
constexpr uchar mwUp = 0x01;
constexpr uchar mwDown = 0x02;

struct MouseEventType {
    TPoint where;
    ushort eventFlags;
    ushort controlKeyState;
    uchar buttons;
    uchar wheel;
};

struct CharScanType {
    uchar charCode;
    uchar scanCode;
};

struct KeyDownEvent {
    // keyCode and charScan overlay: the character is the low byte.
    union {
        ushort keyCode;
        CharScanType charScan;
    };
    ushort controlKeyState;
};

struct MessageEvent {
    ushort command;
    union {
        void* infoPtr;
        long infoLong;
        ushort infoWord;
        short infoInt;
        uchar infoByte;
        char infoChar;
    };
};

struct TEvent {
    ushort what = evNothing;
    union {
        MouseEventType mouse;
        KeyDownEvent keyDown;
        MessageEvent message;
    };

    TEvent() : mouse{} {}
};

// Timing of the mouse in milliseconds, and whether the mouse is heard at
// all: a suspended queue drops mouse events. inputClosed is set while the
// driver reports that no input will come again (a finished test script);
// every loop that waits for input then ends.
class TEventQueue {
public:
    static ushort doubleDelay;
    static ushort repeatDelay;
    static ushort autoDelay;
    static Boolean mouseEvents;
    static Boolean inputClosed;

    static void suspend() { mouseEvents = False; }
    static void resume() { mouseEvents = True; }
};
