// Entry point of CrierBox.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "batch/repair.h"

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--repair") == 0)
            return runRepair(std::cout, std::cerr);
    std::printf("CrierBox %s\n", CRIERBOX_VERSION);
    return 0;
}
