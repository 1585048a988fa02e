#pragma once
// Runs another program in the terminal and waits for it: the external
// editor. The program file is executed as named (no command interpreter,
// no search of PATH) with one argument, in the working directory, and
// inherits the terminal. The results are those the stored configuration's
// editor call has always had:
//   0  the program ran; `number` is its exit status (128 + the signal's
//      number when a signal ended it)
//   1  no process could be made (fork failed); `number` is errno
//   3  the program could not be started (exec failed); `number` is errno,
//      so a missing file gives 3 with 2
// (2, "unable to swap", cannot happen: nothing is swapped out.)
//
// While the program runs, SIGINT and SIGQUIT are ignored here and restored
// afterwards: Ctrl-C in the terminal belongs to the program, which gets
// the dispositions this process had before the call. SIGTSTP has its
// default action meanwhile, so Ctrl-Z stops both as one job.
#include <cstdint>
#include <string>

namespace platform {

enum SpawnResult : uint16_t {
    spawnRan = 0,
    spawnNoProcess = 1,
    spawnSwapFailed = 2,
    spawnExecFailed = 3,
};

// swapFile and swapMode are the stored settings of the swap kit the
// configuration names; they have no effect and no swap file is made.
uint16_t spawnProgram(const std::string& program, const std::string& argument, uint16_t& number,
                      const std::string& swapFile, int16_t swapMode);

// While one exists, spawnProgram fails as if fork had failed with errno
// EAGAIN: the way tests reach that path.
class ForkFailure {
public:
    ForkFailure();
    ~ForkFailure();
    ForkFailure(const ForkFailure&) = delete;
    ForkFailure& operator=(const ForkFailure&) = delete;
};

} // namespace platform
