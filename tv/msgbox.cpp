#include "tv/msgbox.h"

#include "tv/driver/cp437.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace tv {

namespace {
StderrMessageBoxes stderrBoxes;
MessageBoxPresenter* current = nullptr;
} // namespace

const char* messageBoxTitle(ushort aOptions)
{
    static const char* const titles[] = {"Warning", "Error", "Information", "Confirm"};
    return titles[aOptions & mfKindMask];
}

ushort StderrMessageBoxes::present(const std::string& text, ushort aOptions)
{
    std::string plain = text;
    plain.erase(std::remove(plain.begin(), plain.end(), '\3'), plain.end());
    std::fprintf(stderr, "%s: %s\n", messageBoxTitle(aOptions), cp437ToUtf8(plain).c_str());
    return cmCancel;
}

MessageBoxPresenter* setMessageBoxPresenter(MessageBoxPresenter* presenter)
{
    MessageBoxPresenter* previous = current;
    current = presenter;
    return previous;
}

MessageBoxPresenter& messageBoxPresenter()
{
    return current ? *current : stderrBoxes;
}

ushort MessageBoxRecorder::present(const std::string& text, ushort aOptions)
{
    shown_.push_back({text, aOptions});
    if (answers_.empty())
        return cmCancel;
    const ushort a = answers_.front();
    answers_.pop_front();
    return a;
}

} // namespace tv

ushort messageBox(const std::string& msg, ushort aOptions)
{
    return tv::messageBoxPresenter().present(msg, aOptions);
}

ushort messageBox(const char* msg, ushort aOptions)
{
    return messageBox(std::string(msg ? msg : ""), aOptions);
}

ushort messageBox(ushort aOptions, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::vsnprintf(text.data(), text.size() + 1, fmt, again);
    va_end(again);
    return messageBox(text, aOptions);
}
