#pragma once
// Where the batch jobs show their status while they run: the application
// shows it in its "Information" window, a run without a screen nowhere.
// A job shows one text on line 4 when it starts and closes the window with
// line -1 on every way out.
#include <cstdint>
#include <string>

class StatusSink {
public:
    virtual ~StatusSink() = default;
    // A line of 0 or more sets that line's text; a negative line closes the
    // window and the text is not used.
    virtual void showInformation(int16_t line, const std::string& text) = 0;
};

// A run without a screen: nothing is shown.
class SilentStatus final : public StatusSink {
public:
    void showInformation(int16_t, const std::string&) override {}
};

// The window of one job: its status text on line 4 from construction,
// closed when the job leaves by any way.
class StatusWindow {
public:
    StatusWindow(StatusSink& sink, const std::string& text) : sink_(sink) { sink_.showInformation(4, text); }
    ~StatusWindow() { sink_.showInformation(-1, " "); }
    StatusWindow(const StatusWindow&) = delete;
    StatusWindow& operator=(const StatusWindow&) = delete;

private:
    StatusSink& sink_;
};
