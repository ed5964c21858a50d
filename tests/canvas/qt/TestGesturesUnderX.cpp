// The editing canvas as a user meets it: a real X server, a window of its
// own and a real pointer moved with xdotool: a bar dragged a day on, a
// double click on a line that adds an item whose title is typed in place,
// and a right click whose menu deletes a bar. Screenshots of the canvas and
// of the open menu are left in the build folder.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Serialization/TLSerializeContext.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// A process this test started; stopped and reaped when it goes.
class Child {
public:
    Child() = default;
    Child(const std::vector<std::string>& argv, const Env& env, int keepFd = -1)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            const int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, STDIN_FILENO);
            for (int fd = 3; fd < 256; ++fd)
                if (fd != keepFd)
                    close(fd);
            for (const auto& [name, value] : env)
                setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> args;
            for (const auto& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
        close(out[1]);
        m_out = out[0];
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0)
            close(m_out);
    }

    bool started() const { return m_pid > 0; }

    // Reads standard output until the text appears or the time is up.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (m_output.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[256];
            const ssize_t n = read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_output.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    // The exit code, or -1 when it did not end in time.
    int wait(std::chrono::milliseconds timeout)
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    const std::string& output() const { return m_output; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_output;
};

// An X server on a display it picks itself among the free ones.
class XServer {
public:
    XServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_process = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24",
                                     "-nolisten", "tcp"},
            Env{}, fds[1]);
        close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        std::string number;
        while (poll(&p, 1, 10000) > 0) {
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty())
            m_display = ":" + number;
    }

    const std::string& display() const { return m_display; }

private:
    std::unique_ptr<Child> m_process;
    std::string m_display;
};

int run(const std::vector<std::string>& argv, const Env& env, std::string* output = nullptr)
{
    Child child(argv, env);
    if (!child.started())
        return -1;
    child.waitForOutput("\x01", std::chrono::milliseconds(5000));  // reads to the end
    if (output)
        *output = child.output();
    return child.wait(std::chrono::milliseconds(5000));
}

std::string windowId(const Env& display, const std::string& name)
{
    std::string ids;
    for (int i = 0; i < 50 && ids.empty(); ++i) {
        run({"xdotool", "search", "--onlyvisible", "--name", name}, display, &ids);
        if (ids.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ids.substr(0, ids.find('\n'));
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

    // Where Frame is now: the new title field may have scrolled the canvas.
    EXPECT_EQ(run({"xdotool", "key", "F11"}, display), 0);
    ASSERT_TRUE(window.waitForOutput("printed 2", std::chrono::milliseconds(5000))) << window.output();
    readPlaces();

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
