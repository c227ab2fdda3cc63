#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <qqmlintegration.h>

namespace sorimo {

struct BackupInfo;

// A moment in the interface language's short date and time ("16/12/2026 15:30").
QString localTimeText(double time);
// When a backup was made, as its name says.
QString backupDateText(const BackupInfo& backup);

// Settings > Backups: the backups beside the data file (date, answers, size),
// "Back up now", restore, and export and import of progress.
// Order: every task (the list included) runs on the one write queue, after
// any answer still being recorded, in the order the user asked; the list is
// read again after each. An error stays on show until the user's next action:
// a reload never clears it.
class BackupsScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariantList backups READ backups NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit BackupsScreenModel(QObject* parent = nullptr);
    void classBegin() override {}
    void componentComplete() override { reload(); }

    QVariantList backups() const { return backups_; }
    bool busy() const { return pending_ > 0; }
    bool loaded() const { return loaded_; }
    QString statusText() const { return statusText_; }
    QString errorText() const { return errorText_; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void backUpNow();
    // The row of `backups`; the current content is backed up first.
    Q_INVOKABLE void restore(int index);
    Q_INVOKABLE void exportTo(const QUrl& file);
    Q_INVOKABLE void importFrom(const QUrl& file);
    // A file name for an export: today's date.
    Q_INVOKABLE QString suggestedExportName() const;

signals:
    void changed();
    // The learning state was replaced or merged: every screen reads it again.
    void dataReplaced();

private:
    // Runs `work` (returning the status text) on the write queue, then reads the list.
    // A failure shows `failure` (what did not happen) before the cause.
    template <typename Work>
    void act(Work work, bool replacesData, const QString& failure);

    QVariantList backups_;
    int pending_ = 0;
    bool loaded_ = false;
    QString statusText_, errorText_;
};

}  // namespace sorimo
