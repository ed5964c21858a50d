/*
 * Checks the scheduler and the image catalogue that sit on Qt. The scheduler tests queue work on
 * behalf of a TLLifetime owner and then turn the event loop with spin(), without which no task
 * would run. The image tests save plain coloured PNG files in a temporary folder, look them up by
 * name and draw them through a surface, reading single pixels to see which picture landed where.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include "QtTestSupport.h"
#include "platform/qt/TLQtImageCatalogue.h"
#include "platform/qt/TLQtScheduler.h"
#include "platform/qt/TLQtSurface.h"

namespace {

class QtServices : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureGuiApplication(); }

    // Turns the event loop for at least the given time. It goes by the real clock, so the delays
    // in the tests need room around them; the short sleep keeps the loop from using a full core.
    static void spin(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }
};

TEST_F(QtServices, SchedulerRunsDueWorkOnlyForLiveOwners)
{
    TLQtScheduler scheduler;
    std::vector<int> ran;
    TLLifetime kept;
    auto gone = std::make_unique<TLLifetime>();
    // Queued first but due last: the order of running follows the due time, not the order of the
    // calls.
    scheduler.after(0.05, kept, [&] { ran.push_back(2); });
    scheduler.onMainQueue(kept, [&] { ran.push_back(1); });
    scheduler.after(0.01, *gone, [&] { ran.push_back(-1); });
    const auto cancelled = scheduler.after(0.01, kept, [&] { ran.push_back(-2); });
    scheduler.cancel(cancelled);
    // The owner goes while its task is still waiting, so that task has to be dropped when its time
    // comes.
    gone.reset();
    // Even onMainQueue() only queues: nothing has run before the event loop turns.
    EXPECT_TRUE(ran.empty());
    // Ends well before the 50 ms task is due, so only the queued one may have run.
    spin(20);
    EXPECT_EQ(ran, std::vector<int>{1});
    spin(150);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // The cancelled task and the one whose owner is gone must not linger as pending entries.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(QtServices, NothingRunsAfterTheSchedulerIsGone)
{
    int ran = 0;
    // The owner and the counter outlive the scheduler, so only the scheduler's own end can stop
    // the tasks.
    TLLifetime kept;
    {
        TLQtScheduler scheduler;
        scheduler.after(0.01, kept, [&] { ++ran; });
        scheduler.onMainQueue(kept, [&] { ++ran; });
    }
    spin(50);
    EXPECT_EQ(ran, 0);
}

TEST_F(QtServices, ATaskMayEndItsScheduler)
{
    auto scheduler = std::make_unique<TLQtScheduler>();
    TLLifetime kept;
    int ran = 0;
    // The task destroys the scheduler that is running it, so the scheduler may not touch its own
    // members once the task returns.
    scheduler->onMainQueue(kept, [&] {
        ++ran;
        scheduler.reset();
    });
    spin(30);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(scheduler, nullptr);
}

TEST_F(QtServices, ImagesByNameWithSizesAndDrawnScaled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage red(16, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath("floating_plus.png")));

    TLQtImageCatalogue images({dir.path()});
    const auto plus = images.imageNamed("floating_plus");
    ASSERT_TRUE(plus.has_value());
    EXPECT_EQ(plus->size, TLSize(16, 8));
    EXPECT_FALSE(images.imageNamed("missing").has_value());
    // This path leads back to the file that was just saved, so the miss shows that the name is
    // refused, not that the file is absent.
    EXPECT_FALSE(images.imageNamed("../" + QDir(dir.path()).dirName().toStdString() + "/floating_plus").has_value());
    EXPECT_FALSE(images.imageNamed("").has_value());

    QImage canvas = whiteImage(60, 60);
    {
        QPainter painter(&canvas);
        TLQtSurface surface(painter, &images);
        // The 16 by 8 picture is stretched to fill the square, pixels 10 to 41 each way, without
        // keeping its proportions.
        surface.drawImage(*plus, {10, 10, 32, 32});
        // A name that is not found draws nothing; otherwise this rectangle would cover the whole
        // canvas.
        surface.drawImage({"missing", {16, 16}}, {0, 0, 60, 60});
    }
    EXPECT_EQ(canvas.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(41, 41), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(44, 44), QColor(Qt::white));
}

TEST_F(QtServices, HiDPIDevicesGetTheTwiceSizedPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage red(16, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath("pin.png")));
    // The colour tells which file was used: red for the plain one, blue for the one of twice the
    // size.
    QImage blue(32, 16, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(dir.filePath("pin@2x.png")));
    ASSERT_TRUE(blue.save(dir.filePath("sharp@2x.png")));

    TLQtImageCatalogue images({dir.path()});
    EXPECT_EQ(images.image("pin", 1.0).pixelColor(0, 0), QColor(Qt::red));
    const QImage sharp = images.image("pin", 2.0);
    EXPECT_EQ(sharp.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(16, 8));
    // Only a 2x picture: it serves both, at its size in points.
    EXPECT_EQ(images.imageNamed("sharp")->size, TLSize(16, 8));
    EXPECT_FALSE(images.image("sharp", 1.0).isNull());
    EXPECT_EQ(images.imageNamed("pin")->size, TLSize(16, 8));

    // A painter on a 2x device draws the 2x pixels one for one.
    QImage canvas = whiteImage(80, 80);
    // The canvas is now 40 by 40 points, and the 16 by 8 point picture covers pixels 0 to 31
    // across and 0 to 15 down. Pixel (31, 15) is thus its last corner and (33, 17) lies just
    // outside.
    canvas.setDevicePixelRatio(2.0);
    {
        QPainter painter(&canvas);
        TLQtSurface surface(painter, &images);
        surface.drawImage(*images.imageNamed("pin"), {0, 0, 16, 8});
    }
    EXPECT_EQ(canvas.pixelColor(31, 15), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(33, 17), QColor(Qt::white));
}

}  // namespace
