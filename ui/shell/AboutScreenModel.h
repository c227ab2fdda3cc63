#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <qqmlintegration.h>
#include <vector>

namespace sorimo {

// One source of the dictionary, as NOTICE lists it.
struct DataSource {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString licence MEMBER licence)
    Q_PROPERTY(QString link MEMBER link)
    Q_PROPERTY(QString description MEMBER description)

public:
    QString name, licence, link, description;
};
// The sources of NOTICE's list: each starts with "* " and its name, then
// "Licence:" and "Link:" lines and a description. NOTICE is the one list.
std::vector<DataSource> parseNoticeSources(const QString& notice);
// NOTICE's names, licences and descriptions as the translation tools see them
// (context "NOTICE"); the screen shows each through its translation.
const std::vector<const char*>& noticeTexts();
// NOTICE as shipped inside the app.
QString noticeText();

// The about screen: version, the dictionary's build and size, its sources
// with their licences, the app's licence.
// Order: one background read when the screen is made; a failure shows in errorText.
class AboutScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString dictionaryText READ dictionaryText NOTIFY changed)
    Q_PROPERTY(QVariantList sources READ sources CONSTANT)
    Q_PROPERTY(QString appLicence READ appLicence CONSTANT)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit AboutScreenModel(QObject* parent = nullptr);
    void classBegin() override {}
    void componentComplete() override { reload(); }

    QString version() const;
    QString dictionaryText() const { return dictionaryText_; }
    QVariantList sources() const;  // of DataSource
    QString appLicence() const;
    QString errorText() const { return errorText_; }
    Q_INVOKABLE void reload();
    Q_INVOKABLE void retry() { reload(); }

signals:
    void changed();

private:
    QString dictionaryText_;
    QString errorText_;
};

}  // namespace sorimo
