#pragma once
// News -> Preview Bulletin (F5): the conference selection titled "Preview",
// where Enter (or a double click) opens the chosen conference's bulletin in
// a window titled with the file's name, rendered as the callers' terminal
// shows it. With ANSI codes Tab switches between the ANSI file and its
// plain twin. The window is modal on top of the list; Esc or its close box
// goes back to the list. Nothing is written.
#include "bulletin/previewsource.h"
#include "forms/newsselection.h"
#include "tv/scroller.h"
#include "tv/window.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* noBulletinText = "No bulletin file yet -- export this conference first";

// The handler of the preview command.
void previewBulletin();
// The window for conference `number`, run modally; nothing when the
// conference is not on file (the table says why).
void previewConference(int16_t number);

// The rendered lines in the caller's own colours, scrolled over the 80
// columns and all the lines; Home and End go to the first and last lines.
// Or, instead of lines, a message in the view's own colour.
class TBulletinView : public TScroller {
public:
    TBulletinView(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);

    void setLines(std::vector<RenderedLine> lines);
    void setMessage(std::string message);

    void draw() override;
    void handleEvent(TEvent& event) override;

private:
    std::vector<RenderedLine> lines_;
    std::string message_;
};

class TPreviewWindow : public TWindow {
public:
    TPreviewWindow(const TRect& bounds, PreviewSource source);

    void handleEvent(TEvent& event) override;
    // Reads file `index` of the source afresh and shows it from the top,
    // titled with its name.
    void showFile(std::size_t index);

private:
    PreviewSource source_;
    std::size_t shown_ = 0;
    TBulletinView* view_;
};

// The conference selection whose Enter, Edit and double click preview the
// focused conference; its other buttons act as in the news manager.
class TPreviewSelection : public TConferenceSelection {
public:
    TPreviewSelection(const char* aTitle, TDataCollection* aCollection);

    void handleEvent(TEvent& event) override;

private:
    // The focused entry's conference, read through the dialog's data
    // record (the list's); false for an empty list.
    bool focusedConference(int16_t& number);

    TDataCollection* conferences_;
};
