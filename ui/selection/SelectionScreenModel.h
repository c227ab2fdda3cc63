#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <optional>
#include <QQmlParserStatus>
#include <qqmlintegration.h>
#include <vector>

#include "AppModel.h"
#include "Selection.h"

namespace sorimo {

// The rows of the selection list, read lazily by the view: 30,000 words are
// one model, not 30,000 objects.
class SelectionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the selection screen")

public:
    enum Role { IdRole = Qt::UserRole + 1, TextRole, DescriptionRole, EnabledRole, FreqRole, JlptRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setItems(std::vector<SelectionItem> items);
    const std::vector<SelectionItem>& items() const { return items_; }
    // Replaces the first row with this id; false when there is none.
    bool replaceItem(const SelectionItem& item);

private:
    std::vector<SelectionItem> items_;
};

// The selection screen of one table: tabs by classification with enabled
// counts, the stats bar, the list with its search, enable-all/none, and the
// saved selections. Database work runs in the background; failures are silent.
class SelectionScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString table READ tableText WRITE setTableText NOTIFY tableChanged)
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY tableChanged)
    Q_PROPERTY(QString title READ title NOTIFY tableChanged)
    Q_PROPERTY(bool hasClassifiers READ hasClassifiers NOTIFY tableChanged)
    Q_PROPERTY(bool isWordScreen READ isWordScreen NOTIFY tableChanged)
    Q_PROPERTY(QString classification READ classification WRITE setClassification NOTIFY classifiersChanged)
    Q_PROPERTY(QVariantList classifiers READ classifiers NOTIFY classifiersChanged)
    Q_PROPERTY(QString selectedClassifierId READ selectedClassifierId NOTIFY classifiersChanged)
    Q_PROPERTY(QObject* items READ itemsModel CONSTANT)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList statsSections READ statsSections NOTIFY statsChanged)
    Q_PROPERTY(QString statsAccessibleText READ statsAccessibleText NOTIFY statsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QVariantList savedSelections READ savedSelections NOTIFY savedChanged)
    Q_PROPERTY(bool showSaved READ showSaved WRITE setShowSaved NOTIFY savedChanged)
    Q_PROPERTY(QString saveName READ saveName WRITE setSaveName NOTIFY saveDialogChanged)
    Q_PROPERTY(bool showSaveDialog READ showSaveDialog WRITE setShowSaveDialog NOTIFY saveDialogChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY tableChanged)

public:
    explicit SelectionScreenModel(QObject* parent = nullptr);
    ~SelectionScreenModel() override;

    // The screen loads once, when QML has set its table.
    void classBegin() override {}
    void componentComplete() override { start(); }

    QString tableText() const;
    void setTableText(const QString& t);
    QObject* app() const { return app_; }
    void setApp(QObject* a);
    QString title() const;
    bool hasClassifiers() const { return table_ == SelectionTable::kanji || table_ == SelectionTable::word; }
    bool isWordScreen() const { return table_ == SelectionTable::word; }
    QString classification() const;
    void setClassification(const QString& c);
    QVariantList classifiers() const { return classifiers_; }
    QString selectedClassifierId() const { return selectedClassifierId_.value_or(QString()); }
    SelectionListModel* itemsModel() { return &items_; }
    int itemCount() const { return items_.rowCount(); }
    QVariantList statsSections() const;
    QString statsAccessibleText() const;
    const ViewStats& stats() const { return stats_; }
    bool loading() const { return loading_; }
    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    QVariantList savedSelections() const;
    bool showSaved() const { return showSaved_; }
    void setShowSaved(bool v);
    QString saveName() const { return saveName_; }
    void setSaveName(const QString& v);
    bool showSaveDialog() const { return showSaveDialog_; }
    void setShowSaveDialog(bool v);
    QString fontFamily() const;

    // The current classifier: the chosen tab's, parsed again from its id.
    std::optional<Classifier> currentClassifier() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void chooseTab(const QString& id);
    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void setAll(bool enabled);
    Q_INVOKABLE void loadSaved(qint64 id);
    Q_INVOKABLE void deleteSaved(qint64 id);
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancelSave();

    // Kana screens filter their own rows: the romaji starts with the text, or
    // the row is the kana typed.
    static std::vector<SelectionItem> filterKana(const std::vector<SelectionItem>& all, const QString& query);

signals:
    void tableChanged();
    void classifiersChanged();
    void itemsChanged();
    void statsChanged();
    void loadingChanged();
    void searchTextChanged();
    void savedChanged();
    void saveDialogChanged();
    // Background work finished (for tests and the busy indicator).
    void idle();

private:
    template <typename T>
    void runDb(std::function<T(SorimoDatabase&)> work, std::function<void(std::optional<T>)> done);
    void loadClassifiers();
    void loadItems();
    void runSearch(const QString& text);
    void loadSavedSelections();
    void setLoading(bool v);
    DictLocale locale() const;

    SelectionTable table_ = SelectionTable::hiragana;
    QPointer<AppModel> app_;
    Classification classification_ = Classification::jlpt;
    QVariantList classifiers_;
    std::optional<QString> selectedClassifierId_;
    SelectionListModel items_;
    ViewStats stats_;
    bool loading_ = true;
    QString searchText_;
    std::vector<SavedSelection> saved_;
    bool showSaved_ = false;
    QString saveName_;
    bool showSaveDialog_ = false;
    bool started_ = false;
    // Each change of the listed rows takes a number; only the newest is applied.
    std::uint64_t itemsSerial_ = 0;
    int running_ = 0;
};

}  // namespace sorimo
