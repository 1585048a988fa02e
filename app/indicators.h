#pragma once
// The two views the application refreshes while it is idle: the clock at
// the right end of the menu bar and the free-memory figure at the right end
// of the status line. Each compares what it would show with what it shows
// and redraws only on a change, since idle runs between all events.
//
// Both draw in colour 2 of the application palette (normal menu text): the
// views have no palette of their own, so the index maps straight through.
#include "tv/view.h"

#include <cstdint>

// hh:mm:ss and a blank in a 9 by 1 view.
class TClockIndicator : public TView {
public:
    explicit TClockIndicator(const TRect& bounds);

    void draw() override;
    // Reads the clock; redraws when the second changed.
    virtual void update();

protected:
    // Eight characters and a NUL; both start as eight blanks.
    char lastTime[9];
    char curTime[9];
};

// The free bytes (platform/heap.h) right-aligned in 12 columns and a blank,
// in a 13 by 1 view.
//
// The DOS program kept the figures in 32 bits; more than 2 GiB free is
// common now, so they are 64-bit here.
class TMemoryIndicator : public TView {
public:
    explicit TMemoryIndicator(const TRect& bounds);

    void draw() override;
    // Measures; redraws when the figure changed.
    virtual void update();
    // The figure now; also rewrites the text shown.
    virtual int64_t freeHeapBytes();

protected:
    int64_t oldTotal;
    int64_t newTotal;
    char text[16];
};
