#pragma once

#include "platform/TLPlatformServices.h"

class IAlerts;
class IFileDialogs;
class IURLOpener;
class IUserDefaults;
class TLQtImageCatalogue;
class TLRatingPrompter;
class TLRecentDocuments;
class TLVersionTracker;
class UITLWindowServer;

// What the application and its windows work with, none owned: the
// program passes the real services, tests their fakes.
struct TLShellServices {
    TLPlatformServices canvas;
    const TLQtImageCatalogue* images = nullptr;
    IUserDefaults* defaults = nullptr;
    TLRecentDocuments* recents = nullptr;
    IAlerts* alerts = nullptr;
    IFileDialogs* fileDialogs = nullptr;
    IURLOpener* urlOpener = nullptr;
    TLVersionTracker* versionTracker = nullptr;
    TLRatingPrompter* ratingPrompter = nullptr;
    UITLWindowServer* windows = nullptr;
};
