// Entry point of CrierBox.
#include "app/longoptions.h"
#include "app/newsapp.h"

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (runLongOption(argc, argv, exitCode))
        return exitCode;
    // A batch switch ends the process inside the constructor.
    TNewsApp newsApp(argc, argv);
    newsApp.run();
    return 0;
}
