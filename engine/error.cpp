/*
 * Keeps the process-wide record of the last engine failure and formats it. eng_error fills the
 * record, and the text functions read it back.
 */
#include "engine/error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int16_t eng_errno = 0;
int16_t eng_errline = 0;
int16_t eng_errfunc = 0;
const char* eng_errfile = "";
int eng_syserrno = 0;

namespace {

// Codes that stand for a refused system call, whose errno says why.
bool systemCode(int code) { return code == 1 || code == 5 || code == 7 || code == 8 || code == 9 || code == 101 || code == 115; }

} // namespace

int eng_error(const char* module, int function, int code, int line)
{
    if (code == 0)
        return -1;
    eng_errno = static_cast<int16_t>(code);
    eng_errline = static_cast<int16_t>(line);
    eng_errfunc = static_cast<int16_t>(function);
    eng_errfile = module;
    // errno is read here, at recording time. The failing system call must therefore be followed by
    // eng_error before any other call can overwrite errno.
    eng_syserrno = systemCode(code) ? errno : 0;
    return -1;
}

const char* eng_error_text()
{
    static char text[64];
    // snprintf cuts the text to 63 characters plus the terminator, so a long module name is
    // truncated rather than overrunning the buffer.
    std::snprintf(text, sizeof text, "Error %4d (line %4d, %s)", eng_errno, eng_errline, eng_errfile);
    return text;
}

void eng_error_print()
{
    std::printf("Error %d: line %d of %s\n", eng_errno, eng_errline, eng_errfile);
    std::fflush(stdout);
}

std::string eng_failure_text()
{
    std::string text = eng_error_text();
    if (eng_syserrno != 0)
        text += std::string(": ") + std::strerror(eng_syserrno);
    return text;
}
