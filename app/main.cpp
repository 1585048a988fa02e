// Entry point of CrierBox.
#include "app/crierbox.h"

int main(int argc, char** argv)
{
    CrierBox program(argc, argv);
    return program.run();
}
