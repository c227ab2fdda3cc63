#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <qqmlintegration.h>

namespace sorimo {

// What happens to the data file before the first screen: a damaged file is
// offered its newest good backup (or a fresh start; the damaged file is kept
// aside), a new dictionary build is moved in with the learning state carried
// over. The work runs off the GUI thread; `phase` says what to show:
// "checking", "upgrading" (a progress indicator), "upgraded" (what was
// carried and what was dropped, until the user goes on), "damaged" (the choice),
// "ready" (the app's screens). The day's backup is taken after "ready", on the
// write queue.
class StartupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the app")
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString backupText READ backupText NOTIFY changed)
    Q_PROPERTY(bool hasBackup READ hasBackup NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // In "upgraded": the update failed and the app goes on with the file as it was.
    Q_PROPERTY(bool updateFailed READ updateFailed NOTIFY changed)

public:
    StartupModel(std::filesystem::path data, std::filesystem::path shipped, QObject* parent = nullptr);
    // Starts the checks; `ready()` follows (at once, or after the user's choice).
    void start();

    QString phase() const { return phase_; }
    QString message() const { return message_; }
    QString backupText() const { return backupText_; }
    bool hasBackup() const { return !backupFile_.empty(); }
    bool busy() const { return busy_; }
    bool updateFailed() const { return updateFailed_; }
    // What the last upgrade did, for the log and the tests.
    QString upgradeSummary() const { return upgradeSummary_; }

    Q_INVOKABLE void restoreBackup();
    Q_INVOKABLE void startFresh();
    // After "upgraded" (what the update carried over, on show): on to the app.
    Q_INVOKABLE void proceed();

signals:
    void changed();
    void ready();

private:
    void upgrade();
    void setPhase(const QString& phase);

    std::filesystem::path data_, shipped_, backupFile_;
    QString phase_ = "checking";
    QString message_, backupText_, upgradeSummary_;
    bool busy_ = false;
    bool updateFailed_ = false;
};

}  // namespace sorimo
