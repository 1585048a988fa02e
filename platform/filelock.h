#pragma once
// Exclusive advisory locks (flock) on files, shared within the process.
//
// An flock belongs to an open file description, so two opens of one file
// in the same process would shut each other out. Every lock this process
// takes on a file (known by its device and inode) therefore goes through
// one entry: the first holder opens the file once more and locks that
// descriptor, later holders are only counted, and the last one to let go
// closes the descriptor, which releases the lock. Another process sees one
// exclusive lock for as long as any holder here keeps it, whichever of the
// process's own descriptors of the file are closed meanwhile (POSIX record
// locks would vanish then).
//
// The lock is never released with LOCK_UN: a child process forked while a
// lock is held shares the descriptor, and an unlock through it would free
// the parent's lock. Such a child does not count as a holder: its first
// lock forgets what it inherited, so it must take its locks anew (and is
// refused while the parent holds them). Descriptors are opened
// close-on-exec, so a program started from here inherits none.
#include <cstdint>
#include <string>

namespace platform {

class FileLock {
public:
    enum class Result {
        held,   // this process holds the lock now
        busy,   // another process holds it
        failed, // the file cannot be opened
    };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on an existing file without waiting; the result says
    // how it went, and the lock is held() only for Result::held.
    static FileLock take(const std::string& path, Result& result);

    bool held() const { return held_; }
    // Gives this holder's share back; nothing when none is held.
    void release();

    // Holders of the file's lock in this process (0 when it is not held).
    static int holders(const std::string& path);

private:
    uint64_t device_ = 0;
    uint64_t inode_ = 0;
    bool held_ = false;
};

} // namespace platform
