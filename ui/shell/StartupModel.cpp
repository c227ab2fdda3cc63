#include "ui/shell/StartupModel.h"

#include <QLocale>
#include <cstdio>
#include <ctime>

#include "storage/UserData.h"
#include "tasks/Background.h"

namespace fs = std::filesystem;

namespace sorimo {

namespace {

struct Check {
    std::string damage;
    bool upgrade = false;
    std::optional<BackupInfo> backup;
};

}  // namespace

StartupModel::StartupModel(fs::path data, fs::path shipped, QObject* parent)
    : QObject(parent), data_(std::move(data)), shipped_(std::move(shipped)) {}

void StartupModel::setPhase(const QString& phase) {
    phase_ = phase;
    emit changed();
    if (phase == "ready") emit ready();
}

void StartupModel::start() {
    busy_ = true;
    runInBackground(
        readPool(), this,
        [data = data_, shipped = shipped_] {
            Check c;
            if (!fs::exists(data)) return c;  // the first start copies the shipped file
            c.damage = checkDataFile(data);
            if (!c.damage.empty()) c.backup = newestGoodBackup(backupsFolder(data));
            else c.upgrade = upgradeNeeded(data, shipped);
            return c;
        },
        [](StartupModel& self, Outcome<Check> outcome) {
            self.busy_ = false;
            if (!outcome.value) {
                // The check itself failed (a folder that cannot be read): start, and let the open say why.
                self.setPhase("ready");
                return;
            }
            if (!outcome.value->damage.empty()) {
                self.message_ = QString::fromStdString(outcome.value->damage);
                if (outcome.value->backup) {
                    const BackupInfo& b = *outcome.value->backup;
                    self.backupFile_ = b.file;
                    self.backupText_ = QString("Restore the backup of %1 (%2)")
                                           .arg(QString::fromStdString(b.date),
                                                b.answers == 1 ? QString("1 answer")
                                                               : QLocale().toString(qlonglong(b.answers)) + " answers");
                }
                self.setPhase("damaged");
                return;
            }
            if (outcome.value->upgrade) self.upgrade();
            else self.setPhase("ready");
        });
}

void StartupModel::upgrade() {
    busy_ = true;
    setPhase("upgrading");
    runInBackground(
        readPool(), this,
        [data = data_, shipped = shipped_] { return upgradeIfNeeded(data, shipped); },
        [](StartupModel& self, Outcome<std::optional<UpgradeReport>> outcome) {
            self.busy_ = false;
            if (!outcome.value) {
                // The file is as it was; the app starts on it and the next start tries again.
                self.updateFailed_ = true;
                self.upgradeSummary_ = "Your progress is safe and unchanged; the update is tried again at the next "
                                       "start. (" + outcome.error + ")";
            } else if (*outcome.value) {
                const UpgradeReport& r = **outcome.value;
                QLocale locale;
                auto counted = [&](std::int64_t n, const char* one, const char* many) {
                    return locale.toString(qlonglong(n)) + " " + (n == 1 ? one : many);
                };
                self.upgradeSummary_ = QString("Your progress was carried over: %1, %2, %3.")
                                           .arg(counted(r.carried.answers, "answer", "answers"),
                                                counted(r.carried.scores, "score", "scores"),
                                                counted(r.carried.sessions, "session", "sessions"));
                if (r.carried.flagsDropped > 0)
                    self.upgradeSummary_ +=
                        r.carried.flagsDropped == 1
                            ? QString(" An item you had chosen is no longer in the dictionary; its answers stay in "
                                      "your history.")
                            : QString(" %1 items you had chosen are no longer in the dictionary; their answers stay in "
                                      "your history.")
                                  .arg(locale.toString(qlonglong(r.carried.flagsDropped)));
                self.upgradeSummary_ += QString("\n(Build %1 to %2.)")
                                            .arg(QString::fromStdString(r.fromBuild), QString::fromStdString(r.toBuild));
            }
            if (self.upgradeSummary_.isEmpty()) {
                self.setPhase("ready");
                return;
            }
            std::fprintf(stderr, "%s\n", qPrintable(self.upgradeSummary_));
            // Said once, on the start window, until the user goes on.
            self.message_ = self.upgradeSummary_;
            self.setPhase("upgraded");
        });
}

void StartupModel::restoreBackup() {
    if (busy_ || phase_ != "damaged" || backupFile_.empty()) return;
    busy_ = true;
    emit changed();
    runInBackground(
        readPool(), this,
        [data = data_, backup = backupFile_] {
            setAside(data, std::time(nullptr));
            installBackup(backup, data);
            return true;
        },
        [](StartupModel& self, Outcome<bool> outcome) {
            self.busy_ = false;
            if (!outcome.value) {
                self.message_ = "The backup could not be put in place: " + outcome.error;
                emit self.changed();
                return;
            }
            self.upgrade();  // the backup may come from an older build
        });
}

void StartupModel::proceed() {
    if (phase_ == "upgraded") setPhase("ready");
}

void StartupModel::startFresh() {
    if (busy_ || phase_ != "damaged") return;
    busy_ = true;
    emit changed();
    runInBackground(
        readPool(), this, [data = data_] { return setAside(data, std::time(nullptr)); },
        [](StartupModel& self, Outcome<fs::path> outcome) {
            self.busy_ = false;
            if (!outcome.value) {
                self.message_ = "The damaged file could not be moved aside: " + outcome.error;
                emit self.changed();
                return;
            }
            self.setPhase("ready");
        });
}

}  // namespace sorimo
