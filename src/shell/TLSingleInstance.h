#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running program per user: the first launch listens on a local
// socket in the user's runtime folder; later launches hand their paths to
// it and end.
class TLSingleInstance {
public:
    using Handler = std::function<void(const QStringList& paths)>;

    // The socket's path; `runtimeDir` empty for the user's runtime folder.
    explicit TLSingleInstance(QString runtimeDir = {});
    ~TLSingleInstance();

    QString serverPath() const { return m_path; }
    // Hands the paths (made absolute here, since the receiver runs in
    // another folder) to a running instance; false when none answered.
    bool forwardToRunningInstance(const QStringList& paths, int timeoutMs = 3000) const;
    // Starts listening; false when another instance already does.
    bool listen(Handler handler);

    // Plain paths, and file URLs as desktops may pass them, made absolute.
    static QStringList absolutePaths(const QStringList& arguments);

private:
    void readFrom(QLocalSocket* socket);

    QString m_path;
    std::unique_ptr<QLocalServer> m_server;
    Handler m_handler;
};
