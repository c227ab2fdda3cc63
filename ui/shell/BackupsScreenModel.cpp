/*
 * Lists, makes and restores backups of the progress data, and exports or imports progress as a
 * file. Each operation goes through act(), which runs it on the write queue and lists the backups
 * again in the same job. The callback then stores the status, list or error and emits changed().
 * The user's actions first clear the old status and error, so a message shown afterwards belongs
 * to the new action. Restore and import also emit dataReplaced(), because other holders of
 * progress data must read it again.
 */
#include "ui/shell/BackupsScreenModel.h"

#include <QDate>
#include <QLocale>
#include <QVariantMap>
#include <ctime>

#include "engine/Backups.h"
#include "engine/ProgressExchange.h"
#include "storage/Files.h"
#include "storage/SorimoDatabase.h"
#include "tasks/Background.h"
#include "ui/shell/Services.h"

namespace fs = std::filesystem;

namespace sorimo {

namespace {

fs::path dataFile() { return uiDatabase().sql.fileName(); }

// Turns each backup into a map for QML. A negative answer count marks a copy that cannot be read:
// it stays in the list with readable false, and its details shrink to, say, "cannot be read · 592
// KiB".
QVariantList describe(const std::vector<BackupInfo>& list) {
    QVariantList out;
    QLocale locale;
    for (const BackupInfo& b : list) {
        QVariantMap m;
        m["date"] = QString::fromStdString(b.date);
        m["answers"] = b.answers < 0   ? QString("cannot be read")
                       : b.answers == 1 ? QString("1 answer")
                                        : locale.toString(qlonglong(b.answers)) + " answers";
        m["size"] = locale.formattedDataSize(qint64(b.bytes), b.bytes < 1024 * 1024 ? 0 : 1);  // "592 KiB", "12.4 MiB"
        // How old the progress inside is: the copy's own date can mislead (a clock that was ahead).
        const QString latest = b.answers < 0        ? QString()
                               : b.newestAnswer > 0 ? "latest answer " + QString::fromStdString(localTimeStamp(
                                                                             static_cast<std::time_t>(b.newestAnswer),
                                                                             "%Y-%m-%d %H:%M"))
                                                    : QString("no answers yet");
        QStringList details{m["answers"].toString()};
        if (!latest.isEmpty()) details << latest;
        details << m["size"].toString();
        if (b.beforeUpgrade) details << "before a dictionary update";
        m["details"] = details.join(" · ");
        m["beforeUpgrade"] = b.beforeUpgrade;
        m["readable"] = b.answers >= 0;
        // restore() takes the path back from this entry, so the key must stay the same in both
        // places.
        m["file"] = QString::fromStdString(b.file.string());
        out.append(m);
    }
    return out;
}

// What one job hands back: the message to show, empty to leave the shown one alone, and the
// backups as they stand after the work.
struct Done {
    QString status;
    QVariantList list;
};

}  // namespace

BackupsScreenModel::BackupsScreenModel(QObject* parent) : QObject(parent) {}

template <typename Work>
void BackupsScreenModel::act(Work work, bool replacesData, const QString& failure) {
    // Raised before the job is queued and lowered in the callback on success and failure alike, so
    // it counts the jobs still unfinished, even when several are waiting.
    ++pending_;
    emit changed();
    runInBackground(
        writeQueue(), this,
        [work = std::move(work)] {
            Done d;
            d.status = work();
            // Listed after the work within the same job, so a backup just written or pruned is
            // already reflected.
            d.list = describe(listBackups(backupsFolder(dataFile())));
            return d;
        },
        [replacesData, failure](BackupsScreenModel& self, Outcome<Done> outcome) {
            --self.pending_;
            if (outcome.value) {
                if (!outcome.value->status.isEmpty()) self.statusText_ = outcome.value->status;
                self.backups_ = outcome.value->list;
                self.loaded_ = true;
                // Emitted after the new list is stored, so a listener that reads this model finds
                // the current backups.
                if (replacesData) emit self.dataReplaced();
            } else {
                self.errorText_ = failure.isEmpty() ? outcome.error : failure + " " + outcome.error;
            }
            emit self.changed();
        });
}

void BackupsScreenModel::reload() {
    // The empty status keeps the message of an earlier action on screen.
    act([] { return QString(); }, false, "The backups could not be listed.");
}

void BackupsScreenModel::backUpNow() {
    errorText_.clear();
    statusText_.clear();
    act(
        [] {
            const fs::path data = dataFile();
            writeBackup(data, backupsFolder(data), std::time(nullptr));
            // Pruning comes second, so if writing the new copy throws, no old one is removed.
            pruneBackups(backupsFolder(data));
            return QString("Backed up.");
        },
        false, "No backup was made.");
}

void BackupsScreenModel::restore(int index) {
    if (index < 0 || index >= backups_.size()) return;
    errorText_.clear();
    statusText_.clear();
    // File and date are copied out now, not looked up by index in the job: a job queued earlier
    // may replace backups_ before this one runs, and the index could then mean another backup.
    const fs::path file = backups_[index].toMap()["file"].toString().toStdString();
    const QString date = backups_[index].toMap()["date"].toString();
    act(
        [file, date] {
            restoreBackup(uiDatabase().sql, dataFile(), file, SorimoDatabase::shippedPath().value_or(fs::path()),
                          std::time(nullptr));
            return QString("Restored the backup of %1. What was there before is backed up too.").arg(date);
        },
        true, "The backup was not restored; your progress is as it was.");
}

void BackupsScreenModel::exportTo(const QUrl& url) {
    errorText_.clear();
    statusText_.clear();
    // A file URL becomes a plain path; any other URL is passed on as its full text.
    const fs::path file = (url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString();
    act(
        [file] {
            ExportReport r = exportProgress(uiDatabase().sql, file);
            // The file name is filled in last, so a "%1" inside it is not taken for a placeholder
            // by a later arg().
            return QString("Exported %1 answers, %2 scores and %3 sessions to %4.")
                .arg(r.answers)
                .arg(r.scores)
                .arg(r.sessions)
                .arg(QString::fromStdString(file.filename().string()));
        },
        false, "Nothing was exported.");
}

void BackupsScreenModel::importFrom(const QUrl& url) {
    errorText_.clear();
    statusText_.clear();
    const fs::path file = (url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString();
    act(
        [file] {
            ImportReport r = importProgress(uiDatabase().sql, file);
            QString s = QString("Imported %1 new answers, %2 sessions, %3 scores, %4 enabled items, %5 selections.")
                            .arg(r.answersAdded)
                            .arg(r.sessionsAdded)
                            .arg(r.scoresTaken)
                            .arg(r.itemsEnabled)
                            .arg(r.selectionsAdded);
            // The extra sentence appears only when the file names items this dictionary lacks, so
            // a complete import reads as one sentence.
            if (r.missingItems > 0)
                s += QString(" %1 items of the file are not in this dictionary.").arg(r.missingItems);
            return s;
        },
        true, "Nothing was imported; your progress is as it was.");
}

QString BackupsScreenModel::suggestedExportName() const {
    // The ISO form puts year, month and day in that order, so exports sort by day when sorted by
    // name; two made on one day get the same suggestion.
    return "sorimo-progress-" + QDate::currentDate().toString(Qt::ISODate) + ".sorimo";
}

}  // namespace sorimo
