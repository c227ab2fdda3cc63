/*
 * Carries the arguments of a second start over a local socket to the app that already runs. Both
 * sides reach the same name through socketName(), so they must be given the same data path. The
 * protocol is one exchange per connection: the client sends a JSON array on one line, the server
 * emits activated, answers "ok" and closes. The server side runs from the event loop, while
 * handOver() blocks its caller.
 */
#include "app/InstanceChannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QThread>
#include <unistd.h>

namespace sorimo {

QString InstanceChannel::socketName(const std::filesystem::path& data) {
    const QString path = QFileInfo(QString::fromStdString(data.string())).absoluteFilePath();
    const QString key = QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    // The user's runtime folder is private to them; the temporary folder is
    // shared, so the name there also carries the user.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The name adds 31 characters with its slash, so a 59-character ASCII folder gives 90, within
    // the 108 bytes Linux allows for a socket path.
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable() && runtime.size() < 60)
        return QDir(runtime).filePath("sorimo-" + key + ".socket");
    return QString("sorimo-%1-%2").arg(::getuid()).arg(key);
}

InstanceChannel::InstanceChannel(const std::filesystem::path& data, QObject* parent) : QObject(parent) {
    const QString name = socketName(data);
    QLocalServer::removeServer(name);  // a crashed app's socket file; we hold the instance lock
    // The access option takes effect only when set before listen().
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name)) {
        // Without it a second start cannot hand over; it says so and exits.
        qWarning("Sorimo: cannot listen for other starts on %s: %s", qPrintable(name), qPrintable(server_.errorString()));
        return;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // A line may arrive in pieces; what has come stays buffered until a later
                // readyRead completes it.
                if (!socket->canReadLine()) return;
                const QByteArray line = socket->readLine(1 << 16);
                QStringList arguments;
                // Input that is not a JSON array gives an empty list, and activated is still
                // emitted.
                for (const QJsonValue& v : QJsonDocument::fromJson(line).array()) arguments << v.toString();
                emit activated(arguments);
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
            });
        }
    });
}

bool InstanceChannel::handOver(const std::filesystem::path& data, const QStringList& arguments, int timeoutMs) {
    const QString name = socketName(data);
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        // One attempt gets at most a second, so a long timeout still leaves room for retries.
        if (socket.waitForConnected(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000)))) {
            socket.write(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + "\n");
            socket.flush();
            while (!socket.canReadLine() && socket.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
            }
            if (socket.canReadLine() && socket.readLine().startsWith("ok")) return true;
        }
        // A refused connection fails at once; the pause keeps the loop from spinning while the
        // first app starts.
        QThread::msleep(100);
    }
    return false;
}

}  // namespace sorimo
