#include "data/newstable.h"

#include "data/newstext.h"
#include "engine/error.h"
#include "platform/file.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

std::string_view bytesOf(const auto& field)
{
    return {field.bytes().data(), field.bytes().size()};
}

// Far more than a news text holds; what lies beyond is cut off anyway.
constexpr std::size_t workFileReadLimit = 1 << 20;

// The whole file (up to the limit); false when it cannot be opened or
// read. Read to its end rather than to its size, which says nothing for
// what is not a plain file.
bool readWhole(const std::string& path, std::string& out)
{
    platform::File file = platform::File::open(path, platform::File::Access::ReadOnly);
    if (!file.isOpen())
        return false;
    out.clear();
    char chunk[4096];
    while (out.size() < workFileReadLimit) {
        const int64_t got = file.readAt(static_cast<int64_t>(out.size()), chunk, sizeof chunk);
        // Something that opens but cannot be read (a directory) holds no
        // text: taken for the text, it would replace the item's with nothing.
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        out.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
}

} // namespace

NewsTable::NewsTable()
{
    if (open() && allocateBuffer())
        readFirst();
}

// True when the construction goes on to the record buffer, which the DOS
// program also asked for after a table that was created but failed to open
// again; the engine then refuses the buffer.
bool NewsTable::open()
{
    const TableOpening opening = openTable(tableName);
    if (opening == TableOpening::Opened)
        return true;
    if (opening == TableOpening::InUse) {
        showTableError(tablesInUseText);
        return false;
    }
    if (opening == TableOpening::CannotOpen) {
        showTableError("Cannot open news database");
        return false;
    }
    // A damaged table is mended, never created over (which would fail on
    // the files that are there).
    if (opening != TableOpening::Missing) {
        showTableError("File corrupted -- run [R]epair");
        return false;
    }
    if (isam_create(tableName, static_cast<int16_t>(NewsItemRecord::size), newsKeyDescription.data()) < 0) {
        showTableError("Creating News Text File");
        return false;
    }
    openTable(tableName);
    return true;
}

int NewsTable::recorded(int result)
{
    lastResult_ = static_cast<int16_t>(result);
    return result;
}

int NewsTable::readFirst()
{
    return recorded(step(isam_first));
}

int NewsTable::readNext()
{
    return recorded(step(isam_next));
}

int NewsTable::readPrev()
{
    return recorded(step(isam_prev));
}

int NewsTable::readAt(int32_t recordNumber)
{
    return recorded(read([recordNumber](IsamTable* t, char* r) { return isam_read_at(t, recordNumber, r); }));
}

int NewsTable::findNearest()
{
    return recorded(read(isam_find_nearest));
}

int NewsTable::findAtMost()
{
    return read([](IsamTable* t, char* r) { return isam_find(t, r, kIsamLessOrEqual); });
}

int NewsTable::saveCurrent()
{
    return recorded(exchange(saveMode == 1 ? isam_add : isam_update));
}

int NewsTable::deleteCurrent()
{
    return recorded(exchange([](IsamTable* t, char*) { return isam_delete(t); }));
}

bool NewsTable::atEnd() const
{
    return status() == kIsamAtLast;
}

bool NewsTable::atBeginning() const
{
    return status() == kIsamAtFirst;
}

void NewsTable::clearTitleAndText()
{
    record.title.setPadded("");
    record.newsText.setPadded("");
}

void NewsTable::loadForm()
{
    formBlock.setTitle(record.title.str());
    formBlock.setRetainDays(record.retainDays);
    formBlock.setText(memoFromStored(bytesOf(record.newsText)));
}

void NewsTable::storeForm()
{
    clearTitleAndText();
    record.title.set(formBlock.title());
    record.retainDays = formBlock.retainDays();
    storeText(storedFromMemo(formBlock.textArea()));
}

namespace {

// Bytes of a stored text beyond a field of `room` bytes; the LF that ends
// its last line is no loss (cutsText).
std::size_t excessOver(const std::string& text, std::size_t room)
{
    if (!cutsText(text, room))
        return 0;
    return text.size() - room - (text.back() == '\n' ? 1 : 0);
}

} // namespace

std::size_t NewsTable::formTextExcess() const
{
    return excessOver(storedFromMemo(formBlock.textArea()), decltype(record.newsText)::width);
}

std::size_t NewsTable::workFileExcess() const
{
    std::string file;
    if (!readWhole(workFileName, file))
        return 0;
    return excessOver(storedFromWorkFile(file), decltype(record.newsText)::width);
}

bool NewsTable::writeWorkFile()
{
    editorBlock.setTitle(record.title.str());
    editorBlock.setRetainDays(record.retainDays);
    const std::string text = workFileFromStored(bytesOf(record.newsText));
    platform::File file = platform::File::create(workFileName);
    const bool written = file.isOpen() && file.writeAt(0, text.data(), text.size()) == static_cast<int64_t>(text.size());
    const int error = errno;
    if (written && file.close() == 0)
        return true;
    // A cut text must not reach the editor, which would store it cut.
    file.close();
    platform::removeFile(workFileName);
    const std::string message = std::string("Error writing ") + workFileName + ": " + std::strerror(written ? errno : error);
    showTableError(message.c_str());
    return false;
}

void NewsTable::readWorkFile()
{
    editorFailed_ = true;
    clearTitleAndText();
    record.title.set(editorBlock.title());
    record.retainDays = editorBlock.retainDays();
    std::string file;
    if (!readWhole(workFileName, file)) {
        showTableError("Error opening editor output");
        return;
    }
    editorFailed_ = false;
    storeText(storedFromWorkFile(file));
}

void NewsTable::storeText(const std::string& text)
{
    record.newsText.setPadded(text);
    if (cutsText(text, decltype(record.newsText)::width))
        showTableError("News text too long -- the end was cut off");
}
