// The editing canvas as a user meets it: a real X server, a window of its
// own and a real pointer moved with xdotool: a bar dragged a day on, a
// double click on a line at the right edge that adds an item whose title is
// typed in place without the canvas scrolling,
// and a right click whose menu deletes a bar. Screenshots of the canvas and
// of the open menu are left in the build folder.

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Serialization/TLSerializeContext.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"

#include "XServerTestSupport.h"

namespace {

using namespace xtest;

TEST(GesturesUnderX, DragDoubleClickAndTheItemMenuWithARealPointer)
{
    if (!onPath("Xvfb") || !onPath("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool";
    XServer x;
    ASSERT_FALSE(x.display().empty());
    const Env display{{"DISPLAY", x.display()}};

    const auto path = std::filesystem::temp_directory_path() / ("tavrel-gestures-" + std::to_string(getpid()) + ".tvd");
    std::filesystem::remove(path);
    const auto runtime = std::filesystem::temp_directory_path() / ("tavrel-gestures-runtime-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    Env windowEnv{{"DISPLAY", x.display()},
                  {"QT_QPA_PLATFORM", "xcb"},
                  {"LC_ALL", "en_US.UTF-8"},
                  {"XDG_RUNTIME_DIR", runtime.string()}};
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        windowEnv.emplace_back("ASAN_OPTIONS", std::string(asan) + ":strict_string_checks=0");
    Child window({TAVREL_GESTURE_WINDOW, path.string()}, windowEnv);
    ASSERT_TRUE(window.waitForOutput("ready", std::chrono::milliseconds(15000))) << window.output();
    int sx = 0, sy = 0, fx = 0, fy = 0;
    // The latest places the window printed.
    const auto readPlaces = [&] {
        std::istringstream lines(window.output());
        std::string word, name;
        int px = 0, py = 0;
        while (lines >> word) {
            if (word != "bar" || !(lines >> name >> px >> py))
                continue;
            (name == "Sketches" ? sx : fx) = px;
            (name == "Sketches" ? sy : fy) = py;
        }
    };
    readPlaces();
    ASSERT_GT(sx, 0);
    ASSERT_GT(fx, 0);
    const std::string id = windowId(display, "^Tavrel gestures$");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(run({"xdotool", "windowfocus", "--sync", id}, display), 0);
    pause(200);
    const auto move = [&](int px, int py) { EXPECT_EQ(run({"xdotool", "mousemove", std::to_string(px), std::to_string(py)}, display), 0); };

    // A day on, in small steps with the button held; it stays on its line,
    // so the rows keep the places the window printed.
    move(sx, sy);
    pause(150);
    EXPECT_EQ(run({"xdotool", "mousedown", "1"}, display), 0);
    for (int step = 1; step <= 5; ++step) {
        move(sx + 30 * step, sy);
        pause(30);
    }
    EXPECT_EQ(run({"xdotool", "mouseup", "1"}, display), 0);
    pause(200);

    // A double click on the empty part of Build's line, and a title typed.
    move(fx + 450, fy);
    pause(150);
    EXPECT_EQ(run({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"}, display), 0);
    pause(300);
    EXPECT_EQ(run({"xdotool", "type", "--delay", "30", "Pour"}, display), 0);
    EXPECT_EQ(run({"xdotool", "key", "Return"}, display), 0);
    pause(300);
    run({"import", "-window", "root", std::string(TAVREL_SCREENSHOT_DIR) + "/gestures-canvas.png"}, display);

    // The new bar stands at the window's right edge: its title field keeps
    // to what is shown, so the canvas does not scroll sideways.
    const int fxBefore = fx;
    EXPECT_EQ(run({"xdotool", "key", "F11"}, display), 0);
    ASSERT_TRUE(window.waitForOutput("printed 2", std::chrono::milliseconds(5000))) << window.output();
    readPlaces();
    EXPECT_EQ(fx, fxBefore) << "the canvas scrolled";

    // The item menu of Frame: its last entry deletes it.
    move(fx, fy);
    pause(150);
    EXPECT_EQ(run({"xdotool", "click", "3"}, display), 0);
    pause(400);
    run({"import", "-window", "root", std::string(TAVREL_SCREENSHOT_DIR) + "/gestures-menu.png"}, display);
    EXPECT_EQ(run({"xdotool", "key", "--delay", "60", "Down", "Down", "Down", "Down", "Down", "Return"}, display), 0);
    pause(300);

    EXPECT_EQ(run({"xdotool", "key", "F12"}, display), 0);
    const int exitCode = window.wait(std::chrono::milliseconds(15000));
    window.waitForOutput("\x01", std::chrono::milliseconds(0));
    ASSERT_EQ(exitCode, 0) << window.output();

    TLDocument document;
    ASSERT_TRUE(TLSerializeContext().loadFromFile(path.string(), &document));
    ASSERT_EQ(document.getProjects().size(), 2u);
    const auto titled = [](TLProject* project, const std::string& title) -> TLItem* {
        for (TLItem* item : project->getItems())
            if (item->getTitle() == title)
                return item;
        return nullptr;
    };
    constexpr int64_t kDay = 86400;
    const int64_t start = document.getStartDate();
    TLItem* sketches = titled(document.getProjects()[0], "Sketches");
    ASSERT_NE(sketches, nullptr);
    EXPECT_EQ((sketches->getStartDate() - start) / kDay, 1);
    EXPECT_EQ((sketches->getFinishDate() - start) / kDay, 2);
    TLProject* build = document.getProjects()[1];
    EXPECT_EQ(titled(build, "Frame"), nullptr);
    TLItem* pour = titled(build, "Pour");
    ASSERT_NE(pour, nullptr);
    EXPECT_EQ((pour->getStartDate() - start) / kDay, 5);
    std::filesystem::remove(path);
    std::filesystem::remove_all(runtime);
}

}  // namespace
