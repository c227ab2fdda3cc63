#pragma once

#include <QDate>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <optional>
#include <QQmlParserStatus>
#include <qqmlintegration.h>
#include <vector>

#include "tasks/Background.h"
#include "ui/stats/StatsData.h"

namespace sorimo {

// Order: one load on the write queue per opening (it closes open sessions first); a failure keeps what was shown.
class StatsScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList typeStats READ typeStats NOTIFY changed)
    Q_PROPERTY(QVariantList dayStats READ dayStats NOTIFY changed)
    Q_PROPERTY(QString firstDay READ firstDay NOTIFY changed)
    Q_PROPERTY(QString lastDay READ lastDay NOTIFY changed)
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY changed)

public:
    static constexpr int kSessionsShown = 20;

    explicit StatsScreenModel(QObject* parent = nullptr);
    QString errorText() const { return errorText_; }
    Q_INVOKABLE void retry() { reload(); }
    // The screen loads once, when it is made.
    void classBegin() override {}
    void componentComplete() override { reload(); }
    bool loading() const { return loading_; }
    QVariantList typeStats() const;
    QVariantList dayStats() const;
    QString firstDay() const;
    QString lastDay() const;
    QVariantList sessions() const;
    const StatsLoaded& data() const { return data_; }

    // Loads everything in the background, on the write queue: the load closes
    // open sessions first.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void toggleExpanded(const QString& key);
    // What was shown stays when a load fails; the error says why.
    void apply(Outcome<StatsLoaded> result);

signals:
    void changed();
    void reloaded();

private:
    bool loading_ = true;
    QString errorText_;
    StatsLoaded data_;
    QSet<QString> expanded_;
};

}  // namespace sorimo
