// Entry point of CrierBox.
#include <cstdio>

int main(int, char**)
{
    std::printf("CrierBox %s\n", CRIERBOX_VERSION);
    return 0;
}
