/*
 * Tests that one running program receives the paths of later launches over a local socket in a
 * runtime folder. The first test starts the real binary as a second process; the others use
 * listeners within this process and a raw socket. The listener works through the Qt event loop of
 * this thread, so waiting is done by processing events.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include "shell/TLSingleInstance.h"
#include "ShellTestSupport.h"

namespace {

// Keeps the event loop running while it waits, since a blocking wait would also stop the listener.
// It reports no timeout, so callers check the condition again afterwards.
void waitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(SingleInstance, ASecondLaunchHandsItsPathsToTheRunningProgramAndEnds)
{
    ensureApplication();
    QTemporaryDir runtime;
    QTemporaryDir work;
    TLSingleInstance first(runtime.path());
    QStringList received;
    int requests = 0;
    ASSERT_TRUE(first.listen([&](const QStringList& paths) {
        received = paths;
        ++requests;
    }));

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The same folder the first instance listens in, which is how the new process finds it.
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("XDG_CONFIG_HOME", work.filePath("config"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    // Relative to its own folder: the receiver must get it absolute.
    second.setWorkingDirectory(work.path());
    // One relative path and one file address with a space; both must arrive as plain absolute
    // paths.
    second.start(TAVREL_BINARY, {"Budget.tvd", "file://" + work.filePath("Other plan.tvd")});
    ASSERT_TRUE(second.waitForStarted());
    waitFor([&] { return second.state() == QProcess::NotRunning; });
    ASSERT_EQ(second.state(), QProcess::NotRunning) << "the second launch did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(received, (QStringList{work.filePath("Budget.tvd"), work.filePath("Other plan.tvd")}));
}

TEST(SingleInstance, OnlyOneListensAndAStaleSocketIsTakenOver)
{
    ensureApplication();
    // Both instances end with this inner scope, before the leftover file is created.
    QTemporaryDir runtime;
    {
        TLSingleInstance first(runtime.path());
        ASSERT_TRUE(first.listen({}));
        TLSingleInstance second(runtime.path());
        EXPECT_FALSE(second.listen({}));
    }
    // A file left where the socket was, as after a crash.
    QFile stale(QDir(runtime.path()).filePath("tavrel.instance"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    TLSingleInstance next(runtime.path());
    // A plain file accepts no connection, so forwarding fails, and listening then has to replace
    // the file.
    EXPECT_FALSE(next.forwardToRunningInstance({}, 200));
    EXPECT_TRUE(next.listen({}));
}

TEST(SingleInstance, ARequestThatIsNotAListOfAbsolutePathsOpensNothing)
{
    ensureApplication();
    QTemporaryDir runtime;
    TLSingleInstance first(runtime.path());
    std::vector<QStringList> received;
    ASSERT_TRUE(first.listen([&](const QStringList& paths) { received.push_back(paths); }));
    // The first request is an object and must not reach the handler. In the second the relative
    // path and the number are dropped and only the absolute path remains, so two requests lead to
    // one call.
    for (const QByteArray& request : {QByteArray("{\"a\":1}\n"), QByteArray("[\"relative.tvd\", 7, \"/abs.tvd\"]\n")}) {
        QLocalSocket socket;
        socket.connectToServer(first.serverPath());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(request);
        socket.flush();
        // Ends when the listener either closes the connection or sends back a line.
        waitFor([&] { return socket.state() != QLocalSocket::ConnectedState || socket.canReadLine(); }, 1000);
    }
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], QStringList{"/abs.tvd"});
}

} // namespace
