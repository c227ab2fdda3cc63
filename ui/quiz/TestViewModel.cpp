/*
 * Ties a test view to one question and the runner it answers through. setScreen() takes the runner
 * the screen has at that moment and hands it to bind(), which copies the question; the text, style
 * and answer getters work from that copy. The timer started in the constructor is restarted at
 * each change, and freshKey() measures key presses against it.
 */
#include "ui/quiz/TestViewModel.h"

#include <QVariantMap>
#include <algorithm>

#include "dictionary/ItemText.h"
#include "ui/shell/Palette.h"
#include "ui/quiz/QuestionStyle.h"
#include "ui/shell/StatsBarSections.h"

namespace sorimo {

TestViewModel::TestViewModel(QObject* parent) : QObject(parent) { changedAt_.start(); }

bool TestViewModel::freshKey(bool autoRepeat) const {
    // A press 299 ms after a change is refused, one at 300 ms counts.
    return !autoRepeat && changedAt_.elapsed() >= kKeyCalmMs;
}

void TestViewModel::setScreen(TestScreenModel* screen) {
    screen_ = screen;
    bind(screen_ ? screen_->runner() : nullptr);
}

void TestViewModel::bind(TestRunner* runner) {
    runner_ = runner;
    question_ = runner ? runner->question() : std::nullopt;
    viewChanged();
    // Subclasses set themselves up for the new question here, before the signals make QML read
    // them again.
    questionBound();
    emit questionChanged();
    emit stateChanged();
}

bool TestViewModel::kanaWords() const { return runner_ ? runner_->settings().kanaWords : true; }

QString TestViewModel::answerTextOf(const ItemData& item) const {
    if (!question_) return {};
    return QString::fromStdString(answerText(item, question_->testType, kanaWords()).value_or(""));
}

QString TestViewModel::questionText() const {
    if (!question_) return {};
    return QString::fromStdString(sorimo::questionText(question_->item, question_->testType, kanaWords()));
}

QuestionStyle TestViewModel::questionStyle() const {
    if (!question_) return {};
    return sorimo::questionStyle(question_->testType, runner_ ? runner_->settings().fontType : FontType::mincho);
}

QString TestViewModel::fontFamily() const {
    return jpFontFamily(runner_ ? runner_->settings().fontType : FontType::mincho);
}

QString TestViewModel::testTypeName() const {
    return question_ ? QString::fromStdString(std::string(name(question_->testType))) : QString();
}

void TestViewModel::showDebug() {
    if (screen_) screen_->requestDebug();
}

}  // namespace sorimo
