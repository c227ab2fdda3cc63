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
// `phase` says what to show: Checking, Waiting (the file is in use), Failed
// (the data folder cannot be used at all), Upgrading, Upgraded (what was
// carried and what was dropped, until the user goes on), Damaged or Missing
// (the choice), Ready (the app's screens). What the window shows of each is
// decided here: the window binds to the answers.
class StartupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app")
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // The message with what a choice without a backup means.
    Q_PROPERTY(QString shownMessage READ shownMessage NOTIFY changed)
    // Damaged or missing: the user chooses the way out.
    Q_PROPERTY(bool choosing READ choosing NOTIFY changed)
    // Something runs that the user waits for.
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool canQuit READ canQuit NOTIFY changed)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
    Q_PROPERTY(QString freshText READ freshText NOTIFY changed)
    Q_PROPERTY(QString backupText READ backupText NOTIFY changed)
    Q_PROPERTY(bool hasBackup READ hasBackup NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // In Upgraded: the update failed and the app goes on with the file as it was.
    Q_PROPERTY(bool updateFailed READ updateFailed NOTIFY changed)

public:
    enum Phase { Checking, Waiting, Failed, Upgrading, Upgraded, Damaged, Missing, Ready };
    Q_ENUM(Phase)

    // `lock`: the writer lock if the caller already holds it.
    StartupModel(std::filesystem::path data, std::filesystem::path shipped,
                 std::shared_ptr<DataFileLock> lock = nullptr, QObject* parent = nullptr);
    // Starts the checks; `ready()` follows (at once, or after the user's choice).
    void start();

    Phase phase() const { return phase_; }
    // The phase's name, for logs and test failures.
    static QString phaseName(Phase phase);
    QString message() const { return message_; }
    QString shownMessage() const;
    bool choosing() const { return phase_ == Damaged || phase_ == Missing; }
    bool working() const { return phase_ == Upgrading || phase_ == Waiting || busy_; }
    bool canQuit() const { return choosing() || phase_ == Waiting || phase_ == Failed; }
    bool canContinue() const { return phase_ == Upgraded; }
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
    // After Upgraded (what the update carried over, on show): on to the app.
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
    void setPhase(Phase phase);

    std::filesystem::path data_, shipped_, backupFile_;
    std::shared_ptr<DataFileLock> lock_;
    QTimer lockPoll_;
    Phase phase_ = Checking;
    QString message_, backupText_, upgradeSummary_;
    bool started_ = false;
    bool busy_ = false;
    bool updateFailed_ = false;
};

}  // namespace sorimo
