/*
 * Runs other processes against the tables in the working directory. ProgramRun spawns the program
 * with stdin on /dev/null, output on run.out and run.err, and TERM dropped, timing it from just
 * before the spawn until it is reaped. TableHolder forks a child that opens the table and blocks
 * on a pipe, so the parent learns through a second pipe whether the open succeeded and later
 * releases it by writing or closing its end. leaveNewsTableChanged forks a child that deletes one
 * item and leaves with _exit, skipping the table's close.
 */
#include "common/process.h"

#include "common/tempdir.h"
#include "engine/isamv3.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The environment without TERM, as cron gives it.
std::vector<char*> environmentWithoutTerm()
{
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 5) != "TERM=")
            env.push_back(*e);
    // The environment array handed to posix_spawn must end with a null pointer.
    env.push_back(nullptr);
    return env;
}

bool readByte(int fd, char& byte)
{
    ssize_t n;
    do
        n = ::read(fd, &byte, 1);
    while (n < 0 && errno == EINTR);
    return n == 1;
}

void writeByte(int fd, char byte)
{
    ssize_t n;
    do
        n = ::write(fd, &byte, 1);
    while (n < 0 && errno == EINTR);
}

} // namespace

ProgramRun::ProgramRun(const std::string& program, const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into `words`, which must outlive the posix_spawn call.
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "run.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "run.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> env = environmentWithoutTerm();
    start_ = std::chrono::steady_clock::now();
    // posix_spawn does not search PATH, so `program` must be a path; on failure pid_ stays -1 and
    // running() and wait() report nothing ran.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env.data()) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ProgramRun::~ProgramRun()
{
    // An unfinished child is killed and reaped, so no process outlives the test.
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

bool ProgramRun::running()
{
    if (pid_ <= 0 || ended_)
        return false;
    // WNOHANG checks without blocking; the status and end time are kept so a later wait() returns
    // them at once.
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
        ended_ = true;
        end_ = std::chrono::steady_clock::now();
    }
    return !ended_;
}

int ProgramRun::wait()
{
    if (pid_ <= 0)
        return -1;
    if (!ended_) {
        // Retried on EINTR so a signal cannot leave the child unreaped.
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        ended_ = true;
        end_ = std::chrono::steady_clock::now();
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string ProgramRun::errors() const { return readFileBytes("run.err"); }

TableHolder::TableHolder(const std::string& table)
{
    int ready[2], go[2];
    // On pipe failure pid_ stays -1 and holding() is false, with nothing to release.
    if (::pipe(ready) != 0)
        return;
    if (::pipe(go) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        IsamTable* t = isam_open(table.c_str(), 0x4001);
        writeByte(ready[1], t ? '1' : '0');
        char byte;
        readByte(go[0], byte); // a byte or the parent's end
        if (t)
            isam_close(t);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    release_ = go[1];
    char byte = '0';
    // Holding only when the fork succeeded and the child reported a successful open.
    holding_ = pid_ > 0 && readByte(ready[0], byte) && byte == '1';
    ::close(ready[0]);
}

TableHolder::~TableHolder() { release(); }

// Safe to call twice: the descriptor and pid are reset to -1, so the destructor after an explicit
// release does nothing more.
void TableHolder::release()
{
    if (release_ >= 0) {
        writeByte(release_, 'x');
        ::close(release_);
        release_ = -1;
    }
    if (pid_ > 0) {
        int status;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    holding_ = false;
}

bool leaveNewsTableChanged()
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        IsamTable* t = isam_open("CBTEXT", 0x4001);
        char* record = t ? isam_alloc_record(t, 0) : nullptr;
        const bool deleted = record && isam_first(t, record) > 0 && isam_delete(t) == 0;
        ::_exit(deleted ? 0 : 1); // neither closed nor flushed
    }
    int status = 0;
    while (pid > 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // True only when the child was forked, exited normally and got through the delete.
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
