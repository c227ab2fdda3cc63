#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <qqmlintegration.h>

#include "settings/AppModel.h"

namespace sorimo {

// The reviews due now in each section ("12 due"), shown on the menus while
// spaced review chooses the questions.
// Order: each reload reads on the read pool; only the newest is applied.
class DueCounts : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(sorimo::AppModel* app READ app WRITE setApp NOTIFY appChanged)
    // Section key ("hiragana", "katakana", "kanji", "word") to its text: "12 due", or "" when none or off.
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)

public:
    explicit DueCounts(QObject* parent = nullptr) : QObject(parent) {}
    void classBegin() override {}
    void componentComplete() override { reload(); }

    AppModel* app() const { return app_; }
    void setApp(AppModel* a);
    QVariantMap texts() const { return texts_; }
    // Counts again (the menu comes back into view, a setting changed).
    Q_INVOKABLE void reload();

    static QString dueText(std::int64_t due);

signals:
    void appChanged();
    void changed();

private:
    QPointer<AppModel> app_;
    QVariantMap texts_;
    std::uint64_t serial_ = 0;
};

}  // namespace sorimo
