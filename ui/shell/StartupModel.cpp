/*
 * Takes the app from launch to an open progress file, as a chain of phases. start() gets the
 * file's lock, polling while another process holds it; check() then examines the file on the read
 * pool and leads to Ready, Missing, Damaged or an upgrade. Missing and Damaged wait for the user,
 * whose choice installs a copy and goes through upgrade() as well. Upgraded waits for proceed().
 * The heavy work runs in the background and its callbacks alone change the model, with busy_
 * holding off a second choice meanwhile.
 */
#include "ui/shell/StartupModel.h"

#include <QMetaEnum>

#include <QCoreApplication>
#include <QPointer>
#include <cstdio>
#include <ctime>

#include "engine/Backups.h"
#include "engine/MemoryStates.h"
#include "engine/Upgrade.h"
#include "storage/Transaction.h"
#include "storage/Files.h"
#include "tasks/Background.h"
#include "ui/shell/BackupsScreenModel.h"

namespace fs = std::filesystem;

namespace sorimo {

namespace {

// What the background check hands back. At most one of damage, missing and upgrade is set, and
// with none of them the app goes to Ready.
struct Check {
    std::string damage;
    bool missing = false;   // no data file, but earlier progress beside it
    std::vector<fs::path> aside;
    bool upgrade = false;
    std::optional<BackupInfo> backup;
};

QString backupButtonText(const BackupInfo& b) {
    const QString answers = StartupModel::tr("%Ln answer(s)", nullptr, int(b.answers));
    // How old the progress inside is, when the copy's name says otherwise.
    if (b.newestAnswer > 0) {
        // Puts the answer's time in the form of the backup's day so the two compare as text. A
        // copy of 2024-05-10 whose latest answer is from 2024-05-08 shows that date too; one
        // answered on its own day does not.
        const std::string content = localTimeStamp(static_cast<std::time_t>(b.newestAnswer), "%Y-%m-%d");
        if (content != b.day)
            return StartupModel::tr("Restore the backup of %1 (%2, latest answer %3)")
                .arg(backupDateText(b), answers, localTimeText(b.newestAnswer));
    }
    return StartupModel::tr("Restore the backup of %1 (%2)").arg(backupDateText(b), answers);
}

}  // namespace

// Only prepares the model; nothing is read until start(). The lock may be null, and then start()
// acquires it.
StartupModel::StartupModel(fs::path data, fs::path shipped, std::shared_ptr<DataFileLock> lock, QObject* parent)
    : QObject(parent), data_(std::move(data)), shipped_(std::move(shipped)), lock_(std::move(lock)) {
    lockPoll_.setInterval(250);
    connect(&lockPoll_, &QTimer::timeout, this, &StartupModel::tryLock);
}

// The last line serves the phases not named above it, Checking and Upgrading among them.
QString StartupModel::title() const {
    if (phase_ == Waiting) return tr("Waiting for your progress file");
    if (phase_ == Failed) return tr("Sorimo cannot start");
    if (phase_ == Damaged) return tr("Your progress file cannot be read");
    if (phase_ == Missing) return tr("Your progress file is missing");
    if (phase_ == Upgraded) return updateFailed_ ? tr("The dictionary could not be updated") : tr("Dictionary updated");
    return tr("Updating the dictionary. Your progress is kept.");
}

QString StartupModel::freshText() const {
    return phase_ == Missing ? tr("Start fresh (your backups are kept)") : tr("Start fresh (the damaged file is kept aside)");
}

QString StartupModel::phaseName(Phase phase) {
    return QString::fromLatin1(QMetaEnum::fromType<Phase>().valueToKey(phase));
}

QString StartupModel::shownMessage() const {
    if (phase_ == Damaged && !hasBackup())
        return message_ + "\n" + tr("No backup was found. Starting fresh keeps the damaged file aside; nothing is deleted.");
    return message_;
}

// The phase is stored before either signal, so a handler reads the new one. It signals even if the
// phase is the same, which tryLock() uses to show a new message while still Waiting. Set message_
// first, as changed() covers it too.
void StartupModel::setPhase(Phase phase) {
    phase_ = phase;
    emit changed();
    if (phase == Ready) emit ready();
}

// Works once; later calls do nothing. A lock passed to the constructor skips the wait.
void StartupModel::start() {
    if (started_) return;
    started_ = true;
    if (lock_) check();
    else tryLock();
}

// Runs at the start and then at each tick of lockPoll_. An exception ends in Failed, a null lock
// means somebody else has the file, and a lock leads on to check().
void StartupModel::tryLock() {
    FileLock::Holder holder;
    try {
        // On a first start the folder may not exist yet, so it is made before the lock is asked
        // for.
        fs::create_directories(data_.parent_path());
        // With no time to wait the call does not hold up the interface thread; the timer does the
        // repeating.
        lock_ = DataFileLock::acquire(data_, "app", std::chrono::milliseconds(0), &holder);
    } catch (const std::exception& e) {
        // Failed is final. Without this a failure after some waiting would be tried and reported
        // again every 250 ms.
        lockPoll_.stop();
        message_ = tr("Sorimo cannot use its data folder %1. %2")
                       .arg(QString::fromStdString(data_.parent_path().string()), QString::fromStdString(describeFailure(e)));
        setPhase(Failed);
        return;
    }
    if (!lock_) {
        // A command-line task has the file: the app opens it once the task is done.
        const QString text = tr("Your progress file is in use by %1. Sorimo opens it as soon as it is free.")
                                 .arg(QString::fromStdString(describeHolder(holder)));
        // The poll comes by four times a second, so the window is told only when the holder's text
        // is new.
        if (phase_ != Waiting || message_ != text) {
            message_ = text;
            setPhase(Waiting);
        }
        if (!lockPoll_.isActive()) lockPoll_.start();
        return;
    }
    // Must stop before check(), or the next tick would ask for the lock again and start a second
    // check.
    lockPoll_.stop();
    message_.clear();
    if (phase_ != Checking) setPhase(Checking);
    check();
}

// The task keeps its own share of the lock, so the file stays locked until the task is done, even
// if the model lets go of it.
void StartupModel::check() {
    busy_ = true;
    runInBackground(
        readPool(), this,
        [lock = lock_, shipped = shipped_] {
            Check c;
            const fs::path& data = lock->dataFile();
            if (!fs::exists(data)) {
                // A first start, unless progress was here before: then the
                // user chooses, and nothing starts fresh behind their back.
                c.aside = filesSetAside(data);
                c.backup = newestGoodBackup(backupsFolder(data));
                c.missing = !c.aside.empty() || c.backup.has_value();
                return c;
            }
            // A look at the header and schema at every start; the whole file
            // only when the day's backup found it damaged.
            const bool suspect = fs::exists(fullCheckNote(data));
            c.damage = suspect ? checkDataFile(data) : lookAtDataFile(data);
            // The note goes only after a full check found nothing. If it cannot be removed, the
            // error is ignored and the next start just does the full check again.
            if (suspect && c.damage.empty()) {
                std::error_code ec;
                fs::remove(fullCheckNote(data), ec);
            }
            // Backups are searched only for a damaged file, and the upgrade is considered only for
            // a sound one.
            if (!c.damage.empty()) c.backup = newestGoodBackup(backupsFolder(data));
            else c.upgrade = upgradeNeeded(*lock, shipped);
            if (c.damage.empty() && !c.upgrade) {
                // A file from before the memory model: its memory, once, from its log.
                SQLiteDatabase db(data.string());
                if (memoryStatesMissing(db)) {
                    // The rebuilt states are committed together, after the whole log has been
                    // worked through.
                    Transaction t(db);
                    rebuildMemoryStates(db);
                    t.commit();
                }
            }
            return c;
        },
        [](StartupModel& self, Outcome<Check> outcome) {
            self.busy_ = false;
            if (!outcome.value) {
                // The check itself failed (a folder that cannot be read): start, and let the open say why.
                self.setPhase(Ready);
                return;
            }
            const Check& c = *outcome.value;
            // Stored before any phase is set, so the window finds the button's text when Missing
            // or Damaged is signalled. restoreBackup() needs the file from here.
            if (c.backup) {
                self.backupFile_ = c.backup->file;
                self.backupText_ = backupButtonText(*c.backup);
            }
            if (c.missing) {
                self.message_ = tr("There is no progress file at %1, but earlier progress is here:")
                                    .arg(QString::fromStdString(self.data_.string()));
                if (c.backup)
                    self.message_ += "\n" + tr("backups in %1").arg(QString::fromStdString(backupsFolder(self.data_).string()));
                for (const fs::path& p : c.aside)
                    self.message_ += "\n" + tr("a file set aside: %1").arg(QString::fromStdString(p.filename().string()));
                self.setPhase(Missing);
                return;
            }
            if (!c.damage.empty()) {
                self.message_ = QString::fromStdString(c.damage);
                self.setPhase(Damaged);
                return;
            }
            if (c.upgrade) self.upgrade();
            else self.setPhase(Ready);
        });
}

// Reached from check() and after install(). The message is emptied so that the first step's text
// counts as new in showStep().
void StartupModel::upgrade() {
    busy_ = true;
    message_.clear();
    setPhase(Upgrading);
    runInBackground(
        readPool(), this,
        [lock = lock_, shipped = shipped_, guard = QPointer<StartupModel>(this)] {
            // Which step the update is at, on the start window as it goes.
            return upgradeIfNeeded(*lock, shipped, [guard](std::string_view step) {
                // The step is reported on the background thread, so it is posted to the
                // application's thread. The name is copied because the view may not outlive the
                // call. The application object receives it, as the model may be gone by then;
                // guard is looked at only on arrival.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [guard, name = QString::fromUtf8(step.data(), static_cast<qsizetype>(step.size()))] {
                        if (guard) guard->showStep(name);
                    },
                    Qt::QueuedConnection);
            });
        },
        [](StartupModel& self, Outcome<std::optional<UpgradeReport>> outcome) {
            self.busy_ = false;
            if (!outcome.value) {
                // The file is as it was; the app starts on it and the next start tries again.
                self.updateFailed_ = true;
                self.upgradeSummary_ =
                    tr("Your progress is safe and unchanged; the update is tried again at the next start. (%1)")
                        .arg(outcome.error);
            } else if (*outcome.value) {
                // A value that holds no report means there was nothing to update; the summary then
                // stays empty and the app goes straight to Ready.
                const UpgradeReport& r = **outcome.value;
                //: Three counts of what an update carried over.
                self.upgradeSummary_ = tr("Your progress was carried over: %1, %2, %3.")
                                           .arg(tr("%Ln answer(s)", nullptr, int(r.carried.answers)),
                                                tr("%Ln score(s)", nullptr, int(r.carried.scores)),
                                                tr("%Ln session(s)", nullptr, int(r.carried.sessions)));
                if (r.carried.flagsDropped > 0)
                    self.upgradeSummary_ += " " + tr("%Ln item(s) you had chosen are no longer in the dictionary; "
                                                     "their answers stay in your history.",
                                                     nullptr, int(r.carried.flagsDropped));
                if (r.carried.newEnabled > 0)
                    self.upgradeSummary_ += " " + tr("%Ln item(s) new in this dictionary are chosen for your quizzes.",
                                                     nullptr, int(r.carried.newEnabled));
                self.upgradeSummary_ += "\n" + tr("(Build %1 to %2.)")
                                                  .arg(QString::fromStdString(r.fromBuild), QString::fromStdString(r.toBuild));
            }
            if (self.upgradeSummary_.isEmpty()) {
                self.setPhase(Ready);
                return;
            }
            std::fprintf(stderr, "%s\n", qPrintable(self.upgradeSummary_));
            // Said once, on the start window, until the user goes on.
            self.message_ = self.upgradeSummary_;
            self.setPhase(Upgraded);
        });
}

// "backup" and "copied" give the same text, so the window stays at step 2 through both. An unknown
// step gives an empty text, which showStep() ignores.
QString StartupModel::stepText(const QString& step) {
    if (step == "start") return tr("Saving a backup of your progress (step 1 of 4)");
    if (step == "backup" || step == "copied") return tr("Carrying your progress into the new dictionary (step 2 of 4)");
    if (step == "carried") return tr("Checking the new file (step 3 of 4)");
    if (step == "checked") return tr("Putting the new file in place (step 4 of 4)");
    return {};
}

// Steps arrive through the event queue and may come late. The phase test keeps one that lands
// after the update from overwriting the summary.
void StartupModel::showStep(const QString& step) {
    const QString text = stepText(step);
    if (phase_ != Upgrading || text.isEmpty() || text == message_) return;
    message_ = text;
    emit changed();
}

// Serves both choices, a backup and the shipped file; only the source and the words for a failure
// differ.
void StartupModel::install(const fs::path& source, const QString& failure) {
    busy_ = true;
    emit changed();
    runInBackground(
        readPool(), this,
        [lock = lock_, source, shipped = shipped_] {
            // The copy is complete before the damaged file moves: a copy that
            // fails (a full disk) leaves everything where it was.
            installCopy(*lock, source, shipped, std::time(nullptr));
            return true;
        },
        [failure](StartupModel& self, Outcome<bool> outcome) {
            self.busy_ = false;
            if (!outcome.value) {
                // The phase stays Missing or Damaged and busy_ is off again, so the user can retry
                // or take the other choice.
                self.message_ = failure + " " + outcome.error;
                emit self.changed();
                return;
            }
            self.upgrade();  // a backup may come from an older build; a fresh copy needs nothing
        });
}

// Ignores a second click while a copy is under way, and a call in any other phase or without a
// backup found by check().
void StartupModel::restoreBackup() {
    if (busy_ || (phase_ != Damaged && phase_ != Missing) || backupFile_.empty()) return;
    install(backupFile_, tr("The backup could not be put in place; nothing was changed."));
}

// Leaves Upgraded once: a second call finds Ready, so ready() is not signalled twice.
void StartupModel::proceed() {
    if (phase_ == Upgraded) setPhase(Ready);
}

// Needs no backup, so it stays open to the user when none was found.
void StartupModel::startFresh() {
    if (busy_ || (phase_ != Damaged && phase_ != Missing)) return;
    install(shipped_, tr("A fresh file could not be put in place; nothing was changed."));
}

}  // namespace sorimo
