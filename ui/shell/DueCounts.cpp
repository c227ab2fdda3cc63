/*
 * Counts the reviews due in each section through the read pool and turns them into short texts for
 * the menus. Unless spaced review chooses the questions, reload() empties the map; otherwise it
 * starts a count whose result replaces the whole map. A change of the app's settings runs it
 * again.
 */
#include "ui/shell/DueCounts.h"


#include "engine/Clock.h"
#include "engine/SpacedReview.h"
#include "tasks/Background.h"
#include "ui/shell/Services.h"

namespace sorimo {

void DueCounts::setApp(AppModel* a) {
    if (app_ == a) return;
    if (app_) disconnect(app_, nullptr, this, nullptr);
    app_ = a;
    if (app_) connect(app_, &AppModel::settingsChanged, this, &DueCounts::reload);
    emit appChanged();
}

QString DueCounts::dueText(std::int64_t due) {
    //: Reviews due now, on a menu row: "12 due".
    return due > 0 ? tr("%Ln due", nullptr, int(due)) : QString();
}

void DueCounts::reload() {
    const AppSettings settings = app_ ? app_->settings() : AppSettings::load();
    // Taken before the mode is checked, so switching spaced review off also outdates a count still
    // running: if count 1 returns after reload 2 cleared the texts, 1 != 2 drops it.
    const std::uint64_t serial = ++serial_;
    if (settings.questionChoice != QuestionChoice::spaced) {
        if (!texts_.isEmpty()) {
            texts_.clear();
            emit changed();
        }
        return;
    }
    SorimoDatabase* db = &uiDatabase();
    const double target = settings.spacedReview.targetRecall;
    runInBackground(
        readPool(), this, [db, target] { return dueBySection(*db, target, currentTime()); },
        [serial](DueCounts& self, Outcome<std::array<std::int64_t, 4>> r) {
            if (serial != self.serial_) return;  // a newer count was asked for
            if (!r.value) return;  // the counts are decoration: the menu works without them
            const char* keys[] = {"hiragana", "katakana", "kanji", "word"};
            QVariantMap texts;
            for (size_t i = 0; i < 4; ++i) texts[keys[i]] = dueText((*r.value)[i]);
            self.texts_ = texts;
            emit self.changed();
        });
}

}  // namespace sorimo
