#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <qqmlintegration.h>

namespace sorimo {

// The interface language as the screens see it: when it changes, the QML
// engine re-reads every translated text (qsTr) and `code` notifies bindings
// that show texts made in C++. One per engine; the window makes it.
class Language : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // "en", "fr", "es" or "de".
    Q_PROPERTY(QString code READ code NOTIFY changed)

public:
    explicit Language(QQmlEngine* engine, QObject* parent = nullptr);
    static Language* create(QQmlEngine* engine, QJSEngine*) { return new Language(engine); }

    QString code() const;

signals:
    void changed();

private:
    QPointer<QQmlEngine> engine_;
};

}  // namespace sorimo
