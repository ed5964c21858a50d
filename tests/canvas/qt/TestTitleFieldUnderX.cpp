// The title field as a user meets it: a real X server, a window of its own,
// and keys typed with xdotool, composed ones through the compose input
// method.

#include <chrono>
#include <cstdlib>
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

TEST(TitleFieldUnderX, TypedAndComposedTitleIsCommittedWithReturn)
{
    if (!onPath("Xvfb") || !onPath("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool";
    XServer x;
    ASSERT_FALSE(x.display().empty());
    const Env display{{"DISPLAY", x.display()}};

    const auto path = std::filesystem::temp_directory_path() /
                      ("tavrel-title-field-" + std::to_string(getpid()) + ".tvd");
    std::filesystem::remove(path);
    const auto runtime = std::filesystem::temp_directory_path() / ("tavrel-runtime-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    Env windowEnv{{"DISPLAY", x.display()},
                  {"QT_QPA_PLATFORM", "xcb"},
                  {"QT_IM_MODULE", "compose"},
                  {"LC_ALL", "en_US.UTF-8"},
                  {"XDG_RUNTIME_DIR", runtime.string()}};
    // The X keyboard library hands counted, unterminated names to strndup,
    // which the sanitizer's strict string checks take for an overflow.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        windowEnv.emplace_back("ASAN_OPTIONS", std::string(asan) + ":strict_string_checks=0");
    Child window({TAVREL_TITLE_FIELD_WINDOW, path.string()}, windowEnv);
    ASSERT_TRUE(window.waitForOutput("ready", std::chrono::milliseconds(15000))) << window.output();

    const std::string id = windowId(display, "^Tavrel title field$");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(run({"xdotool", "windowfocus", "--sync", id}, display), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // The whole old title is selected: typing replaces it. The accents are
    // dead keys that the compose input method joins with the next letter.
    const std::vector<std::vector<std::string>> keys{
        {"xdotool", "type", "--delay", "30", "Plan "},
        {"xdotool", "key", "--delay", "60", "dead_acute", "e"},
        {"xdotool", "type", "--delay", "30", "t"},
        {"xdotool", "key", "--delay", "60", "dead_acute", "e"},
        {"xdotool", "type", "--delay", "60", " \u6771\u4EAC"},
    };
    for (const auto& command : keys)
        EXPECT_EQ(run(command, display), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(run({"xdotool", "key", "Return"}, display), 0);

    const int exitCode = window.wait(std::chrono::milliseconds(15000));
    window.waitForOutput("\x01", std::chrono::milliseconds(0));
    ASSERT_EQ(exitCode, 0) << window.output();
    TLDocument document;
    ASSERT_TRUE(TLSerializeContext().loadFromFile(path.string(), &document));
    ASSERT_EQ(document.getProjects().size(), 1u);
    EXPECT_EQ(document.getProjects().front()->getItems().front()->getTitle(), "Plan \u00E9t\u00E9 \u6771\u4EAC");
    std::filesystem::remove(path);
    std::filesystem::remove_all(runtime);
}

}  // namespace
