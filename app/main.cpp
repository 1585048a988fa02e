// Entry point of CrierBox.
#include "app/datafolder.h"
#include "app/longoptions.h"
#include "app/newsapp.h"
#include "app/scriptcommands.h"

#include <cstdio>
#include <iostream>

// Order matters: the data folder is entered before any file is opened, and the long options and
// script commands run before any screen exists. Only then is the application built. Each stage
// parses argv on its own.
int main(int argc, char** argv)
{
    if (!enterDataFolder(argc, argv, std::cerr))
        return 1;
    int exitCode = 0;
    if (runLongOption(argc, argv, exitCode))
        return exitCode;
    if (runScriptCommand(argc, argv, exitCode))
        return exitCode;
    // A batch switch ends the process inside the constructor.
    TNewsApp newsApp(argc, argv);
    if (!TProgram::hasUi()) {
        std::fputs("crierbox: the desktop needs a terminal that can place the cursor "
                   "(standard output is not one, or TERM is unset or \"dumb\").\n"
                   "Run crierbox -p or -e for the batch jobs, or crierbox --help.\n",
                   stderr);
        return 0;
    }
    newsApp.run();
    return 0;
}
