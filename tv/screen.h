#pragma once
// The screen the views draw on: its size, the driver behind it, and the
// view that fills it (the program), whose focused view owns the cursor.
#include "tv/ttypes.h"

class TView;
namespace tv {
class Driver;
}

class TScreen {
public:
    static ushort screenWidth;
    static ushort screenHeight;
    // Where the cells go; null while no program runs (views then draw
    // nowhere).
    static tv::Driver* driver;
    static TView* root;

    // Places the cursor of the focused view (hidden when that view has
    // none or it is covered) and makes the screen visible.
    static void flush();
    // Sounds the driver's bell (nothing while no program runs).
    static void beep();
    // Clears the terminal while the program is suspended.
    static void clearScreen();
};
