#pragma once
// The record engine's error record. A failing engine operation returns -1
// (or no handle, or 0 where documented) and leaves its failure here; the
// record is never cleared, so it is read only after a failure.
//
// The record keeps the first failure with a code of its own: an operation
// that fails only because an inner one failed reports code 0, which leaves
// the inner failure in place.
#include <cstdint>
#include <string>

extern int16_t eng_errno;        // error code
extern int16_t eng_errline;      // place of the failure within its module
extern int16_t eng_errfunc;      // function number: 100-125 flen3, 200-229 btreev33, 300-342 isamv3
extern const char* eng_errfile;  // module name: "flen3", "btreev33" or "isamv3"

// The system's errno behind the recorded failure when it was a refused
// system call (codes 1, 5, 7, 8, 9, 101, 115), else 0.
extern int eng_syserrno;

// The code of an open refused because another process has the file open
// (flen3 locks every file it opens until it is closed).
constexpr int16_t eng_in_use = 33;

// Records (module, function, code, line) unless code is 0; always -1.
int eng_error(const char* module, int function, int code, int line);

// "Error %4d (line %4d, %s)" in a process-wide buffer overwritten by the next call.
const char* eng_error_text();

// "Error %d: line %d of %s\n" on standard output.
void eng_error_print();

// eng_error_text, then ": " and the system's reason when there is one
// ("Error    5 (line 1921, flen3): No space left on device").
std::string eng_failure_text();
