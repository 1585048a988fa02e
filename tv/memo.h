#pragma once
// TMemo: an editor that is a dialog control. Tab is left to the dialog
// (it moves the focus); everything else is the editor's.
//
// Its data record, dataSize() = 2 + bufSize bytes:
//   offset 0  uint16 little-endian  length of the text
//   offset 2  bufSize bytes         the text, lines ended by CR LF; the
//                                   bytes after the text are zero
// setData takes at most bufSize bytes whatever the length says.
#include "tv/editor.h"

class TMemo : public TEditor {
public:
    TMemo(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar, TIndicator* aIndicator,
          ushort aBufSize);

    ushort dataSize() override;
    void getData(void* rec) override;
    void setData(void* rec) override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TMemo(StreamableInit);
    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;
};
