#pragma once

class IClock;
class IImageCatalogue;
class IScheduler;
class ITextMeasurer;
class TLNotificationCenter;

// The platform services a canvas or window works with, none owned. The
// program fills it with the Qt implementations, tests with fakes.
struct TLPlatformServices {
    const ITextMeasurer* textMeasurer = nullptr;
    const IImageCatalogue* images = nullptr;
    TLNotificationCenter* notifications = nullptr;
    IScheduler* scheduler = nullptr;
    const IClock* clock = nullptr;
};
