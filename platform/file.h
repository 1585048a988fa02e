#pragma once
// An operating-system file behind a small RAII handle: reads and writes at
// an explicit offset, so callers never share a file position, and a close
// that reports its error. Files are created with owner read and write
// permission.
//
// A file may serve its reads from a read-only shared mapping (mapReads), so
// that a read costs no system call; writes still go through the system,
// which keeps the mapping coherent with them. A read never trusts the
// mapping beyond the file's real length: one that passes the length last
// seen asks the system again, a fault on a page the file no longer has
// (the file was shortened behind the handle) is caught and the read is
// answered by the system instead, and so is a read that comes back all
// zeros, which is what the cut-off tail of the file's last page shows.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class File {
public:
    enum class Access { ReadOnly, ReadWrite };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // An existing file; not open (isOpen() false) when that fails.
    static File open(const std::string& path, Access access = Access::ReadWrite);
    // A new empty file for reading and writing, replacing one of that name.
    static File create(const std::string& path);
    // A file for appending to, created when missing.
    static File openForAppend(const std::string& path);
    // A new file of a name no other file has: prefix followed by six
    // characters; `path` receives the whole name. Its permissions are
    // those of a new file under the umask, as a stream would create it.
    static File createTemporary(const std::string& prefix, std::string& path);

    bool isOpen() const { return fd_ >= 0; }

    // Bytes moved (fewer only at the end of the file), or -1 on an error or
    // a negative offset.
    int64_t readAt(int64_t offset, void* buffer, size_t length) const;
    // Short and interrupted writes are retried: all bytes, or fewer when
    // the system refused the rest, or -1 when it refused the first; errno
    // tells why.
    int64_t writeAt(int64_t offset, const void* buffer, size_t length);
    // As writeAt, at the end of a file opened for appending.
    int64_t append(const void* buffer, size_t length);

    // Serves later reads from a mapping of the file; without one (the
    // system refuses it) they stay system reads.
    void mapReads();

    // Current length in bytes, or -1.
    int64_t size() const;

    // 0 once the written bytes are on the disk, or -1.
    int sync();

    // Takes an exclusive advisory lock (flock) without waiting; false when
    // another open of the file holds one. The lock goes with the handle.
    bool tryLockExclusive();

    // 0, or -1 when the operating system reports an error; the handle is
    // closed either way.
    int close();

private:
    explicit File(int fd) : fd_(fd) {}
    int64_t systemRead(int64_t offset, void* buffer, size_t length) const;
    bool mappedRead(int64_t offset, void* buffer, size_t length) const;
    bool coverWithMapping(int64_t end) const;
    void unmap() const;

    int fd_ = -1;
    mutable bool mapReads_ = false; // cleared when the system will not map the file
    // The mapping may reach past the file's end; knownLength_ is the length
    // the file had when last asked (-1 = ask again), grown by our writes.
    mutable const char* map_ = nullptr;
    mutable size_t mapLength_ = 0;
    mutable int64_t knownLength_ = -1;
};

bool fileExists(const std::string& path);
// true when path names a directory that can be made current (it exists,
// is a directory and may be searched), as chdir would allow; the current
// directory is not changed. An empty path names none.
bool isEnterableDirectory(const std::string& path);
// true when the file is gone afterwards; errno tells why not.
bool removeFile(const std::string& path);
// Replaces `to` with `from` in one step; false, with errno, when it fails.
bool renameFile(const std::string& from, const std::string& to);
// The file a path ends at once symbolic links are followed (the path
// itself when it is none), so that a file replaced by a rename is the one
// the link names and the link stays.
std::string linkTarget(const std::string& path);

// Makes the folder the working directory. False when it does not exist, is
// not a folder or cannot be entered; `reason` then holds the system's
// words for it.
bool changeDirectory(const std::string& path, std::string& reason);

// A fault seam for tests: while one lives, every File::writeAt fails as
// on a full disk, writing nothing. (platform/faults.h arms finer faults.)
class WriteFailure {
public:
    WriteFailure();
    ~WriteFailure();
    WriteFailure(const WriteFailure&) = delete;
    WriteFailure& operator=(const WriteFailure&) = delete;
};

} // namespace platform
