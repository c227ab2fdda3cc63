#include "SelectionScreenModel.h"

#include <QThreadPool>
#include <QVariantMap>

#include "Background.h"
#include "ItemText.h"
#include "Palette.h"
#include "QuizWidgets.h"
#include "Services.h"

namespace sorimo {

int SelectionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant SelectionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const SelectionItem& it = items_[static_cast<size_t>(index.row())];
    switch (role) {
    case IdRole: return QVariant::fromValue<qint64>(it.id);
    case TextRole: return QString::fromStdString(it.text);
    case DescriptionRole: return QString::fromStdString(it.description);
    case EnabledRole: return it.enabled;
    case FreqRole: return it.freq ? "freq " + QString::number(*it.freq) : QString();
    case JlptRole: return QVariant::fromValue<qint64>(it.jlptLevel);
    default: return {};
    }
}

QHash<int, QByteArray> SelectionListModel::roleNames() const {
    return {{IdRole, "itemId"},       {TextRole, "glyph"}, {DescriptionRole, "description"},
            {EnabledRole, "itemEnabled"}, {FreqRole, "freqText"}, {JlptRole, "jlpt"}};
}

void SelectionListModel::setItems(std::vector<SelectionItem> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

bool SelectionListModel::replaceItem(const SelectionItem& item) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id != item.id) continue;
        items_[i] = item;
        QModelIndex idx = index(static_cast<int>(i));
        emit dataChanged(idx, idx);
        return true;
    }
    return false;
}

SelectionScreenModel::SelectionScreenModel(QObject* parent) : QObject(parent) {}
SelectionScreenModel::~SelectionScreenModel() = default;

template <typename T>
void SelectionScreenModel::runDb(std::function<T(SorimoDatabase&)> work, std::function<void(std::optional<T>)> done) {
    SorimoDatabase* db = &uiDatabase();
    ++running_;
    // Failures are silent on this screen: `done` gets no value.
    runInBackground(*QThreadPool::globalInstance(), this, [db, work = std::move(work)] { return work(*db); },
                    [done = std::move(done)](SelectionScreenModel& self, Outcome<T> r) {
                        done(std::move(r.value));
                        if (--self.running_ == 0) emit self.idle();
                    });
}

QString SelectionScreenModel::tableText() const { return QString::fromStdString(std::string(text(table_))); }

void SelectionScreenModel::setTableText(const QString& t) {
    if (started_) return;
    table_ = selectionTableFromText(t.toStdString()).value_or(SelectionTable::hiragana);
    emit tableChanged();
}

void SelectionScreenModel::setApp(QObject* a) {
    app_ = qobject_cast<AppModel*>(a);
    emit tableChanged();
}

QString SelectionScreenModel::title() const {
    switch (table_) {
    case SelectionTable::hiragana: return "Hiragana selection";
    case SelectionTable::katakana: return "Katakana selection";
    case SelectionTable::kanji: return "Kanji selection";
    case SelectionTable::word: return "Word selection";
    }
    return {};
}

QString SelectionScreenModel::classification() const {
    return QString::fromStdString(std::string(text(classification_)));
}

QString SelectionScreenModel::fontFamily() const {
    return jpFontFamily(app_ ? app_->settings().fontType : AppSettings::load().fontType);
}

DictLocale SelectionScreenModel::locale() const {
    return app_ ? app_->settings().locale : AppSettings::load().locale;
}

void SelectionScreenModel::setLoading(bool v) {
    if (loading_ == v) return;
    loading_ = v;
    emit loadingChanged();
}

std::optional<Classifier> SelectionScreenModel::currentClassifier() const {
    if (!hasClassifiers() || !selectedClassifierId_) return std::nullopt;
    return Classifier::parse(selectedClassifierId_->toStdString());
}

QVariantList SelectionScreenModel::statsSections() const { return statsSectionsVariant(stats_); }
QString SelectionScreenModel::statsAccessibleText() const { return sorimo::statsAccessibleText(stats_); }

QVariantList SelectionScreenModel::savedSelections() const {
    QVariantList out;
    for (const SavedSelection& s : saved_)
        out.append(QVariantMap{{"id", QVariant::fromValue<qint64>(s.id)},
                               {"name", QString::fromStdString(s.name)},
                               {"countText", QString::number(s.count) + " items"}});
    return out;
}

void SelectionScreenModel::start() {
    if (started_) return;
    started_ = true;
    // The kanji screen opens with the grouping chosen in the settings.
    if (table_ == SelectionTable::kanji) {
        classification_ = app_ ? app_->settings().classification : AppSettings::load().classification;
        emit classifiersChanged();
    }
    if (hasClassifiers()) loadClassifiers();
    else loadItems();
}

void SelectionScreenModel::setClassification(const QString& c) {
    auto cls = classificationFromText(c.toStdString());
    if (!cls) return;
    classification_ = *cls;
    selectedClassifierId_.reset();
    emit classifiersChanged();
    if (started_) loadClassifiers();
}

struct ClassifierRow {
    QString id, label;
    std::int64_t enabledCount;
};

void SelectionScreenModel::loadClassifiers() {
    setLoading(true);
    SelectionTable table = table_;
    Classification cls = classification_;
    runDb<std::vector<ClassifierRow>>(
        [table, cls](SorimoDatabase& db) {
            std::int64_t maxFreq = 0;
            if (table == SelectionTable::word) maxFreq = db.sql.scalarInt("SELECT MAX(freq) FROM words").value_or(0);
            LearningDbView view = selectionViewFor(db, table);
            std::vector<ClassifierRow> rows;
            for (const Classifier& c : getClassifiers(cls, maxFreq))
                rows.push_back({QString::fromStdString(c.id()), QString::fromStdString(classifierLabel(c, table)),
                                view.getEnabledCount(c)});
            return rows;
        },
        [this](std::optional<std::vector<ClassifierRow>> rows) {
            classifiers_.clear();
            if (rows)
                for (const ClassifierRow& r : *rows)
                    classifiers_.append(QVariantMap{{"id", r.id},
                                                    {"label", r.label},
                                                    {"enabledCount", QVariant::fromValue<qint64>(r.enabledCount)}});
            emit classifiersChanged();
            setLoading(false);
            loadItems();
        });
}

void SelectionScreenModel::loadItems() {
    setLoading(true);
    std::uint64_t serial = ++itemsSerial_;
    SelectionTable table = table_;
    auto classifier = currentClassifier();
    DictLocale loc = locale();
    // Rows, then counts, in one task: the list leaves its loading state only once
    // both are in; a failure of either keeps what was shown.
    struct Loaded {
        std::optional<std::vector<SelectionItem>> items;
        std::optional<ViewStats> stats;
    };
    runDb<Loaded>(
        [=](SorimoDatabase& db) {
            Loaded out;
            try {
                out.items = loadSelectionItems(db, table, classifier, loc);
            } catch (const std::exception&) {
            }
            try {
                out.stats = selectionViewFor(db, table).getViewStats(classifier);
            } catch (const std::exception&) {
            }
            return out;
        },
        [this, serial](std::optional<Loaded> loaded) {
            if (loaded && loaded->items && serial == itemsSerial_) {
                items_.setItems(std::move(*loaded->items));
                emit itemsChanged();
            }
            if (loaded && loaded->stats) {
                stats_ = *loaded->stats;
                emit statsChanged();
            }
            setLoading(false);
        });
}

std::vector<SelectionItem> SelectionScreenModel::filterKana(const std::vector<SelectionItem>& all, const QString& query) {
    QString q = query.trimmed().toLower();
    std::vector<SelectionItem> out;
    for (const SelectionItem& it : all) {
        QString romaji = QString::fromStdString(it.description).toLower();
        QString glyph = QString::fromStdString(it.text);
        if (romaji.startsWith(q) || q.contains(glyph)) out.push_back(it);
    }
    return out;
}

void SelectionScreenModel::setSearchText(const QString& text) {
    if (text == searchText_) return;
    searchText_ = text;
    emit searchTextChanged();
    runSearch(text);
}

void SelectionScreenModel::runSearch(const QString& text) {
    QString query = text.trimmed();
    if (query.isEmpty()) {
        loadItems();
        return;
    }
    std::uint64_t serial = ++itemsSerial_;
    SelectionTable table = table_;
    auto classifier = currentClassifier();
    DictLocale loc = locale();
    std::string q = query.toStdString();
    runDb<std::vector<SelectionItem>>(
        [=](SorimoDatabase& db) {
            if (table == SelectionTable::hiragana || table == SelectionTable::katakana)
                return filterKana(loadSelectionItems(db, table, classifier, loc), QString::fromStdString(q));
            std::vector<std::int64_t> ids;
            try {
                ids = table == SelectionTable::word ? db.searchWordIds(q, loc) : db.searchKanjiIds(q);
            } catch (const std::exception&) {
                ids.clear();  // a failed search finds nothing
            }
            // The tab's rows whose id was found, in the tab's order.
            return loadSelectionItems(db, table, classifier, loc, ids);
        },
        [this, serial](std::optional<std::vector<SelectionItem>> items) {
            // An older search that finishes after a newer one is dropped.
            if (items && serial == itemsSerial_) {
                items_.setItems(std::move(*items));
                emit itemsChanged();
            }
        });
}

void SelectionScreenModel::chooseTab(const QString& id) {
    selectedClassifierId_ = id;
    emit classifiersChanged();
    loadItems();
}

void SelectionScreenModel::toggle(int row) {
    if (row < 0 || row >= items_.rowCount()) return;
    SelectionItem item = items_.items()[static_cast<size_t>(row)];
    item.enabled = !item.enabled;
    items_.replaceItem(item);
    SelectionTable table = table_;
    runDb<bool>(
        [table, item](SorimoDatabase& db) {
            selectionViewFor(db, table).setItemEnabled(item.id, item.enabled);
            return true;
        },
        [](std::optional<bool>) {});
}

void SelectionScreenModel::setAll(bool enabled) {
    SelectionTable table = table_;
    auto classifier = currentClassifier();
    runDb<bool>(
        [=](SorimoDatabase& db) {
            selectionViewFor(db, table).setAllEnabled(enabled, classifier);
            return true;
        },
        [this](std::optional<bool>) {
            loadItems();
            if (hasClassifiers()) loadClassifiers();
        });
}

void SelectionScreenModel::loadSavedSelections() {
    SelectionTable table = table_;
    runDb<std::vector<SavedSelection>>([table](SorimoDatabase& db) { return listSavedSelections(db, table); },
                                       [this](std::optional<std::vector<SavedSelection>> s) {
                                           saved_ = s ? std::move(*s) : std::vector<SavedSelection>{};
                                           emit savedChanged();
                                       });
}

void SelectionScreenModel::setShowSaved(bool v) {
    if (showSaved_ == v) return;
    showSaved_ = v;
    emit savedChanged();
    if (v) loadSavedSelections();
}

void SelectionScreenModel::loadSaved(qint64 id) {
    SelectionTable table = table_;
    runDb<bool>(
        [table, id](SorimoDatabase& db) {
            loadSelection(db, table, id);
            return true;
        },
        [this](std::optional<bool>) {
            loadItems();
            if (hasClassifiers()) loadClassifiers();
        });
}

void SelectionScreenModel::deleteSaved(qint64 id) {
    SelectionTable table = table_;
    runDb<bool>(
        [table, id](SorimoDatabase& db) {
            deleteSelection(db, table, id);
            return true;
        },
        [this](std::optional<bool>) { loadSavedSelections(); });
}

void SelectionScreenModel::setSaveName(const QString& v) {
    if (saveName_ == v) return;
    saveName_ = v;
    emit saveDialogChanged();
}

void SelectionScreenModel::setShowSaveDialog(bool v) {
    if (showSaveDialog_ == v) return;
    showSaveDialog_ = v;
    emit saveDialogChanged();
}

void SelectionScreenModel::save() {
    QString name = saveName_.trimmed();
    if (!name.isEmpty()) {
        SelectionTable table = table_;
        std::string n = name.toStdString();
        runDb<bool>(
            [table, n](SorimoDatabase& db) {
                saveSelection(db, table, n);
                return true;
            },
            [this](std::optional<bool>) { loadSavedSelections(); });
    }
    saveName_.clear();
    showSaveDialog_ = false;
    emit saveDialogChanged();
}

void SelectionScreenModel::cancelSave() {
    saveName_.clear();
    showSaveDialog_ = false;
    emit saveDialogChanged();
}

}  // namespace sorimo
