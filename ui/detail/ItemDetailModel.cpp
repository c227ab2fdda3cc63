/*
 * Backs the detail screen of one kana, kanji or word: the title, glyph and description come
 * straight from the handle, while strokes, related items and history come from a background read.
 * Setting the item, completing the component, changing the language and retrying all lead to
 * start(), whose result returns through apply() or ends as an error text. started_ holds this to
 * one read per opening, and loadSerial_ tells a late result from the current one. The drill-down
 * target is kept apart and starts no read here.
 */
#include "ui/detail/ItemDetailModel.h"

#include "dictionary/Pitch.h"

#include <QDateTime>
#include <QLocale>
#include <QThreadPool>
#include <QVariantMap>

#include "engine/ItemDetail.h"
#include "tasks/Background.h"
#include "dictionary/ItemText.h"
#include "ui/shell/Palette.h"
#include "ui/shell/StatsBarSections.h"
#include "ui/shell/Services.h"
#include "ui/shell/ItemHandle.h"
#include "settings/Translations.h"

namespace sorimo {

ItemDetailModel::ItemDetailModel(QObject* parent) : QObject(parent) {
    // Its labels and the history's words are made here: a new language reads them again.
    connect(&Translations::instance(), &Translations::changed, this, [this] {
        // The getters call tr() each time they are read, so the signals alone refresh the texts;
        // nothing is loaded again.
        emit itemChanged();
        emit loadedChanged();
    });
}

void ItemDetailModel::setItem(const QVariant& v) {
    ItemHandle h = handleOf(v);
    if (h == handle_) return;
    handle_ = h;
    started_ = false;
    loaded_ = false;
    errorText_.clear();
    // Makes a read still running for the previous item stale even when no start() follows, as with
    // an invalid handle.
    ++loadSerial_;
    data_ = {};
    emit itemChanged();
    emit loadedChanged();
    // Before completion QML may still be setting the locale, so the first read is left to
    // componentComplete().
    if (complete_) start();
}

void ItemDetailModel::componentComplete() {
    complete_ = true;
    start();
}

QString ItemDetailModel::locale() const { return QString::fromStdString(std::string(text(locale_))); }

void ItemDetailModel::setLocale(const QString& l) {
    // Unknown text counts as English, so it changes nothing when English is already set.
    const DictLocale locale = dictLocaleFromText(l.toStdString()).value_or(DictLocale::en);
    if (locale == locale_) return;
    locale_ = locale;
    emit itemChanged();
    // The lists read in the old language are read again.
    if (started_) retry();
}

QString ItemDetailModel::title() const {
    if (!handle_.valid()) return {};
    return handle_.data.isKana() ? tr("Kana") : handle_.data.isKanji() ? tr("Kanji") : tr("Word");
}

QString ItemDetailModel::glyph() const { return handle_.glyph(); }

QString ItemDetailModel::wordReading() const {
    const WordData* w = handle_.valid() ? handle_.data.word() : nullptr;
    return w ? QString::fromStdString(w->reading) : QString();
}

QString ItemDetailModel::wordAccent() const {
    const WordData* w = handle_.valid() ? handle_.data.word() : nullptr;
    // An accent that gives no pattern for this reading is left out, as if the word had none.
    return w && pitchPattern(w->reading, w->accent) ? QString::fromStdString(w->accent) : QString();
}

QString ItemDetailModel::description() const {
    const WordData* w = handle_.valid() ? handle_.data.word() : nullptr;
    if (!w) return handle_.description();
    return QString::fromStdString(joined(w->meanings, ", "));
}

QString ItemDetailModel::metaLine() const {
    if (!handle_.valid()) return {};
    if (const KanjiData* k = handle_.data.kanji()) {
        QString s = tr("JLPT N%1").arg(k->jlptLevel) + QString::fromUtf8(" \u00B7 ");
        // The count appears once the read has filled the strokes, so the line is notified by
        // loadedChanged, which setItem() emits too.
        if (!data_.strokes.empty()) s += tr("%Ln stroke(s)", nullptr, int(data_.strokes.size()));
        return s;
    }
    //: A word's frequency rank ("freq 120": the 120th most frequent word).
    if (const WordData* w = handle_.data.word()) return tr("freq %1").arg(w->freq);
    return {};
}

QStringList ItemDetailModel::strokes() const {
    QStringList out;
    for (const std::string& s : data_.strokes) out.append(QString::fromStdString(s));
    return out;
}

QVariantList ItemDetailModel::handles(const std::vector<ItemData>& items) {
    QVariantList out;
    for (const ItemData& i : items) out.append(QVariant::fromValue(ItemHandle(i)));
    return out;
}

QVariantList ItemDetailModel::containingWords() const {
    QVariantList out;
    for (const ItemData& i : data_.containingWords) {
        const WordData* w = i.word();
        out.append(QVariant::fromValue(ContainingWordRow{ItemHandle(i), QString::fromStdString(w->word),
                                                         QString::fromStdString(w->reading),
                                                         QString::fromStdString(joined(w->meanings, ", ")),
                                                         QString::fromStdString(w->accent)}));
    }
    return out;
}

QVariantList ItemDetailModel::history() const {
    QVariantList out;
    QLocale locale;
    // Takes entries from the front of the list: 45 give 30 rows, 3 give 3.
    for (size_t i = 0; i < data_.history.size() && i < static_cast<size_t>(kHistoryShown); ++i) {
        const ItemHistoryEntry& e = data_.history[i];
        // The stored time is in seconds and Qt wants milliseconds: 1.5 becomes 1500.
        QDateTime when = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(e.time * 1000.0)).toLocalTime();
        const QString label = e.certainty == Certainty::sure    ? tr("Correct")
                              : e.certainty == Certainty::maybe ? tr("Missed", "an answer given with a doubt")
                                                                : tr("Wrong");
        out.append(QVariant::fromValue(AnswerHistoryRow{locale.toString(when, QLocale::ShortFormat), label,
                                                        certaintyColor(e.certainty), QString::number(e.identity())}));
    }
    return out;
}

void ItemDetailModel::start() {
    // An invalid handle leaves started_ false, so a later item can still start.
    if (started_ || !handle_.valid()) return;
    started_ = true;
    // The worker gets copies, because the model's own fields can change on its thread during the
    // read.
    ItemData item = handle_.data;
    DictLocale locale = locale_;
    SorimoDatabase* db = &uiDatabase();
    // Raised here as well so that a retry outdates the read before it: if the first read took 2,
    // the retry takes 3 and a result carrying 2 is dropped.
    const std::uint64_t serial = ++loadSerial_;
    runInBackground(
        readPool(), this, [db, item, locale] { return loadItemDetailOrThrow(*db, item, locale); },
        [serial](ItemDetailModel& self, Outcome<Loaded> r) {
            if (serial != self.loadSerial_) return;  // another item is shown now
            if (!r.value) {
                // The header stays; the lists could not be read.
                self.errorText_ = r.error;
                // data_ and loaded_ stay as they were: empty and false after a failed first read,
                // the earlier lists after a failed reread.
                emit self.loadedChanged();
                return;
            }
            self.errorText_.clear();
            self.apply(std::move(*r.value));
        });
}

// Lifts only the guard; the lists and any error text stay up until the new read reports.
void ItemDetailModel::retry() {
    started_ = false;
    start();
}

void ItemDetailModel::apply(Loaded data) {
    data_ = std::move(data);
    loaded_ = true;
    emit loadedChanged();
}

// An invalid handle leaves the current target open; a valid one replaces it.
void ItemDetailModel::openDetail(const QVariant& item) {
    ItemHandle h = handleOf(item);
    if (!h.valid()) return;
    drill_ = h.data;
    emit drillTargetChanged();
}

void ItemDetailModel::closeDetail() {
    drill_.reset();
    emit drillTargetChanged();
}

}  // namespace sorimo
