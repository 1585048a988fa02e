#pragma once
// The "Conference" dialog behind File -> Conferences: one conference at a
// time, stepped through in number order with Next and Prev; Save stores the
// conference shown, Add offers an empty form for a new number, Drop deletes
// the conference shown. It keeps its own ConferenceTable open while it
// lives.
//
// Form data, 155 bytes, the controls' data in tab order:
//   offset width
//        0     5 number text       the number line, "%4d" for a stored one
//        5    30 confName
//       35    30 hostName
//       65    65 newsPath
//      130     2 layout            radio value 0..3 for '1'..'4'
//      132     9 asciiName
//      141     9 ansiName
//      150     5 nextSeq text      "%4d", display only
//
// Two modes: a stored conference (isNew 0, the number line takes no focus)
// and a new one (isNew 1, the number line editable). Whatever the sysop
// typed stays on the form until a save has really stored it.
#include "data/conferencetable.h"
#include "forms/field.h"
#include "tv/dialog.h"

#include <array>
#include <memory>

class TInputLine;
class TRadioButtons;

constexpr ushort cmConfSave = 130;
constexpr ushort cmConfNext = 131;
constexpr ushort cmConfPrev = 132;
constexpr ushort cmConfAdd = 133;
constexpr ushort cmConfDrop = 134;

// The news path: a text field whose check asks for a directory that can be
// entered. Paths keep their case: the file systems here tell case apart.
class TPathField : public TField {
public:
    using TField::TField;

    // cmCancel and the display check (0) pass at once; every other command
    // wants the text, trailing blanks removed, to name an enterable
    // directory, and says so in an error box when it does not.
    Boolean valid(ushort command) override;
};

class TConferenceDialog : public TDialog {
public:
    static constexpr std::size_t formSize = 155;
    using FormData = std::array<char, formSize>;

    TConferenceDialog();
    ~TConferenceDialog() override;

    void handleEvent(TEvent& event) override;
    // The display check (0) fails when the table could not be opened (its
    // box has said why), so the dialog is never shown without a table.
    Boolean valid(ushort command) override;

    TInputLine* numberLine = nullptr;
    TField* nameField = nullptr;
    TPathField* pathField = nullptr;
    TRadioButtons* layoutButtons = nullptr;
    FormData formData{};
    FormData shown{};
    std::unique_ptr<ConferenceTable> conferences;

private:
    void showCurrent();
    void showEmpty();
    // true when the form was stored.
    bool save();
    // true when the form may be left: unchanged, saved, or dropped on No.
    bool leaveChanged();
    void step(bool forwards);
    void drop();
    // A stored conference keeps its number: the focus moves to the name
    // first when the number line holds it.
    void setNumberEditable(bool editable);
    void loadControls();
};

// Runs the dialog modally on the desktop and destroys it.
void showConferences();
