#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <qqmlintegration.h>

#include "storage/FileLock.h"

namespace sorimo {

// What happens to the data file before the first screen. First the writer
// lock beside it: while another process (a command-line task) holds it, the
// start waits and says who. Then a damaged file is offered its newest good
// backup (or a fresh start; the damaged file is kept aside), a missing file
// with earlier progress beside it is offered the same (never a silent fresh
// start), and a new dictionary build is moved in with the learning state
// carried over. The work runs off the GUI thread, one step at a time;
// `phase` says what to show: "checking", "waiting" (the file is in use),
// "failed" (the data folder cannot be used at all), "upgrading", "upgraded"
// (what was carried and what was dropped, until the user goes on), "damaged"
// or "missing" (the choice), "ready" (the app's screens). The day's backup is
// taken after "ready", on the write queue.
class StartupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app")
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString freshText READ freshText NOTIFY changed)
    Q_PROPERTY(QString backupText READ backupText NOTIFY changed)
    Q_PROPERTY(bool hasBackup READ hasBackup NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // In "upgraded": the update failed and the app goes on with the file as it was.
    Q_PROPERTY(bool updateFailed READ updateFailed NOTIFY changed)

public:
    // `lock`: the writer lock if the caller already holds it.
    StartupModel(std::filesystem::path data, std::filesystem::path shipped,
                 std::shared_ptr<DataFileLock> lock = nullptr, QObject* parent = nullptr);
    // Starts the checks; `ready()` follows (at once, or after the user's choice).
    void start();

    QString phase() const { return phase_; }
    QString message() const { return message_; }
    // The window's heading for the phase on show.
    QString title() const;
    // The fresh-start button: what it keeps.
    QString freshText() const;
    QString backupText() const { return backupText_; }
    bool hasBackup() const { return !backupFile_.empty(); }
    bool busy() const { return busy_; }
    bool updateFailed() const { return updateFailed_; }
    // What the last upgrade did, for the log and the tests.
    QString upgradeSummary() const { return upgradeSummary_; }
    // The writer lock once it is held: the app keeps it for its whole life.
    std::shared_ptr<DataFileLock> lock() const { return lock_; }

    Q_INVOKABLE void restoreBackup();
    Q_INVOKABLE void startFresh();
    // After "upgraded" (what the update carried over, on show): on to the app.
    Q_INVOKABLE void proceed();

    // The words for an update's step, shown while it runs.
    static QString stepText(const QString& step);
    void showStep(const QString& step);

signals:
    void changed();
    void ready();

private:
    void tryLock();
    void check();
    void upgrade();
    void install(const std::filesystem::path& source, const QString& failure);
    void setPhase(const QString& phase);

    std::filesystem::path data_, shipped_, backupFile_;
    std::shared_ptr<DataFileLock> lock_;
    QTimer lockPoll_;
    QString phase_ = "checking";
    QString message_, backupText_, upgradeSummary_;
    bool started_ = false;
    bool busy_ = false;
    bool updateFailed_ = false;
};

}  // namespace sorimo
