#include "platform/spawn.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <iterator>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

int forkFailures = 0;

pid_t forkProcess()
{
    if (forkFailures > 0) {
        errno = EAGAIN;
        return -1;
    }
    return fork();
}

// For the lifetime of this object SIGINT and SIGQUIT are ignored and
// SIGTSTP has its default action, then all three are put back. Ctrl-Z in
// the program then stops this process with it, as a shell's job does,
// instead of a terminal library's handler taking the screen back while the
// program still runs.
class SignalsForChild {
public:
    SignalsForChild()
    {
        set(SIGINT, SIG_IGN, old_[0]);
        set(SIGQUIT, SIG_IGN, old_[1]);
        set(SIGTSTP, SIG_DFL, old_[2]);
    }
    ~SignalsForChild() { restore(); }
    SignalsForChild(const SignalsForChild&) = delete;
    SignalsForChild& operator=(const SignalsForChild&) = delete;

    // Also in the child, before exec: the dispositions the caller had (a
    // caught signal becomes the default at exec, an ignored one stays
    // ignored).
    void restore() const
    {
        for (std::size_t i = 0; i < std::size(signals); ++i)
            sigaction(signals[i], &old_[i], nullptr);
    }

private:
    static constexpr int signals[] = {SIGINT, SIGQUIT, SIGTSTP};

    static void set(int signal, void (*handler)(int), struct sigaction& old)
    {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, &old);
    }

    struct sigaction old_[3] {};
};

class Pipe {
public:
    Pipe()
    {
        if (pipe2(fds_, O_CLOEXEC) != 0)
            fds_[0] = fds_[1] = -1;
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool isOpen() const { return fds_[0] >= 0; }
    int readEnd() const { return fds_[0]; }
    int writeEnd() const { return fds_[1]; }
    void closeRead() { closeFd(fds_[0]); }
    void closeWrite() { closeFd(fds_[1]); }

private:
    static void closeFd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fds_[2];
};

// In the child: only async-signal-safe calls until exec. A failed exec
// sends its errno up the close-on-exec pipe; a successful one closes it.
[[noreturn]] void runChild(const char* path, const char* argument, const SignalsForChild& signals,
                           int errorPipe)
{
    signals.restore();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char* const argv[] = {const_cast<char*>(path), const_cast<char*>(argument), nullptr};
    execv(path, argv);
    const int error = errno;
    ssize_t written;
    do
        written = ::write(errorPipe, &error, sizeof error);
    while (written < 0 && errno == EINTR);
    _exit(127);
}

// The errno a failed exec sent, or 0 when the exec succeeded.
int execError(int readEnd)
{
    int error = 0;
    ssize_t got;
    do
        got = ::read(readEnd, &error, sizeof error);
    while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// The child's status; 0 when it cannot be had (SIGCHLD ignored reaps it).
int waitFor(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return 0;
    return status;
}

uint16_t exitNumber(int status)
{
    if (WIFEXITED(status))
        return static_cast<uint16_t>(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return static_cast<uint16_t>(128 + WTERMSIG(status));
    return 0;
}

} // namespace

uint16_t spawnProgram(const std::string& program, const std::string& argument, uint16_t& number,
                      const std::string& swapFile, int16_t swapMode)
{
    (void)swapFile;
    (void)swapMode;
    Pipe errorPipe;
    if (!errorPipe.isOpen()) {
        number = static_cast<uint16_t>(errno);
        return spawnNoProcess;
    }
    SignalsForChild signals;
    const pid_t child = forkProcess();
    if (child < 0) {
        number = static_cast<uint16_t>(errno);
        return spawnNoProcess;
    }
    if (child == 0)
        runChild(program.c_str(), argument.c_str(), signals, errorPipe.writeEnd());

    errorPipe.closeWrite();
    const int error = execError(errorPipe.readEnd());
    const int status = waitFor(child);
    if (error != 0) {
        number = static_cast<uint16_t>(error);
        return spawnExecFailed;
    }
    number = exitNumber(status);
    return spawnRan;
}

ForkFailure::ForkFailure() { ++forkFailures; }

ForkFailure::~ForkFailure() { --forkFailures; }

} // namespace platform
