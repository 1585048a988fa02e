/*
 * Gives each engine test a clean start and small byte helpers. The fixture resets the engine's
 * process-wide buffer and order defaults and its error globals. The free functions read, patch and
 * encode raw file bytes, so tests can check on-disk layouts directly.
 */
#include "enginetest.h"

#include "engine/btreev33.h"
#include "engine/error.h"
#include "engine/flen3.h"
#include "support/littleendian.h"

#include <fstream>

EngineTest::EngineTest()
{
    // Resets the defaults and clears the error globals, so a code left by an earlier test cannot
    // satisfy a later eng_errno check.
    rf_set_buffers(nullptr, 1, 5);
    bt_set_order(7);
    eng_errno = 0;
    eng_errline = 0;
    eng_errfunc = 0;
    eng_errfile = "";
}

EngineTest::~EngineTest()
{
    // Puts the defaults back once more, so a test that changed them does not leave that change
    // behind.
    rf_set_buffers(nullptr, 1, 5);
    bt_set_order(7);
}

std::string fileSlice(const std::string& path, size_t offset, size_t length)
{
    const std::string all = readFileBytes(path);
    // An offset at or past the end gives an empty string rather than letting substr throw; substr
    // already shortens a length that runs past the end.
    if (offset >= all.size())
        return {};
    return all.substr(offset, length);
}

int32_t fileLong(const std::string& path, size_t offset)
{
    const std::string b = fileSlice(path, offset, 4);
    // A short read gives -1, which looks the same as a stored -1.
    return b.size() == 4 ? getLe32s(b.data()) : -1;
}

int16_t fileShort(const std::string& path, size_t offset)
{
    const std::string b = fileSlice(path, offset, 2);
    return b.size() == 2 ? getLe16s(b.data()) : -1;
}

void patchFile(const std::string& path, size_t offset, const std::string& bytes)
{
    // Opened for both input and output so the existing bytes are kept and only the patched range
    // changes.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string le16(int16_t v)
{
    std::string s(2, '\0');
    putLe16(s.data(), v);
    return s;
}

std::string le32(int32_t v)
{
    std::string s(4, '\0');
    putLe32(s.data(), v);
    return s;
}
