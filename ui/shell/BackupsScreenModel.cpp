/*
 * Lists the backups of the data file and carries out backing up, restoring, exporting and
 * importing. Each operation goes through act, which queues its work on writeQueue, lists the
 * backups again in the same job and hands status and rows back to the model together. An
 * operation's lambda therefore does its own work and returns a sentence for statusText_; a failure
 * ends in errorText_ instead. The user's operations clear both messages before queuing, whereas
 * reload leaves them.
 */
#include "ui/shell/BackupsScreenModel.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QVariantMap>
#include <ctime>

#include "engine/Backups.h"
#include "engine/ProgressExchange.h"
#include "storage/Files.h"
#include "storage/SorimoDatabase.h"
#include "tasks/Background.h"
#include "ui/shell/Services.h"
#include "settings/Translations.h"

namespace fs = std::filesystem;

namespace sorimo {

// The time is in seconds since the epoch; the cast drops the fraction, and the text is in the
// local time zone.
QString localTimeText(double time) {
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(time)), QLocale::ShortFormat);
}

QString backupDateText(const BackupInfo& b) {
    // The copy's name says when it was made, in local time.
    const QDateTime when = QDateTime::fromString(QString::fromStdString(b.date), "yyyy-MM-dd HH:mm");
    // A date in another form is shown as it came.
    return when.isValid() ? QLocale().toString(when, QLocale::ShortFormat) : QString::fromStdString(b.date);
}

namespace {

fs::path dataFile() { return uiDatabase().sql.fileName(); }

// Makes one map per backup, its words already translated. A negative answer count marks a copy
// that could not be read: it gets no latest-answer part, and readable is false.
QVariantList describe(const std::vector<BackupInfo>& list) {
    QVariantList out;
    QLocale locale;
    for (const BackupInfo& b : list) {
        QVariantMap m;
        m["date"] = backupDateText(b);
        m["answers"] = b.answers < 0 ? BackupsScreenModel::tr("cannot be read")
                                     : BackupsScreenModel::tr("%Ln answer(s)", nullptr, int(b.answers));
        // Sizes below 1,048,576 bytes show no decimals, larger ones show one, so exactly that many
        // reads "1.0 MiB".
        m["size"] = locale.formattedDataSize(qint64(b.bytes), b.bytes < 1024 * 1024 ? 0 : 1);  // "592 KiB", "12.4 MiB"
        // How old the progress inside is: the copy's own date can mislead (a clock that was ahead).
        const QString latest = b.answers < 0        ? QString()
                               : b.newestAnswer > 0 ? BackupsScreenModel::tr("latest answer %1").arg(localTimeText(b.newestAnswer))
                                                    : BackupsScreenModel::tr("no answers yet");
        QStringList details{m["answers"].toString()};
        if (!latest.isEmpty()) details << latest;
        details << m["size"].toString();
        if (b.beforeUpgrade) details << BackupsScreenModel::tr("before a dictionary update");
        m["details"] = details.join(" · ");
        m["beforeUpgrade"] = b.beforeUpgrade;
        m["readable"] = b.answers >= 0;
        // restore reads the path back from this key.
        m["file"] = QString::fromStdString(b.file.string());
        out.append(m);
    }
    return out;
}

struct Done {
    QString status;
    QVariantList list;
};

}  // namespace

BackupsScreenModel::BackupsScreenModel(QObject* parent) : QObject(parent) {
    // The rows' words are made with the list: a new language lists again.
    connect(&Translations::instance(), &Translations::changed, this, &BackupsScreenModel::reload);
}

// pending_ rises here and falls in the completion, whether the work succeeded or not, so it counts
// the jobs still under way. Pass replacesData as true when the work changes the user's progress,
// so that dataReplaced is emitted after it.
template <typename Work>
void BackupsScreenModel::act(Work work, bool replacesData, const QString& failure) {
    ++pending_;
    emit changed();
    runInBackground(
        writeQueue(), this,
        [work = std::move(work)] {
            Done d;
            d.status = work();
            // Listed after the work in the same job, so the rows already reflect a copy just
            // written or pruned.
            d.list = describe(listBackups(backupsFolder(dataFile())));
            return d;
        },
        [replacesData, failure](BackupsScreenModel& self, Outcome<Done> outcome) {
            --self.pending_;
            if (outcome.value) {
                // An empty status, as reload returns, keeps the last message on show.
                if (!outcome.value->status.isEmpty()) self.statusText_ = outcome.value->status;
                self.backups_ = outcome.value->list;
                self.loaded_ = true;
                if (replacesData) emit self.dataReplaced();
            } else {
                // The rows stay as they were; the error reads as the operation's own sentence, a
                // space, then the reason.
                self.errorText_ = failure.isEmpty() ? outcome.error : failure + " " + outcome.error;
            }
            emit self.changed();
        });
}

void BackupsScreenModel::reload() {
    act([] { return QString(); }, false, tr("The backups could not be listed."));
}

void BackupsScreenModel::backUpNow() {
    errorText_.clear();
    statusText_.clear();
    act(
        [] {
            const fs::path data = dataFile();
            // Pruning comes second: if writing throws, no older copy has been removed.
            writeBackup(data, backupsFolder(data), std::time(nullptr));
            pruneBackups(backupsFolder(data));
            return tr("Backed up.");
        },
        false, tr("No backup was made."));
}

void BackupsScreenModel::restore(int index) {
    // An index outside the list is ignored before the messages are cleared, so nothing on the
    // screen changes.
    if (index < 0 || index >= backups_.size()) return;
    errorText_.clear();
    statusText_.clear();
    // Path and date are copied now, since a job queued earlier may replace backups_ before this
    // one runs and the index could then mean another row.
    const fs::path file = backups_[index].toMap()["file"].toString().toStdString();
    const QString date = backups_[index].toMap()["date"].toString();
    act(
        [file, date] {
            // An empty path stands in when there is no shipped dictionary.
            restoreBackup(uiDatabase().sql, dataFile(), file, SorimoDatabase::shippedPath().value_or(fs::path()),
                          std::time(nullptr));
            return tr("Restored the backup of %1. What was there before is backed up too.").arg(date);
        },
        true, tr("The backup was not restored; your progress is as it was."));
}

void BackupsScreenModel::exportTo(const QUrl& url) {
    errorText_.clear();
    statusText_.clear();
    // A local file URL becomes a plain path; for another kind, the URL's whole text is used as the
    // path.
    const fs::path file = (url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString();
    act(
        [file] {
            ExportReport r = exportProgress(uiDatabase().sql, file);
            //: What an export wrote: three counts, then the file's name.
            return tr("Exported %1, %2 and %3 to %4.")
                .arg(tr("%Ln answer(s)", nullptr, int(r.answers)), tr("%Ln score(s)", nullptr, int(r.scores)),
                     tr("%Ln session(s)", nullptr, int(r.sessions)), QString::fromStdString(file.filename().string()));
        },
        false, tr("Nothing was exported."));
}

void BackupsScreenModel::importFrom(const QUrl& url) {
    errorText_.clear();
    statusText_.clear();
    const fs::path file = (url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString();
    act(
        [file] {
            ImportReport r = importProgress(uiDatabase().sql, file);
            //: What an import added: five counts.
            QString s = tr("Imported %1, %2, %3, %4 and %5.")
                            .arg(tr("%Ln new answer(s)", nullptr, int(r.answersAdded)),
                                 tr("%Ln session(s)", nullptr, int(r.sessionsAdded)),
                                 tr("%Ln score(s)", nullptr, int(r.scoresTaken)),
                                 tr("%Ln enabled item(s)", nullptr, int(r.itemsEnabled)),
                                 tr("%Ln selection(s)", nullptr, int(r.selectionsAdded)));
            // The second sentence appears only when the file held items this dictionary lacks; the
            // rest is still reported as imported.
            if (r.missingItems > 0)
                s += " " + tr("%Ln item(s) of the file are not in this dictionary.", nullptr, int(r.missingItems));
            return s;
        },
        true, tr("Nothing was imported; your progress is as it was."));
}

QString BackupsScreenModel::suggestedExportName() const {
    // The ISO form is the same in every language, has no slashes that would break a file name, and
    // sorts by day.
    return "sorimo-progress-" + QDate::currentDate().toString(Qt::ISODate) + ".sorimo";
}

}  // namespace sorimo
