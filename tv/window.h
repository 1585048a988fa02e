#pragma once
// TWindow: a framed group that can be moved, resized, zoomed and closed,
// drawn in one of three palettes (blue, cyan, gray).
#include "tv/group.h"

class TFrame;
class TScrollBar;

constexpr uchar wfMove = 0x01;
constexpr uchar wfGrow = 0x02;
constexpr uchar wfClose = 0x04;
constexpr uchar wfZoom = 0x08;

constexpr short wnNoNumber = 0;

constexpr short wpBlueWindow = 0;
constexpr short wpCyanWindow = 1;
constexpr short wpGrayWindow = 2;

// Scroll bar options for standardScrollBar.
constexpr ushort sbHorizontal = 0x000;
constexpr ushort sbVertical = 0x001;
constexpr ushort sbHandleKeyboard = 0x002;

// The smallest a window can be made.
extern TPoint minWinSize;

// Gives the window the frame it is built with: derived classes pass
// their own maker to use another frame (or none).
class TWindowInit {
public:
    TWindowInit();
    explicit TWindowInit(TFrame* (*cFrame)(TRect));

protected:
    TFrame* (*createFrame)(TRect);
};

class TWindow : public TGroup, public virtual TWindowInit {
public:
    TWindow(const TRect& bounds, const char* aTitle, short aNumber);
    ~TWindow() override;

    virtual void close();
    TPalette& getPalette() const override;
    virtual const char* getTitle(short maxSize);
    void handleEvent(TEvent& event) override;
    static TFrame* initFrame(TRect r);
    void setState(ushort aState, Boolean enable) override;
    void sizeLimits(TPoint& min, TPoint& max) override;
    TScrollBar* standardScrollBar(ushort aOptions);
    virtual void zoom();
    void shutDown() override;

    uchar flags = wfMove | wfGrow | wfClose | wfZoom;
    TRect zoomRect;
    short number;
    short palette = wpBlueWindow;
    TFrame* frame = nullptr;
    const char* title;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TWindow(StreamableInit);
    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;
};
