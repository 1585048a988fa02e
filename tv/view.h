#pragma once
// TView: a rectangle of the screen that draws itself from its palette and
// handles the events it is given. Views live in a TGroup, which owns
// them; positions are relative to the owner.
#include "tv/cmdset.h"
#include "tv/drawbuf.h"
#include "tv/event.h"
#include "tv/object.h"
#include "tv/palette.h"
#include "tv/rect.h"
#include "tv/streams.h"
#include "tv/ttypes.h"

#include <functional>
#include <vector>

class TGroup;

// State flags.
constexpr ushort sfVisible = 0x001;
constexpr ushort sfCursorVis = 0x002;
constexpr ushort sfCursorIns = 0x004;
constexpr ushort sfShadow = 0x008;
constexpr ushort sfActive = 0x010;
constexpr ushort sfSelected = 0x020;
constexpr ushort sfFocused = 0x040;
constexpr ushort sfDragging = 0x080;
constexpr ushort sfDisabled = 0x100;
constexpr ushort sfModal = 0x200;
constexpr ushort sfDefault = 0x400;
constexpr ushort sfExposed = 0x800;

// Option flags.
constexpr ushort ofSelectable = 0x001;
constexpr ushort ofTopSelect = 0x002;
constexpr ushort ofFirstClick = 0x004;
constexpr ushort ofFramed = 0x008;
constexpr ushort ofPreProcess = 0x010;
constexpr ushort ofPostProcess = 0x020;
constexpr ushort ofBuffered = 0x040;
constexpr ushort ofTileable = 0x080;
constexpr ushort ofCenterX = 0x100;
constexpr ushort ofCenterY = 0x200;
constexpr ushort ofCentered = 0x300;
constexpr ushort ofValidate = 0x400;

// Grow modes: which edges follow the owner's bottom right corner.
constexpr uchar gfGrowLoX = 0x01;
constexpr uchar gfGrowLoY = 0x02;
constexpr uchar gfGrowHiX = 0x04;
constexpr uchar gfGrowHiY = 0x08;
constexpr uchar gfGrowAll = 0x0F;
constexpr uchar gfGrowRel = 0x10;

// Drag modes.
constexpr uchar dmDragMove = 0x01;
constexpr uchar dmDragGrow = 0x02;
constexpr uchar dmLimitLoX = 0x10;
constexpr uchar dmLimitLoY = 0x20;
constexpr uchar dmLimitHiX = 0x40;
constexpr uchar dmLimitHiY = 0x80;
constexpr uchar dmLimitAll = 0xF0;

constexpr ushort hcNoContext = 0;
constexpr ushort hcDragging = 1;

// The events a group hands to the view under the mouse, and the ones it
// hands to its focused view (with the pre- and post-process phases).
constexpr ushort positionalEvents = evMouse;
constexpr ushort focusedEvents = evKeyboard | evCommand;

// Markers around the focused control on monochrome screens.
extern const char specialChars[];

// Streaming: every view writes and reads its own fields after its base
// class's (write/read), is built empty for reading by its streamable
// constructor, and is registered by name. A pointer to another subview of
// the same owner (a label's link, a list's scroll bar) goes as its index
// in the owner (putPeerViewPtr) and is set once the owner has read all
// its subviews (getPeerViewPtr).
class TView : public TObject, public TStreamable {
public:
    enum phaseType { phFocused, phPreProcess, phPostProcess };
    enum selectMode { normalSelect, enterSelect, leaveSelect };

    explicit TView(const TRect& bounds);
    ~TView() override;

    // Size and place.
    virtual void sizeLimits(TPoint& min, TPoint& max);
    TRect getBounds() const;
    TRect getExtent() const;
    TRect getClipRect() const;
    Boolean mouseInView(TPoint mouse);
    Boolean containsMouse(TEvent& event);
    void locate(TRect& bounds);
    virtual void dragView(TEvent& event, uchar mode, TRect& limits, TPoint minSize, TPoint maxSize);
    virtual void calcBounds(TRect& bounds, TPoint delta);
    virtual void changeBounds(const TRect& bounds);
    void growTo(int x, int y);
    void moveTo(int x, int y);
    void setBounds(const TRect& bounds);

    virtual ushort getHelpCtx();
    virtual Boolean valid(ushort command);

    // Drawing.
    void hide();
    void show();
    virtual void draw();
    void drawView();
    Boolean exposed();
    Boolean focus();
    void hideCursor();
    void drawHide(TView* lastView);
    void drawShow(TView* lastView);
    void drawUnderRect(TRect& r, TView* lastView);
    void drawUnderView(Boolean doShadow, TView* lastView);

    // Data transfer: a dialog's record is its views' data in insertion order.
    virtual ushort dataSize();
    virtual void getData(void* rec);
    virtual void setData(void* rec);

    virtual void awaken();

    // Cursor.
    void blockCursor();
    void normalCursor();
    virtual void resetCursor();
    void setCursor(int x, int y);
    void showCursor();
    void drawCursor();

    // Events.
    void clearEvent(TEvent& event);
    virtual void getEvent(TEvent& event);
    virtual void handleEvent(TEvent& event);
    virtual void putEvent(TEvent& event);
    void keyEvent(TEvent& event);
    Boolean mouseEvent(TEvent& event, ushort mask);

    // Commands (0..255 can be disabled; the set is shared by all views).
    static Boolean commandEnabled(ushort command);
    static void disableCommands(const TCommandSet& commands);
    static void enableCommands(const TCommandSet& commands);
    static void disableCommand(ushort command);
    static void enableCommand(ushort command);
    static void getCommands(TCommandSet& commands);
    static void setCommands(const TCommandSet& commands);
    static void setCmdState(const TCommandSet& commands, Boolean enable);
    // Back to the start: every command enabled but the window commands
    // (cmZoom, cmClose, cmResize, cmNext, cmPrev).
    static void resetCommands();

    virtual void endModal(ushort command);
    virtual ushort execute();

    // Colours: an index into the palette, mapped through the owners' palettes.
    ushort getColor(ushort color);
    virtual TPalette& getPalette() const;
    uchar mapColor(uchar color);

    Boolean getState(ushort aState) const;
    void select();
    virtual void setState(ushort aState, Boolean enable);

    TPoint makeGlobal(TPoint source);
    TPoint makeLocal(TPoint source);

    // The owner's list.
    TView* nextView();
    TView* prevView();
    TView* prev();
    void makeFirst();
    void putInFrontOf(TView* Target);
    TView* TopView();

    // Writing to the screen, clipped by the owners and the views in front.
    void writeBuf(int x, int y, int w, int h, const void* b);
    void writeBuf(int x, int y, int w, int h, const TDrawBuffer& b);
    void writeChar(int x, int y, char c, uchar color, int count);
    void writeLine(int x, int y, int w, int h, const TDrawBuffer& b);
    void writeLine(int x, int y, int w, int h, const void* b);
    void writeStr(int x, int y, const char* str, uchar color);

    void shutDown() override;

    TView* next = nullptr;
    TPoint size;
    ushort options = 0;
    ushort eventMask = evMouseDown | evKeyDown | evCommand;
    ushort state = sfVisible;
    TPoint origin;
    TPoint cursor;
    uchar growMode = 0;
    uchar dragMode = dmLimitLoY;
    ushort helpCtx = hcNoContext;
    TGroup* owner = nullptr;

    static TView* TheTopView;
    static Boolean commandSetChanged;
    static TCommandSet curCommandSet;
    static Boolean showMarkers;
    static uchar errorAttr;
    static TPoint shadowSize;
    static uchar shadowAttr;

    static const char* const name;
    static TStreamable* build();

protected:
    explicit TView(StreamableInit);
    const char* streamableName() const override { return name; }
    void write(opstream& os) override;
    void* read(ipstream& is) override;

    void putPeerViewPtr(opstream& os, TView* p);
    template <class T> void getPeerViewPtr(ipstream& is, T*& p)
    {
        p = nullptr;
        deferPeerView(is.readWord(), [&p](TView* v) { p = dynamic_cast<T*>(v); });
    }

private:
    static void deferPeerView(ushort index, std::function<void(TView*)> set);

    friend class TScreen;
    // Writes one row of cells; with probe set only tells whether any of
    // them would reach the screen.
    bool writeCells(int x, int y, int w, const ushort* cells, bool probe = false);
    void moveGrow(TPoint p, TPoint s, TRect& limits, TPoint minSize, TPoint maxSize, uchar mode);
};

// Peer pointers read while a group reads its subviews: the group keeps one
// of these for the length of its read and resolves it by index at the end.
class TPeerViewFixups {
public:
    TPeerViewFixups();
    ~TPeerViewFixups();
    TPeerViewFixups(const TPeerViewFixups&) = delete;
    TPeerViewFixups& operator=(const TPeerViewFixups&) = delete;

    void resolve(TGroup& group);

private:
    friend class TView;
    struct Fixup {
        ushort index;
        std::function<void(TView*)> set;
    };
    std::vector<Fixup> list_;
    TPeerViewFixups* saved_;
    static TPeerViewFixups* current_;
};

// Texts of any length: a 16-bit length (0xFFFF for a null text) and the
// characters. readText answers a new[] copy or null.
void writeText(opstream& os, const char* s);
char* readText(ipstream& is);

// Sends an event straight to receiver; answers the infoPtr of whoever
// consumed it (clearEvent puts the consumer there), or null.
void* message(TView* receiver, ushort what, ushort command, void* infoPtr);
