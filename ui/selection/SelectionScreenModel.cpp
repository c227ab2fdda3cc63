/*
 * Drives the selection screen: a table's items as rows, the tabs and search that narrow them, the
 * counts, bulk changes with undo, and saved selections. Database work goes through runDb, whose
 * callback gets the Outcome, updates the fields and emits the signals. A write is queued first and
 * the reads that must see it after, so the order of calls inside a method matters. Serial numbers
 * tell a callback whether a newer request has replaced its own. The table must be set before
 * start(), which makes the first loads.
 */
#include "ui/selection/SelectionScreenModel.h"

#include <QLocale>
#include <QThreadPool>
#include <QVariantMap>

#include "dictionary/Dictionary.h"
#include "tasks/Background.h"
#include "dictionary/ItemText.h"
#include "ui/shell/ItemHandle.h"
#include "ui/shell/Palette.h"
#include "ui/shell/StatsBarSections.h"
#include "ui/shell/Services.h"
#include "settings/Translations.h"

namespace sorimo {

// Texts built on reading, such as title() and savedSelections(), need just their signal. The tabs'
// labels are stored in classifiers_ as finished text, so they have to be loaded again, and before
// start() there are none to renew.
SelectionScreenModel::SelectionScreenModel(QObject* parent) : QObject(parent) {
    // The title, the notes and the tabs' names are in the interface language:
    // a new one shows them again (the tabs' names come with a read).
    connect(&Translations::instance(), &Translations::changed, this, [this] {
        emit tableChanged();
        emit statsChanged();
        emit savedChanged();
        emit searchTextChanged();
        if (started_ && hasClassifiers()) loadClassifiers();
    });
}
SelectionScreenModel::~SelectionScreenModel() = default;

// Runs work on the write queue and passes its result, or its error, to done. Everything work needs
// must be captured by value: the model's fields may have changed by the time the task runs.
template <typename T>
void SelectionScreenModel::runDb(std::function<T(SorimoDatabase&)> work, std::function<void(Outcome<T>)> done) {
    SorimoDatabase* db = &uiDatabase();
    ++running_;
    runInBackground(writeQueue(), this, [db, work = std::move(work)] { return work(*db); },
                    [done = std::move(done)](SelectionScreenModel& self, Outcome<T> r) {
                        done(std::move(r));
                        // Counted down after done, not before: a callback that starts another task
                        // raises running_ first, so idle is emitted only when nothing is left.
                        if (--self.running_ == 0) emit self.idle();
                    });
}

void SelectionScreenModel::openDetail(int row) {
    if (row < 0 || row >= items_.rowCount()) return;
    // The id is taken now, since the row number may mean another item once the list has been
    // reloaded.
    const std::int64_t id = items_.items()[static_cast<size_t>(row)].id;
    const SelectionTable table = table_;
    const DictLocale loc = locale();
    // Opening row 3 and then row 5 gives serials 1 and 2. When the answer for row 3 arrives,
    // detailSerial_ is 2 and that answer is dropped, whichever is slower.
    const std::uint64_t serial = ++detailSerial_;
    runDb<ItemData>(
        [id, table, loc](SorimoDatabase& db) {
            Dictionary& dict = Dictionary::of(db);
            switch (table) {
            case SelectionTable::kanji: return dict.getKanjiData(id, loc);
            case SelectionTable::word: return dict.getWordData(id, loc);
            case SelectionTable::hiragana:
            case SelectionTable::katakana: break;
            }
            return dict.getKanaData(id);
        },
        [this, serial](Outcome<ItemData> r) {
            if (serial != detailSerial_) return;  // another row was opened since, or the detail closed
            if (!r.value) {
                setError(tr("The item could not be opened: %1").arg(r.error));
                return;
            }
            detailTarget_ = std::move(*r.value);
            emit detailChanged();
        });
}

void SelectionScreenModel::closeDetail() {
    // Raised even when no detail is shown, because the first open may still be under way.
    ++detailSerial_;  // an open still on its way is dropped
    if (!detailTarget_) return;
    detailTarget_.reset();
    emit detailChanged();
}

QVariant SelectionScreenModel::detailTarget() const {
    return detailTarget_ ? QVariant::fromValue(ItemHandle(*detailTarget_)) : QVariant();
}

void SelectionScreenModel::setError(const QString& message) {
    if (errorText_ == message) return;
    errorText_ = message;
    emit errorChanged();
}

void SelectionScreenModel::setWriteError(const QString& what, const QString& why) {
    // The flag marks the text as a write's. From here on setLoadError() and clearLoadError() leave
    // it alone, so the reload queued behind a failed write cannot wipe the message. beginAction()
    // lifts the flag.
    errorFromWrite_ = true;
    setError(what + " " + why);
}

void SelectionScreenModel::setLoadError(const QString& why) {
    // A write's failure says more than a read's: it stays.
    if (errorFromWrite_) return;
    setError(tr("The list could not be read: %1").arg(why));
}

void SelectionScreenModel::clearLoadError() {
    if (!errorFromWrite_) setError({});
}

void SelectionScreenModel::beginAction() {
    // The user's next action replaces what the last one left on show.
    errorFromWrite_ = false;
    setError({});
}

// setTable() casts Table to SelectionTable by number and takes word as the upper end of the range.
// This checks that last value alone, so the ones before it must be kept in the same order in both
// enums.
static_assert(int(SelectionScreenModel::Table::Word) == int(SelectionTable::word));

void SelectionScreenModel::setTable(Table t) {
    // Once started, the loaded rows, tabs and pending edits all belong to one table, so a later
    // change is ignored, as is a number outside the enum.
    if (started_ || int(t) < 0 || int(t) > int(SelectionTable::word)) return;
    table_ = static_cast<SelectionTable>(t);
    emit tableChanged();
}

void SelectionScreenModel::setApp(AppModel* a) {
    app_ = a;
    emit tableChanged();
}

QString SelectionScreenModel::title() const {
    // Without a default branch, a compiler that checks enum switches can point here when a table
    // is added. The return below covers a value outside the enum.
    switch (table_) {
    case SelectionTable::hiragana: return tr("Hiragana selection");
    case SelectionTable::katakana: return tr("Katakana selection");
    case SelectionTable::kanji: return tr("Kanji selection");
    case SelectionTable::word: return tr("Word selection");
    }
    return {};
}

QString SelectionScreenModel::fontFamily() const {
    // Without an app the settings are loaded afresh at each call; locale() and start() do the
    // same.
    return jpFontFamily(app_ ? app_->settings().fontType : AppSettings::load().fontType);
}

DictLocale SelectionScreenModel::locale() const {
    return app_ ? app_->settings().locale : AppSettings::load().locale;
}

std::optional<Classifier> SelectionScreenModel::currentClassifier() const {
    // No classifier means no filter: the queries then cover the whole table. That is the case for
    // a table without tabs and for the first tab, which chooseTab() stores as no id.
    if (!hasClassifiers() || !selectedClassifierId_) return std::nullopt;
    return Classifier::parse(selectedClassifierId_->toStdString());
}

QString SelectionScreenModel::strokesNote() const {
    if (withoutStrokes_ <= 0) return {};
    const int n = int(withoutStrokes_);
    if (table_ == SelectionTable::kanji)
        return tr("%Ln chosen kanji have no stroke data: the drawing quiz leaves them out.", nullptr, n);
    return tr("%Ln chosen kana have no stroke data: the drawing quiz leaves them out.", nullptr, n);
}

QVariantList SelectionScreenModel::statsSections() const { return statsSectionsVariant(stats_); }
// The qualified name is needed: inside the class, the plain one finds this member, which takes no
// argument, and hides the free function.
QString SelectionScreenModel::statsAccessibleText() const { return sorimo::statsAccessibleText(stats_); }

QVariantList SelectionScreenModel::savedSelections() const {
    QVariantList out;
    for (const SavedSelection& s : saved_)
        out.append(QVariant::fromValue(
            SavedSelectionRow{s.id, QString::fromStdString(s.name), tr("%Ln item(s)", nullptr, int(s.count))}));
    return out;
}

void SelectionScreenModel::start() {
    if (started_) return;
    started_ = true;
    // The kanji screen opens with the grouping chosen in the settings.
    if (table_ == SelectionTable::kanji) {
        // Set before loadClassifiers(), which copies the grouping when it is called. For kanji
        // this also replaces a grouping passed to setClassification() before the start.
        classification_ = app_ ? app_->settings().classification : AppSettings::load().classification;
        emit classifiersChanged();
    }
    if (hasClassifiers()) loadClassifiers();
    loadItems();
}

// Unlike start(), this can run again and again. beginAction() clears the old message first, so a
// new failure to read can be shown even after a failed write.
void SelectionScreenModel::retry() {
    beginAction();
    if (hasClassifiers()) loadClassifiers();
    loadItems();
}

void SelectionScreenModel::setClassification(Choices::Classification c) {
    auto cls = Choices::core(c);
    // Only a change of grouping reloads: tapping the chosen one keeps the chosen tab.
    if (!cls || *cls == classification_) return;
    classification_ = *cls;
    // The chosen tab's id belongs to the old grouping. Kept, it would go on filtering the list by
    // a tab that is no longer offered.
    selectedClassifierId_.reset();
    emit classifiersChanged();
    if (started_) {
        loadClassifiers();
        loadItems();
    }
}

// Reads the tabs with their counts in one task. The first tab's count is the sum of its three
// stats: 12 bad, 5 meh and 3 good show as 20. The other tabs ask for their enabled count by
// classifier.
void SelectionScreenModel::loadClassifiers() {
    SelectionTable table = table_;
    Classification cls = classification_;
    runDb<std::vector<ClassifierRow>>(
        [table, cls](SorimoDatabase& db) {
            // Read for words alone; for the other tables getClassifiers() is handed 0.
            std::int64_t maxFreq = 0;
            if (table == SelectionTable::word) maxFreq = maxWordFrequency(db);
            LearningDbView view = selectionViewFor(db, table);
            std::vector<ClassifierRow> rows;
            // First, the tab of every level: a search there spans the whole table.
            const ViewStats all = view.getViewStats(std::nullopt);
            //: The first tab of the selection: every item, whatever its level or group.
            rows.push_back({QString(kAllTab), cls == Classification::jlpt ? tr("All levels") : tr("All", "every group"),
                            all.bad + all.meh + all.good});
            for (const Classifier& c : getClassifiers(cls, maxFreq))
                rows.push_back({QString::fromStdString(c.id()), QString::fromStdString(classifierLabel(c, table)),
                                view.getEnabledCount(c)});
            return rows;
        },
        [this, cls](Outcome<std::vector<ClassifierRow>> r) {
            if (!r.value) {
                setLoadError(r.error);
                return;
            }
            if (cls != classification_) return;  // the grouping changed meanwhile: a newer load follows
            classifiers_.clear();
            for (const ClassifierRow& row : *r.value)
                classifiers_.append(QVariant::fromValue(row));
            emit classifiersChanged();
        });
}

// The list always shows what the search field holds: the tab's rows, or the
// tab's rows that match. The counts come with it from the same task.
void SelectionScreenModel::loadItems(bool withStats) {
    // Each load gets the next number, and only the highest one may touch the list. While typing,
    // the rows for an early keystroke are thus never put over those for a later one.
    const std::uint64_t serial = ++listSerial_;
    // Remembers which toggles were made before this load. Their writes are ahead of it in the
    // queue, so what it reads already includes them; applyItems() has to restore only the later
    // ones.
    const std::uint64_t editsBefore = editSerial_;
    emit loadingChanged();
    SelectionTable table = table_;
    auto classifier = currentClassifier();
    DictLocale loc = locale();
    std::string query = searchText_.trimmed().toStdString();
    struct Loaded {
        std::vector<SelectionItem> items;
        // Left empty when the counts were not asked for, so the callback can tell "not read" from
        // zero and keeps the figures on show.
        std::optional<ViewStats> stats;
        std::int64_t withoutStrokes = 0;
    };
    runDb<Loaded>(
        [=](SorimoDatabase& db) {
            Loaded out{searchSelectionItems(db, table, classifier, loc, query), std::nullopt, 0};
            if (withStats) {
                out.stats = selectionViewFor(db, table).getViewStats(classifier);
                out.withoutStrokes = enabledWithoutStrokes(db, table);
            }
            return out;
        },
        [this, serial, editsBefore](Outcome<Loaded> r) {
            // An older load that finishes after a newer one was asked for is dropped.
            if (serial != listSerial_) return;
            // Set for a failed load too: the newest request has been answered either way, and
            // loadingChanged is emitted below once the rows or the error are in place.
            appliedListSerial_ = serial;
            if (r.value) {
                applyItems(std::move(r.value->items), editsBefore);
                if (r.value->stats) {
                    stats_ = *r.value->stats;
                    withoutStrokes_ = r.value->withoutStrokes;
                    emit statsChanged();
                }
                // A load clears only a load's error, never one a write queued before it set.
                clearLoadError();
            } else {
                setLoadError(r.error);
            }
            emit loadingChanged();
        });
}

void SelectionScreenModel::applyItems(std::vector<SelectionItem> items, std::uint64_t editsBefore) {
    // Toggles made after this load was asked for are still on their way to the
    // file: the boxes keep showing them.
    for (SelectionItem& it : items) {
        auto e = edits_.find(it.id);
        // Example: a load asked for at editSerial_ 4 keeps a toggle with serial 5, as 5 > 4, but
        // takes the file's value for one with serial 4. Comparing with >= would put an old box
        // state over what the file says.
        if (e != edits_.end() && e->second.serial > editsBefore) it.enabled = e->second.enabled;
    }
    items_.setItems(std::move(items));
    emit itemsChanged();
}

void SelectionScreenModel::setSearchText(const QString& text) {
    if (text == searchText_) return;
    // Taken before the text changes: emptying the field ends a search, and the list must then be
    // reloaded to bring back the tab's other rows.
    const bool wasActive = searchActive();
    searchText_ = text;
    emit searchTextChanged();
    // Spaces added to a search change nothing in the list.
    if (!wasActive && !searchActive()) return;
    loadItems(/*withStats=*/false);  // a keystroke changes the rows, not the counts
}

void SelectionScreenModel::chooseTab(const QString& id) {
    // The first tab is stored as no id at all, so currentClassifier() gives no filter for it.
    if (id == kAllTab) selectedClassifierId_.reset();
    else selectedClassifierId_ = id;
    emit classifiersChanged();
    loadItems();
}

// Turns the box at once and writes afterwards, so the list need not be read again. If the write
// fails, the callback turns the box back.
void SelectionScreenModel::toggle(int row) {
    if (row < 0 || row >= items_.rowCount()) return;
    beginAction();
    dismissUndo();  // a row changed by hand: the bulk change is no longer what Undo would restore
    SelectionItem item = items_.items()[static_cast<size_t>(row)];
    item.enabled = !item.enabled;
    items_.replaceItem(item);
    const std::uint64_t serial = ++editSerial_;
    // A second toggle of the same item overwrites the entry of the first. With serials 7 and 8,
    // the callback of 7 finds 8 here: it neither removes the entry nor touches the box, and leaves
    // both to the callback of 8.
    edits_[item.id] = {item.enabled, serial};
    SelectionTable table = table_;
    runDb<bool>(
        [table, item](SorimoDatabase& db) {
            // Writes the state wanted rather than flipping the stored one, so the file ends up as
            // the box shows, whatever it held before.
            selectionViewFor(db, table).setItemEnabled(item.id, item.enabled);
            return true;
        },
        [this, item, serial](Outcome<bool> r) {
            auto e = edits_.find(item.id);
            const bool newest = e != edits_.end() && e->second.serial == serial;
            if (newest) edits_.erase(e);  // the file holds it now (or never will)
            if (r.value) return;
            setWriteError(tr("The change was not saved."), r.error);
            // The box goes back to what the file holds, unless a later toggle is on its way.
            if (newest) {
                SelectionItem back = item;
                back.enabled = !item.enabled;
                // Looked up by id, not by row: if another tab or search has replaced the rows
                // meanwhile, the item may be gone and nothing happens.
                items_.replaceItem(back);
            }
        });
    // Queued behind the write: the bar and the tabs' counts read it.
    loadStats();
    if (hasClassifiers()) loadClassifiers();
}

void SelectionScreenModel::loadStats() {
    // Counts have a serial of their own, so asking for new ones does not make a list load under
    // way look outdated.
    const std::uint64_t serial = ++statsSerial_;
    SelectionTable table = table_;
    auto classifier = currentClassifier();
    struct Counted {
        ViewStats stats;
        std::int64_t withoutStrokes = 0;
    };
    runDb<Counted>(
        [=](SorimoDatabase& db) {
            return Counted{selectionViewFor(db, table).getViewStats(classifier), enabledWithoutStrokes(db, table)};
        },
        [this, serial](Outcome<Counted> r) {
            if (serial != statsSerial_ || !r.value) return;  // a newer count is coming; a failed one changes nothing
            stats_ = r.value->stats;
            withoutStrokes_ = r.value->withoutStrokes;
            emit statsChanged();
        });
}

QString SelectionScreenModel::itemsNoun(std::int64_t n) const {
    switch (table_) {
    case SelectionTable::kanji: return tr("%Ln kanji", nullptr, int(n));
    case SelectionTable::word: return tr("%Ln word(s)", nullptr, int(n));
    case SelectionTable::hiragana:
    case SelectionTable::katakana: break;
    }
    return tr("%Ln kana", nullptr, int(n));
}

QString SelectionScreenModel::changedText(std::int64_t count, bool enabled) const {
    // One text per kind of item: the past participle agrees with the noun in some languages.
    const int n = int(count);
    switch (table_) {
    case SelectionTable::kanji: return enabled ? tr("%Ln kanji selected", nullptr, n) : tr("%Ln kanji deselected", nullptr, n);
    case SelectionTable::word:
        return enabled ? tr("%Ln word(s) selected", nullptr, n) : tr("%Ln word(s) deselected", nullptr, n);
    case SelectionTable::hiragana:
    case SelectionTable::katakana: break;
    }
    return enabled ? tr("%Ln kana selected", nullptr, n) : tr("%Ln kana deselected", nullptr, n);
}

QString SelectionScreenModel::confirmButton() const {
    // The first test asks whether a question is open, the second what it asks: an optional holding
    // false still counts as set.
    return pendingSetAll_ && *pendingSetAll_ ? tr("Select") : tr("Deselect");
}

void SelectionScreenModel::requestSetAll(bool enabled) {
    std::int64_t changing = 0;
    // Counts only the rows that would really change: with 50 on show and 30 already selected,
    // selecting all counts 20. That number decides whether to ask and appears in the question.
    for (const SelectionItem& it : items_.items()) changing += it.enabled != enabled;
    if (changing <= kConfirmAbove) {
        setAll(enabled);
        return;
    }
    pendingSetAll_ = enabled;
    confirmText_ = (enabled ? tr("Select %1? You can undo it right after.") : tr("Deselect %1? You can undo it right after."))
                       .arg(itemsNoun(changing));
    emit bulkChanged();
}

void SelectionScreenModel::confirmSetAll() {
    if (!pendingSetAll_) return;
    // Copied before the reset empties it. The question is closed before setAll() runs, so a second
    // confirmation finds nothing pending and does not repeat the change.
    const bool enabled = *pendingSetAll_;
    pendingSetAll_.reset();
    confirmText_.clear();
    emit bulkChanged();
    setAll(enabled);
}

void SelectionScreenModel::cancelSetAll() {
    if (!pendingSetAll_) return;
    pendingSetAll_.reset();
    confirmText_.clear();
    emit bulkChanged();
}

void SelectionScreenModel::undo() {
    if (!undo_) return;
    beginAction();
    // Copied because the offer is withdrawn at once: a second press then does nothing. It is not
    // offered again if the write fails.
    const Undo u = *undo_;
    undo_.reset();
    emit bulkChanged();
    SelectionTable table = table_;
    runDb<bool>(
        [table, u](SorimoDatabase& db) {
            // The ids are those the bulk change turned, so items that already had that state keep
            // it. If selecting all turned 20 of 50 rows, undoing deselects those 20 and leaves the
            // other 30 selected. As it goes by id, the tab or search on show now makes no
            // difference.
            setItemsEnabled(db, table, u.ids, !u.enabled);
            return true;
        },
        [this](Outcome<bool> r) {
            if (!r.value) setWriteError(tr("The change was not undone."), r.error);
        });
    loadItems();
    if (hasClassifiers()) loadClassifiers();
}

void SelectionScreenModel::dismissUndo() {
    if (!undo_) return;
    undo_.reset();
    emit bulkChanged();
}

// Changes the file first and lets the reload bring the new boxes, with no entry in edits_. Toggles
// made earlier are ahead in the queue and have serials the reload does not restore, so the bulk
// change wins over them.
void SelectionScreenModel::setAll(bool enabled) {
    beginAction();
    // What Undo puts back: the rows on show that this turns.
    Undo u{{}, enabled, {}};
    for (const SelectionItem& it : items_.items())
        if (it.enabled != enabled) u.ids.push_back(it.id);
    // The same limit as in requestSetAll(): undo is offered for the changes large enough to be
    // asked about. Exactly kConfirmAbove rows need no question and get no undo.
    if (u.ids.size() > static_cast<size_t>(kConfirmAbove)) {
        u.text = changedText(static_cast<std::int64_t>(u.ids.size()), enabled);
        undo_ = std::move(u);
    } else {
        // A small change also withdraws an earlier offer, which would otherwise undo something
        // other than the latest change.
        undo_.reset();
    }
    emit bulkChanged();
    SelectionTable table = table_;
    auto classifier = currentClassifier();
    DictLocale loc = locale();
    // Trimmed just as in loadItems(), so the write searches for the same text as the list.
    // Trimming only one of them could change other rows than those on show.
    std::string query = searchText_.trimmed().toStdString();
    runDb<bool>(
        [=](SorimoDatabase& db) {
            // With a search shown, the rows found; otherwise the tab, or the whole table.
            if (!query.empty()) setFoundEnabled(db, table, classifier, loc, query, enabled);
            else selectionViewFor(db, table).setAllEnabled(enabled, classifier);
            return true;
        },
        [this](Outcome<bool> r) {
            if (!r.value) setWriteError(tr("The items were not changed."), r.error);
        });
    // Queued behind the change: they read it.
    loadItems();
    if (hasClassifiers()) loadClassifiers();
}

// Carries no serial: each answer that arrives replaces saved_. After a save or a delete, this must
// be called once the write is queued, or it would read the old list.
void SelectionScreenModel::loadSavedSelections() {
    SelectionTable table = table_;
    runDb<std::vector<SavedSelection>>([table](SorimoDatabase& db) { return listSavedSelections(db, table); },
                                       [this](Outcome<std::vector<SavedSelection>> r) {
                                           if (!r.value) {
                                               setLoadError(r.error);
                                               return;
                                           }
                                           saved_ = std::move(*r.value);
                                           emit savedChanged();
                                       });
}

void SelectionScreenModel::setShowSaved(bool v) {
    if (showSaved_ == v) return;
    showSaved_ = v;
    // Emitted before the read, so the panel opens at once with the list from last time, and again
    // when the new one arrives. Closing it reads nothing.
    emit savedChanged();
    if (v) loadSavedSelections();
}

void SelectionScreenModel::loadSaved(qint64 id) {
    beginAction();
    SelectionTable table = table_;
    runDb<bool>(
        [table, id](SorimoDatabase& db) {
            loadSelection(db, table, id);
            return true;
        },
        [this](Outcome<bool> r) {
            if (!r.value) setWriteError(tr("The saved selection was not loaded."), r.error);
        });
    // Reloaded whether or not the write succeeds: the rows then show what the file holds, and a
    // write error stays on show through the reload.
    loadItems();
    if (hasClassifiers()) loadClassifiers();
}

void SelectionScreenModel::deleteSaved(qint64 id) {
    beginAction();
    SelectionTable table = table_;
    runDb<bool>(
        [table, id](SorimoDatabase& db) {
            deleteSelection(db, table, id);
            return true;
        },
        [this](Outcome<bool> r) {
            if (!r.value) setWriteError(tr("The saved selection was not deleted."), r.error);
        });
    // Only the saved selections are read again; the rows and the tabs' counts are not.
    loadSavedSelections();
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

// A name that is empty or all spaces saves nothing, but the dialog still closes and its field is
// cleared.
void SelectionScreenModel::save() {
    QString name = saveName_.trimmed();
    if (!name.isEmpty()) {
        beginAction();
        SelectionTable table = table_;
        // The task gets its own copy of the name, as saveName_ is cleared below, perhaps before
        // the task has run.
        std::string n = name.toStdString();
        runDb<bool>(
            [table, n](SorimoDatabase& db) {
                saveSelection(db, table, n);
                return true;
            },
            [this](Outcome<bool> r) {
                if (!r.value) setWriteError(tr("The selection was not saved."), r.error);
            });
        loadSavedSelections();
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

// Decides what letting go of a swiped row does. Offsets to the left are negative, so pulled grows
// with a pull to the left and is below zero for one to the right.
SelectionScreenModel::SwipeOutcome SelectionScreenModel::swipeOutcome(double offset, double width) {
    const double pulled = -offset;
    // Tested first, since a long pull would pass the button's test as well. In a row 300 wide the
    // limit is 180: an offset of -200 toggles. A row with no width yet cannot toggle, where 0.6 *
    // 0 would otherwise let any pull to the left do so.
    if (width > 0 && pulled >= 0.6 * width) return ToggleRow;
    if (pulled >= kSwipeButtonWidth / 2) return RevealButton;
    return CloseSwipe;
}

}  // namespace sorimo
