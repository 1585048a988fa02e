#pragma once
// A program on a small headless screen for the framework's tests.
#include "tv/driver/headless.h"
#include "tv/program.h"

#include <memory>

template <class App = TApplication>
class HeadlessApp {
public:
    explicit HeadlessApp(int width = 40, int height = 12) : screen(width, height), guard_(&screen), app(std::make_unique<App>()) {}

    tv::HeadlessDriver screen;

private:
    tv::DriverOverride guard_;

public:
    std::unique_ptr<App> app;
};
