/*
 * Runs one view modally on the desktop, then destroys it; a view that validView refuses is never
 * run.
 */
#include "forms/modal.h"

#include "tv/desktop.h"
#include "tv/program.h"

void runModal(TView* view)
{
    view = TProgram::application->validView(view);
    if (!view)
        return;
    TProgram::deskTop->execView(view);
    TObject::destroy(view);
}
