/*
 * Two paths feed the card. reload() computes a summary on the read pool and hands it to apply(),
 * while findContinue() looks up the last quiz in the settings without touching the database. The
 * getters build their texts from the stored summary on each call, so whoever changes that state
 * must emit the matching signal.
 */
#include "ui/shell/TodayModel.h"


#include "engine/Clock.h"
#include "ui/shell/DueCounts.h"
#include "tasks/Background.h"
#include "ui/shell/Services.h"

namespace sorimo {

// setApp only connects; the first load waits until QML has set the initial properties, so app_ can
// be in place.
void TodayModel::componentComplete() {
    findContinue();
    reload();
}

void TodayModel::setApp(AppModel* a) {
    if (app_ == a) return;
    // Without this the previous model's signals would go on triggering reloads here.
    if (app_) disconnect(app_, nullptr, this, nullptr);
    app_ = a;
    if (app_) {
        connect(app_, &AppModel::settingsChanged, this, [this] {
            findContinue();
            reload();
        });
        connect(app_, &AppModel::lastQuizChanged, this, &TodayModel::findContinue);
    }
    emit appChanged();
}

QString TodayModel::streakText() const {
    const int n = summary_.streak.current;
    //: The streak's length, shown large beside "streak".
    return tr("%Ln day(s)", nullptr, n);
}

QString TodayModel::streakNote() const {
    if (summary_.streak.practisedToday) return tr("✓ Practised today");
    if (summary_.streak.current > 0) return tr("Practise today to keep your streak");
    return tr("Practise today to start a streak");
}

QString TodayModel::answersText() const {
    const std::int64_t n = summary_.answersToday;
    if (n == 0) return tr("No answers yet today");
    return tr("%Ln answer(s) today", nullptr, int(n));
}

QVariantList TodayModel::dueRows() const {
    QVariantList out;
    if (!spaced_) return out;
    for (SectionKind s : {SectionKind::hiragana, SectionKind::katakana, SectionKind::kanji, SectionKind::word}) {
        // The enum's value is the index into due; the key order in dueTexts must agree with it.
        const std::int64_t n = summary_.due[static_cast<size_t>(s)];
        if (n <= 0) continue;
        out.append(QVariant::fromValue(DueRow{text(s), title(s), DueCounts::dueText(n), Route::toSection(s)}));
    }
    return out;
}

QVariantMap TodayModel::dueTexts() const {
    QVariantMap out;
    if (!spaced_) return out;
    const char* keys[] = {"hiragana", "katakana", "kanji", "word"};
    for (size_t i = 0; i < 4; ++i) out[keys[i]] = DueCounts::dueText(summary_.due[i]);
    return out;
}

QString TodayModel::dueNote() const {
    if (!loaded_ || !summary_.everPractised) return {};
    if (!spaced_) return tr("Turn on spaced review in Settings to see what falls due");
    return dueRows().isEmpty() ? tr("Nothing due now: all caught up") : QString();
}

void TodayModel::findContinue() {
    auto found = entryFor(app_ ? app_->settings().lastQuiz : std::vector<TestType>{});
    std::optional<TestEntry> next;
    if (found) {
        continueSectionKind_ = found->first;
        next = found->second;
    }
    // Only an entry appearing, vanishing or changing its label is announced, though continue_ is
    // replaced each time.
    const bool same = next.has_value() == continue_.has_value() && (!next || next->label == continue_->label);
    continue_ = next;
    if (!same) emit continueChanged();
}

void TodayModel::apply(const TodaySummary& s, bool spaced) {
    summary_ = s;
    spaced_ = spaced;
    loaded_ = true;
    error_.clear();
    emit changed();
}

void TodayModel::reload() {
    // Settings are read here, on the caller's thread; the job gets copies of the two values it
    // needs.
    const AppSettings settings = app_ ? app_->settings() : AppSettings::load();
    const bool spaced = settings.questionChoice == QuestionChoice::spaced;
    const double target = settings.spacedReview.targetRecall;
    // If reloads 1 and 2 overlap and 1 answers last, serial_ is already 2 and that reply is
    // dropped.
    const std::uint64_t serial = ++serial_;
    SorimoDatabase* db = &uiDatabase();
    runInBackground(
        readPool(), this, [db, spaced, target] { return todaySummary(*db, spaced, target, currentTime()); },
        [serial, spaced](TodayModel& self, Outcome<TodaySummary> r) {
            if (serial != self.serial_) return;  // a newer read was asked for
            if (!r.value) {
                // summary_ and loaded_ stay untouched; the text remains until the next apply()
                // clears it.
                self.error_ = tr("Today's figures could not be read: %1").arg(r.error);
                emit self.changed();
                return;
            }
            self.apply(*r.value, spaced);
        });
}

}  // namespace sorimo
