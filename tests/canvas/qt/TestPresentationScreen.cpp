// The presentation on a real X server: Xvfb on a free display, the pointer
// and keys driven with xdotool, the screen taken with ImageMagick's import.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPointer>

#include "canvas/TLToolsView.h"
#include "canvas/UITLFullScreenDocumentView.h"
#include "canvas/UITLViewItemsCache.h"
#include "canvas/qt/UITLFullScreenWindow.h"
#include "kernel/TLDocument.h"
#include "kernel/TLItem.h"
#include "kernel/TLProject.h"
#include "platform/TLFixedClock.h"
#include "platform/TLNotificationCenter.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtScheduler.h"
#include "platform/qt/TLQtTextMeasurer.h"

// The single test starts a private Xvfb, points Qt at it, builds a small plan and opens it in the
// full-screen window. Pointer and keys come from xdotool as separate processes, so input takes the
// whole way through the X server. Between the steps waitFor runs the Qt event loop until the view
// shows the expected state, and screenshots taken with import confirm what is on the screen. The
// environment has to be set before the QApplication is made, and the server has to outlive it.
extern char** environ;

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kD0 = 1893456000;  // 2030-01-01
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Owns the Xvfb process for its lifetime. If none could be started, display() is empty, and
// callers have to check that.
class XServer {
public:
    XServer()
    {
        for (int n = 91; n < 200; ++n) {
            // A lock file or a socket means that the number is taken, so the search moves on, from
            // 91 up to 199.
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(lock) || std::filesystem::exists(socket))
                continue;
            const std::string display = ":" + std::to_string(n);
            const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
            // The array only points into display and screen, so both strings must live until the
            // spawn. The screen argument reads 1280x800x24.
            const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
            // If the program cannot be started at all, another display number would not help, so
            // the search ends with m_display empty.
            if (posix_spawnp(&m_pid, "Xvfb", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
                return;
            // The socket appearing is the sign that the server is up; the wait is at most 100
            // times 50 ms, about 5 seconds.
            for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (std::filesystem::exists(socket)) {
                m_display = display;
                return;
            }
            // Ends a server that never opened its socket, so that the next number can be tried
            // with m_pid free again.
            stop();
        }
    }
    ~XServer() { stop(); }

    const std::string& display() const { return m_display; }

private:
    void stop()
    {
        // Makes a second call do nothing. Without the check, kill with a pid of 0 would signal the
        // test's own process group.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            // Collects the ended child, so it does not linger as a zombie.
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
    }

    pid_t m_pid = 0;
    std::string m_display;
};

// Runs the event loop between checks, since the window can only react while events are processed.
// The condition is tested once more after the deadline.
bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

void pause(int ms)
{
    // The condition never holds, so the full time passes, but with events still being handled,
    // unlike in a plain sleep.
    waitFor([] { return false; }, ms);
}

// Blocks until xdotool ends and handles no Qt events meanwhile; the window reacts in the next
// waitFor or pause. The display comes from the DISPLAY variable set by the test.
int xdo(const std::string& args)
{
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str());
}

TEST(PresentationScreen, ShownFullScreenZoomedWithTheMouseAndLeftWithEscape)
{
    // Declared first and so destroyed last, after the application has closed its connection to the
    // server.
    XServer server;
    if (server.display().empty())
        GTEST_SKIP() << "no X server";
    if (std::system("command -v xdotool >/dev/null && command -v import >/dev/null") != 0)
        GTEST_SKIP() << "xdotool or import missing";
    // Read by Qt when the application is created and inherited by each xdotool call.
    setenv("DISPLAY", server.display().c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "tavrel-presentation-screen";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    TLFixedClock clock{kD0 + 10 * kDay};
    TLQtTextMeasurer measurer;
    TLQtImageCatalogue images;
    TLNotificationCenter notifications;
    TLQtScheduler scheduler;
    TLDocument document;
    document.setStartDate(kD0);
    document.setFinishDate(kD0 + 89 * kDay);
    // start and finish are days counted from kD0, so Design's item runs from day 1 to day 20 of
    // the 90-day document.
    const struct {
        const char* title;
        TLColor color;
        int start, finish;
        const char* item;
    } rows[] = {
        {"Design", TLColor(0.85f, 0.25f, 0.2f, 1.0f), 1, 20, "Sketches"},
        {"Build", TLColor(0.2f, 0.6f, 0.3f, 1.0f), 22, 55, "Prototype"},
        {"Launch", TLColor(0.2f, 0.4f, 0.85f, 1.0f), 58, 85, "Campaign"},
    };
    for (const auto& r : rows) {
        auto* project = new TLProject(&document);
        document.addChild(project);
        project->setTitle(r.title);
        project->setColor(r.color);
        auto* item = new TLItem(project);
        item->setTitle(r.item);
        item->setStartDate(kD0 + r.start * kDay);
        item->setFinishDate(kD0 + r.finish * kDay);
        project->addChild(item);
    }
    // One day: too narrow for its title at the fit zoom, so a footnote.
    auto* review = new TLItem(document.getProjects()[1]);
    review->setTitle("Review");
    review->setStartDate(kD0 + 60 * kDay);
    review->setFinishDate(kD0 + 60 * kDay);
    document.getProjects()[1]->addChild(review);

    QWidget parent;
    parent.setWindowTitle("Plan");
    parent.resize(900, 600);
    parent.show();
    TLPlatformServices services;
    services.textMeasurer = &measurer;
    services.images = &images;
    services.notifications = &notifications;
    services.scheduler = &scheduler;
    services.clock = &clock;
    // Counts how often the leave callback runs; exactly one call is expected after Escape.
    int left = 0;
    // A QPointer turns null once the window is deleted, which the last check waits for.
    QPointer<UITLFullScreenWindow> window =
        UITLFullScreenWindow::enterFullScreen(services, &images, &document, &parent, [&left] { ++left; });
    // Full screen is reached only when the window has the server's width, which may be some events
    // after it becomes visible.
    ASSERT_TRUE(waitFor([&] { return window->isVisible() && window->width() == kWidth; }));
    UITLFullScreenDocumentView* view = window->documentView();
    ASSERT_TRUE(waitFor([&] { return view->zoom() > 1.0; })) << "fitted to the screen";
    const double fit = view->zoom();
    ASSERT_TRUE(waitFor([&] { return !view->_itemsCache().footnotes().empty(); }));

    // Its picture at the fit, the footnotes strip at the bottom.
    pause(300);
    const auto fitted = std::filesystem::current_path() / "presentation-fit.png";
    ASSERT_EQ(std::system(("import -display " + server.display() + " -window root '" + fitted.string() + "'").c_str()), 0);

    // A move brings the panel; it fades in over a second.
    xdo("mousemove 300 300");
    xdo("mousemove 320 310");
    ASSERT_TRUE(waitFor([&] { return view->toolsPanel() != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return view->toolsPanel() && view->toolsPanel()->opacity() == 1.0; }, 3000));

    // A click zooms in around the pointer.
    xdo("mousemove 700 200 click 1");
    ASSERT_TRUE(waitFor([&] { return view->zoom() < fit; }));
    // The value falls when zooming in: half the fitted value shows the plan twice as large.
    EXPECT_NEAR(view->zoom(), fit / 2, 1e-3);
    xdo("mousemove 720 210");
    pause(300);

    const auto shot = std::filesystem::current_path() / "presentation-screen.png";
    ASSERT_EQ(std::system(("import -display " + server.display() + " -window root '" + shot.string() + "'").c_str()), 0);
    QImage screen(QString::fromStdString(shot.string()));
    // Checked first, since the pixel positions below assume a picture of 1280 by 800.
    ASSERT_EQ(screen.size(), QSize(kWidth, kHeight));
    // The pill of the panel, white, at the bottom centre above the
    // footnotes strip; the canvas above.
    const TLRect panel = view->toolsPanel()->frame();
    EXPECT_EQ(panel.y, kHeight - 53 - 60);
    // With these constants the panel starts at y 687, and the pixel read is (628, 699), 12 left of
    // the centre and 12 below the panel's top.
    EXPECT_EQ(screen.pixelColor(kWidth / 2 - 12, kHeight - 53 - 60 + 12), QColor(Qt::white));
    int red = 0;
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2) {
            const QColor c = screen.pixelColor(x, y);
            // Adds 1 for each matching pixel. Design's colour is about (217, 64, 51) and passes;
            // the red of Build and Launch is only about 51. Every second pixel is read in both
            // directions, 256000 in all.
            red += c.red() > 190 && c.green() < 90 && c.blue() < 80;
        }
    EXPECT_GT(red, 200) << "the Design row";

    // Escape leaves presentation mode.
    xdo("key Escape");
    ASSERT_TRUE(waitFor([&] { return left == 1; })) << "Esc did not arrive";
    // Deletion may come later than the callback, so events are processed until the pointer is
    // null.
    EXPECT_TRUE(waitFor([&] { return window.isNull(); }));
}

}  // namespace
