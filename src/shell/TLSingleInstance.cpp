/*
 * Passes file paths from one launch to another over a local socket, as a JSON array on one line
 * that is answered by "ok". The sending side writes the request and waits for the answer; the
 * receiving side accepts connections, and readFrom parses each request and calls the handler. Both
 * sides meet at the path built in the constructor, so they must be given the same runtime folder.
 */
#include "shell/TLSingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A request is one line of JSON; anything longer is not ours.
constexpr qint64 kMaxRequest = 1 << 20;

} // namespace

TLSingleInstance::TLSingleInstance(QString runtimeDir)
{
    if (runtimeDir.isEmpty())
        runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtimeDir.isEmpty())
        runtimeDir = QDir::tempPath();
    m_path = QDir(runtimeDir).filePath(QStringLiteral("tavrel.instance"));
}

TLSingleInstance::~TLSingleInstance() = default;

QStringList TLSingleInstance::absolutePaths(const QStringList& arguments)
{
    QStringList paths;
    for (const QString& argument : arguments) {
        if (argument.isEmpty())
            continue;
        const QString path = argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)
            ? QUrl(argument).toLocalFile()
            : argument;
        if (!path.isEmpty())
            paths << QFileInfo(path).absoluteFilePath();
    }
    return paths;
}

bool TLSingleInstance::forwardToRunningInstance(const QStringList& paths, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray request = QJsonDocument(QJsonArray::fromStringList(absolutePaths(paths))).toJson(QJsonDocument::Compact);
    request.append('\n');
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The answer tells that the paths were taken, not merely delivered.
    while (!socket.canReadLine()) {
        // Each wait gets the full timeout anew, so the whole call can last longer than timeoutMs.
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

bool TLSingleInstance::listen(Handler handler)
{
    m_handler = std::move(handler);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Listening replaces whatever is at the path, so ask first whether an
    // instance answers there; a file left by a crashed one answers nobody.
    {
        QLocalSocket probe;
        probe.connectToServer(m_path);
        if (probe.waitForConnected(500))
            return false;
    }
    // A leftover socket file would make listen fail, so it is removed once the probe has found
    // nobody behind it.
    QLocalServer::removeServer(m_path);
    if (!m_server->listen(m_path))
        return false;
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { readFrom(socket); });
            // Data may have arrived before readyRead was connected, and no signal would then
            // announce it.
            readFrom(socket);
        }
    });
    return true;
}

void TLSingleInstance::readFrom(QLocalSocket* socket)
{
    // Tested before looking for the line end, so a request that never ends is also cut off, once
    // more than 1,048,576 bytes are waiting.
    if (socket->bytesAvailable() > kMaxRequest) {
        socket->abort();
        return;
    }
    // An incomplete line stays in the socket's buffer until the next readyRead.
    if (!socket->canReadLine())
        return;
    const QJsonDocument document = QJsonDocument::fromJson(socket->readLine());
    if (!document.isArray()) {
        socket->abort();
        return;
    }
    QStringList paths;
    for (const auto& entry : document.array()) {
        if (entry.isString() && QFileInfo(entry.toString()).isAbsolute())
            paths << entry.toString();
    }
    // The answer goes out before the handler runs, so a slow handler does not use up the sender's
    // timeout.
    socket->write("ok\n");
    socket->flush();
    if (m_handler)
        m_handler(paths);
}
