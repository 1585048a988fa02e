/*
 * Makes the editor a dialog control. Its data record carries the text length and the text bytes,
 * with getData zero-padding the record and setData copying at most bufSize bytes. Tab keys pass
 * through unhandled so the dialog gets them. Streaming writes the text after the editor state and
 * reads it back, dropping bytes beyond bufSize.
 */
#include "tv/memo.h"

#include "tv/keys.h"

#include <algorithm>
#include <cstring>

TMemo::TMemo(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, TIndicator* aIndicator,
             ushort aBufSize)
    : TEditor(bounds, aHScrollBar, aVScrollBar, aIndicator, aBufSize)
{
}

ushort TMemo::dataSize()
{
    return static_cast<ushort>(bufSize + 2);
}

void TMemo::getData(void* rec)
{
    auto* r = static_cast<uchar*>(rec);
    // The length is stored low byte first. Example: bufLen 300 gives bytes 0x2C and 0x01.
    r[0] = static_cast<uchar>(bufLen & 0xFF);
    r[1] = static_cast<uchar>(bufLen >> 8);
    std::memcpy(r + 2, buffer.data(), bufLen);
    // The rest of the record is zeroed so all dataSize bytes are defined.
    std::memset(r + 2 + bufLen, 0, static_cast<size_t>(bufSize - bufLen));
}

void TMemo::setData(void* rec)
{
    const auto* r = static_cast<const uchar*>(rec);
    // Example: a stored length of 5000 with bufSize 4096 copies 4096 bytes.
    const ushort length = std::min(static_cast<ushort>(r[0] | (r[1] << 8)), bufSize);
    std::memcpy(buffer.data(), r + 2, length);
    setBufLen(length);
}

TPalette& TMemo::getPalette() const
{
    static TPalette palette("\x1A\x1B", 2);
    return palette;
}

void TMemo::handleEvent(TEvent& event)
{
    // Returning without clearing the event leaves Tab for the dialog.
    if (event.what == evKeyDown && event.keyDown.keyCode == kbTab)
        return;
    TEditor::handleEvent(event);
}

// ---- streaming ----

const char* const TMemo::name = "TMemo";

TStreamable* TMemo::build()
{
    return new TMemo(streamableInit);
}

TMemo::TMemo(StreamableInit) : TEditor(streamableInit) {}

TStreamableClass RMemo(TMemo::name, TMemo::build);

// The text goes with the memo, as its data record would.
void TMemo::write(opstream& os)
{
    TEditor::write(os);
    os << bufLen;
    os.writeBytes(buffer.data(), bufLen);
}

void* TMemo::read(ipstream& is)
{
    TEditor::read(is);
    const ushort length = is.readWord();
    std::vector<char> text(length);
    // The whole stored text is read even when it exceeds the buffer, so that the stream is
    // positioned after it for whatever follows.
    is.readBytes(text.data(), length);
    const ushort kept = std::min(length, bufSize);
    std::copy_n(text.begin(), kept, buffer.begin());
    setBufLen(kept);
    return this;
}
