#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <unordered_map>
#include <optional>
#include <QQmlParserStatus>
#include <qqmlintegration.h>
#include <vector>

#include "settings/AppModel.h"
#include "tasks/Background.h"
#include "engine/Selection.h"
#include "ui/selection/SelectionListModel.h"

namespace sorimo {

// One tab: a classifier's id, its label and how many of its items are enabled.
struct ClassifierRow {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(qint64 enabledCount MEMBER enabledCount)

public:
    QString id, label;
    qint64 enabledCount = 0;
};

// One row of the saved-selections sheet.
struct SavedSelectionRow {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString countText MEMBER countText)

public:
    qint64 id = 0;
    QString name, countText;
};

// The selection screen of one table: tabs by classification with enabled
// counts, the stats bar, the list with its search, enable-all/none, and the
// saved selections.
// Order: every database step of the screen runs on the one write queue in the
// order the user acted, so a reload always reads every toggle made before it;
// of the list loads only the newest is applied, with the toggles made after it
// was asked for laid over it. A failure shows in `errorText` and leaves the
// rows as the file holds them; a load never clears the error of a write
// queued before it (the user's next action does).
class SelectionScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Table table READ table WRITE setTable NOTIFY tableChanged)
    Q_PROPERTY(sorimo::AppModel* app READ app WRITE setApp NOTIFY tableChanged)
    Q_PROPERTY(QString title READ title NOTIFY tableChanged)
    Q_PROPERTY(bool hasClassifiers READ hasClassifiers NOTIFY tableChanged)
    Q_PROPERTY(bool isWordScreen READ isWordScreen NOTIFY tableChanged)
    Q_PROPERTY(sorimo::Choices::Classification classification READ classification WRITE setClassification NOTIFY classifiersChanged)
    Q_PROPERTY(QVariantList classifiers READ classifiers NOTIFY classifiersChanged)
    Q_PROPERTY(QString selectedClassifierId READ selectedClassifierId NOTIFY classifiersChanged)
    Q_PROPERTY(QObject* items READ itemsModel CONSTANT)
    // How wide a row's swipe action rests when a partial swipe leaves it showing.
    Q_PROPERTY(double swipeButtonWidth READ swipeButtonWidth CONSTANT)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList statsSections READ statsSections NOTIFY statsChanged)
    Q_PROPERTY(QString statsAccessibleText READ statsAccessibleText NOTIFY statsChanged)
    // Chosen items the drawing quiz cannot ask (no stroke data), said in words; "" when none.
    Q_PROPERTY(QString strokesNote READ strokesNote NOTIFY statsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString selectAllLabel READ selectAllLabel NOTIFY searchTextChanged)
    Q_PROPERTY(QString selectNoneLabel READ selectNoneLabel NOTIFY searchTextChanged)
    Q_PROPERTY(QVariantList savedSelections READ savedSelections NOTIFY savedChanged)
    Q_PROPERTY(bool showSaved READ showSaved WRITE setShowSaved NOTIFY savedChanged)
    Q_PROPERTY(QString saveName READ saveName WRITE setSaveName NOTIFY saveDialogChanged)
    Q_PROPERTY(bool showSaveDialog READ showSaveDialog WRITE setShowSaveDialog NOTIFY saveDialogChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY tableChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorChanged)
    // A change of more than kConfirmAbove rows asks first: the question, or "".
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY bulkChanged)
    Q_PROPERTY(QString confirmButton READ confirmButton NOTIFY bulkChanged)
    // After a change of many rows: what it did ("3,314 kanji enabled"), with Undo; "" otherwise.
    Q_PROPERTY(QString undoText READ undoText NOTIFY bulkChanged)
    // The item whose detail is open (an ItemHandle), or nothing.
    Q_PROPERTY(QVariant detailTarget READ detailTarget NOTIFY detailChanged)

public:
    // What a swipe on a row does when released (see swipeOutcome).
    enum SwipeOutcome { CloseSwipe, RevealButton, ToggleRow };
    Q_ENUM(SwipeOutcome)
    // The table shown, value for value as SelectionTable.
    enum class Table { Hiragana = 0, Katakana, Kanji, Word };
    Q_ENUM(Table)
    static constexpr double kSwipeButtonWidth = 96;
    static double swipeButtonWidth() { return kSwipeButtonWidth; }

    explicit SelectionScreenModel(QObject* parent = nullptr);
    ~SelectionScreenModel() override;

    // The screen loads once, when QML has set its table.
    void classBegin() override {}
    void componentComplete() override { start(); }

    Table table() const { return static_cast<Table>(table_); }
    void setTable(Table t);
    AppModel* app() const { return app_; }
    void setApp(AppModel* a);
    QString title() const;
    bool hasClassifiers() const { return table_ == SelectionTable::kanji || table_ == SelectionTable::word; }
    bool isWordScreen() const { return table_ == SelectionTable::word; }
    Choices::Classification classification() const { return Choices::choice(classification_); }
    void setClassification(Choices::Classification c);
    QVariantList classifiers() const { return classifiers_; }  // of ClassifierRow
    // The chosen tab's id; kAllTab while no level is chosen (the whole table).
    QString selectedClassifierId() const { return selectedClassifierId_.value_or(QString(kAllTab)); }
    static constexpr const char* kAllTab = "all";
    SelectionListModel* itemsModel() { return &items_; }
    int itemCount() const { return items_.rowCount(); }
    QVariantList statsSections() const;
    QString statsAccessibleText() const;
    QString strokesNote() const;
    const ViewStats& stats() const { return stats_; }
    bool loading() const { return appliedListSerial_ != listSerial_; }
    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    // While a search is shown the two buttons act on the rows found, and say so.
    bool searchActive() const { return !searchText_.trimmed().isEmpty(); }
    QString selectAllLabel() const { return searchActive() ? tr("Select found") : tr("Select all"); }
    QString selectNoneLabel() const { return searchActive() ? tr("Deselect found") : tr("Select none"); }
    QVariantList savedSelections() const;  // of SavedSelectionRow
    bool showSaved() const { return showSaved_; }
    void setShowSaved(bool v);
    QString saveName() const { return saveName_; }
    void setSaveName(const QString& v);
    bool showSaveDialog() const { return showSaveDialog_; }
    void setShowSaveDialog(bool v);
    QString fontFamily() const;
    QString errorText() const { return errorText_; }

    // The current classifier: the chosen tab's, parsed again from its id.
    std::optional<Classifier> currentClassifier() const;

    void start();
    Q_INVOKABLE void chooseTab(const QString& id);
    Q_INVOKABLE void toggle(int row);
    // Opens the detail of a row's item (read in turn with the list's other work;
    // the newest open wins).
    Q_INVOKABLE void openDetail(int row);
    Q_INVOKABLE void closeDetail();
    QVariant detailTarget() const;
    Q_INVOKABLE void setAll(bool enabled);
    // "Select all" / "Select none": above kConfirmAbove changed rows it asks first.
    Q_INVOKABLE void requestSetAll(bool enabled);
    Q_INVOKABLE void confirmSetAll();
    Q_INVOKABLE void cancelSetAll();
    // Puts the rows of the last bulk change back as they were.
    Q_INVOKABLE void undo();
    Q_INVOKABLE void dismissUndo();
    QString confirmText() const { return confirmText_; }
    QString confirmButton() const;
    QString undoText() const { return undo_ ? undo_->text : QString(); }
    static constexpr int kConfirmAbove = 50;
    Q_INVOKABLE void loadSaved(qint64 id);
    Q_INVOKABLE void deleteSaved(qint64 id);
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancelSave();
    // Loads the tabs and the list again (the error bar's "Retry").
    Q_INVOKABLE void retry();
    // A released swipe of `offset` (negative: to the left) on a row `width`
    // wide: a full swipe toggles, a partial one leaves the button showing.
    Q_INVOKABLE static SwipeOutcome swipeOutcome(double offset, double width);

signals:
    void tableChanged();
    void classifiersChanged();
    void itemsChanged();
    void statsChanged();
    void loadingChanged();
    void searchTextChanged();
    void savedChanged();
    void saveDialogChanged();
    void errorChanged();
    void detailChanged();
    void bulkChanged();
    // Every piece of database work asked for so far has finished.
    void idle();

private:
    template <typename T>
    void runDb(std::function<T(SorimoDatabase&)> work, std::function<void(Outcome<T>)> done);
    void loadClassifiers();
    void loadItems(bool withStats = true);
    void loadSavedSelections();
    void applyItems(std::vector<SelectionItem> items, std::uint64_t editsBefore);
    void setError(const QString& message);
    void setWriteError(const QString& what, const QString& why);
    void setLoadError(const QString& why);
    void clearLoadError();
    void beginAction();
    DictLocale locale() const;

    SelectionTable table_ = SelectionTable::hiragana;
    QPointer<AppModel> app_;
    Classification classification_ = Classification::jlpt;
    QVariantList classifiers_;
    std::optional<QString> selectedClassifierId_;
    SelectionListModel items_;
    ViewStats stats_;
    std::int64_t withoutStrokes_ = 0;
    QString searchText_;
    std::vector<SavedSelection> saved_;
    bool showSaved_ = false;
    QString saveName_;
    bool showSaveDialog_ = false;
    bool started_ = false;
    QString errorText_;
    std::optional<ItemData> detailTarget_;
    struct Undo {
        std::vector<std::int64_t> ids;  // the rows the change turned
        bool enabled = false;           // what it turned them to
        QString text;
    };
    std::optional<Undo> undo_;
    std::optional<bool> pendingSetAll_;
    QString confirmText_;
    void loadStats();
    std::uint64_t statsSerial_ = 0;
    QString itemsNoun(std::int64_t n) const;
    // "3,314 kanji selected", for Undo.
    QString changedText(std::int64_t count, bool enabled) const;
    std::uint64_t detailSerial_ = 0;
    bool errorFromWrite_ = false;
    // Each list load takes a number; only the newest is applied.
    std::uint64_t listSerial_ = 0;
    std::uint64_t appliedListSerial_ = 0;
    // Toggles not yet known to be in the file, by item id: laid over any list
    // load asked for before them.
    struct Edit {
        bool enabled = false;
        std::uint64_t serial = 0;
    };
    std::unordered_map<std::int64_t, Edit> edits_;
    std::uint64_t editSerial_ = 0;
    int running_ = 0;
};

}  // namespace sorimo
