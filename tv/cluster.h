#pragma once
// Clusters: a column-wise list of items with a mark each.
// TRadioButtons: one item chosen; its data is the chosen index.
// TCheckBoxes: any items checked; its data is the bit set (item i is bit i).
// Both transfer their data as a 16-bit word. The items come as a TSItem
// chain, which the cluster takes over and frees.
#include "tv/collection.h"
#include "tv/view.h"

class TSItem {
public:
    TSItem(const char* aValue, TSItem* aNext);
    ~TSItem();
    TSItem(const TSItem&) = delete;
    TSItem& operator=(const TSItem&) = delete;

    const char* value;
    TSItem* next;
};

class TCluster : public TView {
public:
    TCluster(const TRect& bounds, TSItem* aStrings);
    ~TCluster() override;

    ushort dataSize() override;
    void drawBox(const char* icon, char marker);
    void getData(void* rec) override;
    ushort getHelpCtx() override;
    TPalette& getPalette() const override;
    void handleEvent(TEvent& event) override;
    virtual Boolean mark(int item);
    virtual void press(int item);
    virtual void movedTo(int item);
    void setData(void* rec) override;
    void setState(ushort aState, Boolean enable) override;
    // Whether item can be chosen: bit i of enableMask for item i; items
    // from 16 on always can.
    Boolean buttonState(int item);
    void setButtonState(ushort aMask, Boolean enable);

    ushort value = 0;
    int sel = 0;
    ushort enableMask = 0xFFFF;
    TStringCollection* strings;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TCluster(StreamableInit);
    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;

private:
    int column(int item);
    int findSel(TPoint p);
    int row(int item);
    void moveSel(int i, int s);
};

class TRadioButtons : public TCluster {
public:
    using TCluster::TCluster;

    void draw() override;
    Boolean mark(int item) override;
    void movedTo(int item) override;
    void press(int item) override;
    void setData(void* rec) override;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TRadioButtons(StreamableInit);
    const char* streamableName() const override { return name; }
};

class TCheckBoxes : public TCluster {
public:
    using TCluster::TCluster;

    void draw() override;
    Boolean mark(int item) override;
    void press(int item) override;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TCheckBoxes(StreamableInit);
    const char* streamableName() const override { return name; }
};
