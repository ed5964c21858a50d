#pragma once

// The real Qt services a test window's canvas runs on, and the document
// path it saves to when it is done.

#include <cstdio>
#include <string>

#include "platform/TLNotificationCenter.h"
#include "platform/TLPlatformServices.h"
#include "platform/TLSystemClock.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtScheduler.h"
#include "platform/qt/TLQtTextMeasurer.h"

struct TestWindowServices {
    TestWindowServices()
    {
        services.textMeasurer = &measurer;
        services.images = &images;
        services.notifications = &notifications;
        services.scheduler = &scheduler;
        services.clock = &clock;
    }
    TestWindowServices(const TestWindowServices&) = delete;
    TestWindowServices& operator=(const TestWindowServices&) = delete;

    TLSystemClock clock;
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLQtScheduler scheduler;
    TLPlatformServices services;
};

// The output path from the command line; empty, after telling how to call
// the window, when it is missing.
inline std::string testWindowOutput(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.tvd\n", argv[0]);
        return {};
    }
    return argv[1];
}
