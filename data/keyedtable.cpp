/*
 * Puts the tables' error texts on screen through the message box.
 */
#include "data/keyedtable.h"

#include "tv/msgbox.h"

void showTableError(const char* text)
{
    messageBox(text, mfError | mfOKButton);
}
