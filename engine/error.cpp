#include "engine/error.h"

#include <cstdio>

int16_t eng_errno = 0;
int16_t eng_errline = 0;
int16_t eng_errfunc = 0;
const char* eng_errfile = "";

int eng_error(const char* module, int function, int code, int line)
{
    if (code == 0)
        return -1;
    eng_errno = static_cast<int16_t>(code);
    eng_errline = static_cast<int16_t>(line);
    eng_errfunc = static_cast<int16_t>(function);
    eng_errfile = module;
    return -1;
}

const char* eng_error_text()
{
    static char text[64];
    std::snprintf(text, sizeof text, "Error %4d (line %4d, %s)", eng_errno, eng_errline, eng_errfile);
    return text;
}

void eng_error_print()
{
    std::printf("Error %d: line %d of %s\n", eng_errno, eng_errline, eng_errfile);
    std::fflush(stdout);
}
