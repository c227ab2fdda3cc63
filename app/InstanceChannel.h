#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <filesystem>

namespace sorimo {

// The one app window per data file. The app that holds the instance lock
// listens on a local socket named for its data file; a later start sends it
// its arguments and exits, and the first brings its window to the front.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    // Listens. Only the holder of the instance lock makes one: it alone may
    // remove a socket file a crashed app left behind.
    explicit InstanceChannel(const std::filesystem::path& data, QObject* parent = nullptr);
    bool listening() const { return server_.isListening(); }

    // Hands `arguments` to the app running on `data`, trying to reach it for
    // up to `timeoutMs` (it may be starting); true once it has answered.
    static bool handOver(const std::filesystem::path& data, const QStringList& arguments, int timeoutMs);
    static QString socketName(const std::filesystem::path& data);

signals:
    // Another start asked for the window, with its arguments.
    void activated(const QStringList& arguments);

private:
    QLocalServer server_;
};

}  // namespace sorimo
