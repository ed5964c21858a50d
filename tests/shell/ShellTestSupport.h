/*
 * Gives the shell tests a working AppDelegate over fake services, a temporary folder for each test
 * and a small document on disk. Shell owns the services and hands their addresses to the delegate
 * through TLShellServices; a test calls the delegate, moves deferred work along with advance and
 * then reads the fakes to see what happened. TempFolder and writeDocument supply the real files
 * that opening needs. Dates still come from the system clock; only scheduled work waits for the
 * test.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>

#include "Serialization/TLSerializeContext.h"
#include "kernel/TLDateUtils.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "platform/TLManualScheduler.h"
#include "platform/TLNotificationCenter.h"
#include "platform/TLRecentDocuments.h"
#include "platform/TLSystemClock.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/testing/TLFakeAlerts.h"
#include "platform/testing/TLFakeFileDialogs.h"
#include "platform/testing/TLFakeTextMeasurer.h"
#include "platform/testing/TLFakeURLOpener.h"
#include "platform/testing/TLMemoryUserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/UITLWindowServer.h"

// QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
// static. The first caller creates the one instance a process may have, and it is left alive for
// the tests that follow.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tavrel-shell-tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

constexpr std::int64_t kDay = 86400;

// A delegate over fakes: time moves only when the test advances it.
struct Shell {
    // The order of these members matters: recents is built on defaults, and the delegate, which
    // holds pointers to the others, comes last.
    TLMemoryUserDefaults defaults;
    TLRecentDocuments recents{defaults};
    TLFakeAlerts alerts;
    TLFakeFileDialogs fileDialogs;
    TLFakeURLOpener urlOpener;
    TLFakeTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLManualScheduler scheduler;
    UITLWindowServer windows;
    std::unique_ptr<AppDelegate> delegate;

    Shell()
    {
        // The members above are built before this body runs, so a member whose constructor needs a
        // QApplication could not simply be added to them.
        ensureApplication();
        TLShellServices services;
        services.canvas.textMeasurer = &measurer;
        services.canvas.images = &images;
        services.canvas.notifications = &notifications;
        services.canvas.scheduler = &scheduler;
        services.canvas.clock = &TLSystemClock::shared();
        services.images = &images;
        services.defaults = &defaults;
        services.recents = &recents;
        services.alerts = &alerts;
        services.fileDialogs = &fileDialogs;
        services.urlOpener = &urlOpener;
        services.windows = &windows;
        delegate = std::make_unique<AppDelegate>(services);
    }

    ~Shell()
    {
        // The delegate goes first, and events its teardown posted are then handled while the fakes
        // it pointed to still exist.
        delegate.reset();
        QApplication::processEvents();
    }

    void advance(double seconds)
    {
        // Callbacks that fall due run first; the Qt events they post are then handled before the
        // test looks at the result.
        scheduler.advance(seconds);
        QApplication::processEvents();
    }

    std::size_t windowCount() const { return windows.windows().size(); }
};

// A folder of the test's own, removed afterwards.
struct TempFolder {
    std::filesystem::path path;
    TempFolder()
    {
        // There is a current test only while one runs, so a TempFolder cannot be made outside a
        // test. The process id keeps test programs running side by side apart.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path()
            / ("tavrel-shell-" + std::string(info->test_suite_name()) + "-" + info->name() + "-"
               + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        // A test may have taken all permissions from locked.tvd, so they are given back before the
        // folder goes. The error code overloads keep the destructor from throwing when that file
        // does not exist.
        std::filesystem::permissions(path / "locked.tvd", std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// A saved document of one project with one item from `start` for `days` days.
inline std::string writeDocument(const std::string& path, std::int64_t start, int days = 2)
{
    TLDocument document;
    document.setStartDate(start);
    document.setFinishDate(start + 40 * kDay);
    auto* project = new TLProject(&document);
    document.addChild(project);
    project->setTitle("Plan");
    auto* item = new TLItem(project);
    item->setStartDate(start + kDay);
    // With days = 2 the item runs from start + 1 day to start + 3 days, well inside the document's
    // 40 days.
    item->setFinishDate(start + (1 + days) * kDay);
    item->setTitle("Task");
    project->addChild(item);
    TLSerializeContext context;
    // ASSERT_TRUE needs a function that returns void, so a failed save is only recorded here. The
    // path is returned so that the call can stand inside another one.
    EXPECT_TRUE(context.saveToFile(path, &document, nullptr, true));
    return path;
}
