/*
 * Turns the current test question into what a quiz view shows, and turns taps and keys into graded
 * answers for a TestRunner. Binding a view, by setScreen() or bind(), gives it its own copy of the
 * question; the subclasses for multiple choice, typed romaji and kanji composition read that copy
 * and remember what the user did. A miss stays on show until a further tap or key asks for the
 * next question, while a right choice or right typed text moves on at once. Composition is graded
 * as a whole and waits either way. All three share the changedAt_ clock, which holds back presses
 * that come too soon.
 */
#include "ui/quiz/TestViewModels.h"

#include <QVariantMap>
#include <algorithm>

#include "dictionary/ItemText.h"
#include "ui/shell/Palette.h"
#include "ui/quiz/QuizWidgets.h"

namespace sorimo {

// Any other name counts as not known, so a misspelt certainty lowers the grade instead of raising
// an error.
Certainty certaintyFromName(const QString& name) {
    if (name == "sure") return Certainty::sure;
    if (name == "maybe") return Certainty::maybe;
    return Certainty::dontKnow;
}

// The clock has to run from the start: freshKey() reads elapsed(), which has no meaning on a timer
// that was never started.
TestViewModel::TestViewModel(QObject* parent) : QObject(parent) { changedAt_.start(); }

// The limit itself counts as calm: a press 120 ms after a change is ignored, one at 300 ms is
// taken.
bool TestViewModel::freshKey(bool autoRepeat) const {
    return !autoRepeat && changedAt_.elapsed() >= kKeyCalmMs;
}

// An object of another type casts to null, which unbinds the view: the question becomes empty and
// the getters fall back to their defaults.
void TestViewModel::setScreen(QObject* screen) {
    screen_ = qobject_cast<TestScreenModel*>(screen);
    bind(screen_ ? screen_->runner() : nullptr);
}

// The question is held by value, so the view keeps showing it until bind() is called again. The
// clock restarts and questionBound() runs before the signals, which lets a subclass set up its
// state before bindings read it.
void TestViewModel::bind(TestRunner* runner) {
    runner_ = runner;
    question_ = runner ? runner->question() : std::nullopt;
    viewChanged();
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
    // The namespace is spelled out because this member hides the free function of the same name.
    return QString::fromStdString(sorimo::questionText(question_->item, question_->testType, kanaWords()));
}

QVariantMap TestViewModel::questionStyle() const {
    if (!question_) return {};
    return questionStyleVariant(question_->testType, runner_ ? runner_->settings().fontType : FontType::mincho);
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

// ---- multiple choice ----

bool isCorrectAnswer(const PreparedQuestion& q, int index, bool kanaWords) {
    if (index < 0 || index >= static_cast<int>(q.answers.size())) return false;
    const ItemData& a = q.answers[static_cast<size_t>(index)];
    const ItemData& i = q.item;
    // The same item is right whatever its texts. The texts are compared next because two items can
    // look alike in the grid: when a reading is asked for and two words share it, the user cannot
    // tell the cells apart, so both count.
    if (a.id() == i.id()) return true;
    TestType t = q.testType;
    if (answerText(a, t, kanaWords).value_or("") == answerText(i, t, kanaWords).value_or("")) return true;
    // The other way round: two items that pose the same question are both true answers to it, even
    // if their answer texts differ.
    return sorimo::questionText(a, t, kanaWords) == sorimo::questionText(i, t, kanaWords);
}

bool isProseTest(TestType t) {
    switch (t) {
    case TestType::kanjiToReading:
    case TestType::kanjiToMeaning:
    case TestType::wordToReading:
    case TestType::wordToMeaning: return true;
    default: return false;
    }
}

bool isJapaneseGlyphTest(TestType t) {
    switch (t) {
    case TestType::romajiToHiragana:
    case TestType::romajiToKatakana:
    case TestType::readingToKanji:
    case TestType::meaningToKanji:
    case TestType::readingToWord:
    case TestType::meaningToWord:
    case TestType::kanjiComposition: return true;
    default: return false;
    }
}

bool QuizModel::isCorrectAnswer(int index) const {
    return question_ && sorimo::isCorrectAnswer(*question_, index, kanaWords());
}

// Without a runner nothing is hidden. Grading also uncovers the answers, since mark() has
// something to say from then on.
bool QuizModel::answersVisible() const {
    bool hide = runner_ ? runner_->settings().hideAnswers : false;
    return !hide || revealed_ || answered();
}

bool QuizModel::isProse() const { return question_ && isProseTest(question_->testType); }

bool QuizModel::isJapaneseGlyph() const { return question_ && isJapaneseGlyphTest(question_->testType); }

bool QuizModel::singleButton() const { return runner_ && runner_->settings().singleButtonMode; }

// Right cells are marked whichever cell was picked, and there can be several. With cell 0 picked
// and cell 2 right, 0 is "wrongPicked" and 2 is "correct". After "don't know" no index is stored,
// so no cell is marked as wrong.
QString QuizModel::mark(int index) const {
    if (!answered()) return {};
    if (isCorrectAnswer(index)) return "correct";
    if (pickedIndex_ && *pickedIndex_ == index) return "wrongPicked";
    return {};
}

QVariantList QuizModel::cells() const {
    QVariantList out;
    if (!question_) return out;
    for (int i = 0; i < static_cast<int>(question_->answers.size()); ++i) {
        // After grading only the right cells stay enabled. The digits follow keyPressed(), which
        // knows nine positions: cell 0 shows "1", cell 8 shows "9" and a tenth cell shows none.
        out.append(QVariantMap{{"text", answerTextOf(question_->answers[static_cast<size_t>(i)])},
                               {"mark", mark(i)},
                               {"enabled", !answered() || isCorrectAnswer(i)},
                               {"digit", i < 9 ? QString::number(i + 1) : QString()}});
    }
    return out;
}

// Grades the first time and moves on once answered, when index and certainty no longer matter.
void QuizModel::submit(int index, const QString& certainty) {
    if (!question_ || !runner_) return;
    if (answered()) {
        runner_->loadNext();
        return;
    }
    if (index < 0 || index >= static_cast<int>(question_->answers.size())) return;
    if (!isCorrectAnswer(index)) {
        // Stored before the runner is told, so answered() is already true while submitAnswer()
        // runs. The certainty is dropped for a wrong choice, and the item picked goes along with
        // the answer.
        pickedIndex_ = index;
        viewChanged();
        emit stateChanged();
        runner_->submitAnswer(Certainty::dontKnow, question_->answers[static_cast<size_t>(index)]);
        return;
    }
    // A second tap before the next question arrives is refused by the runner.
    bool first = !runner_->questionAnswered();
    // A right choice leaves answered() false, so a quick second tap gets here again. Reading the
    // runner's state before this call keeps that tap from calling loadNext() twice.
    runner_->submitAnswer(certaintyFromName(certainty), std::nullopt);
    if (first) runner_->loadNext();
}

void QuizModel::dontKnow() {
    if (!runner_) return;
    if (!answered()) {
        dontKnowMarker_ = true;
        viewChanged();
        emit stateChanged();
        runner_->submitAnswer(Certainty::dontKnow, std::nullopt);
    } else {
        runner_->loadNext();
    }
}

// The bottom button goes through up to three stages: show hidden answers, give up, move on. The
// last two are told apart in dontKnow().
void QuizModel::bottomTap() {
    if (!answersVisible()) {
        reveal();
        return;
    }
    dontKnow();
}

void QuizModel::reveal() {
    revealed_ = true;
    viewChanged();
    emit stateChanged();
}

bool QuizModel::keyPressed(int key, bool shift, bool autoRepeat) {
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (freshKey(autoRepeat)) bottomTap();
        return true;
    }
    // Shift turns digits into symbols on most layouts; the key code tells the position.
    static const int shifted[] = {Qt::Key_Exclam, Qt::Key_At, Qt::Key_NumberSign, Qt::Key_Dollar, Qt::Key_Percent,
                                  Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk, Qt::Key_ParenLeft};
    int digit = 0;
    if (key >= Qt::Key_1 && key <= Qt::Key_9) digit = key - Qt::Key_0;
    // A symbol proves that Shift was held, whatever the flag says: Key_At is at index 1, so it
    // becomes digit 2 with shift set.
    for (int i = 0; i < 9 && !digit; ++i)
        if (key == shifted[i]) {
            digit = i + 1;
            shift = true;
        }
    // Keys for cells that are hidden or do not exist are left to others: with four answers, 5
    // returns false.
    if (!digit || !answersVisible() || !question_ || digit > static_cast<int>(question_->answers.size())) return false;
    // Single button mode ignores Shift and always sends "sure". On an answered question the digit
    // reaches the first branch of submit() and loads the next one.
    if (freshKey(autoRepeat)) submit(digit - 1, shift && !singleButton() ? "maybe" : "sure");
    return true;
}

// ---- typed romaji ----

void TextTestModel::setInput(const QString& v) {
    // The text is frozen once graded, so a wrong answer stays as it was typed. Setting an equal
    // text emits nothing, which keeps a two-way binding from going round.
    if (answered_ || input_ == v) return;
    input_ = v;
    emit stateChanged();
}

QString TextTestModel::expected() const {
    if (!question_) return {};
    if (const KanaData* k = question_->item.kana()) return QString::fromStdString(k->romaji);
    return {};
}

QString TextTestModel::normalised(const QString& input) { return input.trimmed().toLower(); }

void TextTestModel::submit(const QString& certaintyName) {
    if (!runner_ || !question_) return;
    if (answered_) {
        runner_->loadNext();
        return;
    }
    Certainty c = certaintyFromName(certaintyName);
    if (c != Certainty::dontKnow) {
        QString typed = normalised(input_);
        // An empty field is not graded, so Return on it does nothing. Otherwise "  KA " is
        // compared as "ka".
        if (typed.isEmpty()) return;
        if (typed == expected()) {
            // As in the quiz, answered_ stays false on this path, so a repeated submit must not
            // load a second question.
            bool first = !runner_->questionAnswered();
            runner_->submitAnswer(c, std::nullopt);
            if (first) runner_->loadNext();
            return;
        }
    } else {
        // Giving up drops the typed text; a wrong text falls through to the same grading but stays
        // in the field.
        input_.clear();
    }
    answered_ = true;
    viewChanged();
    emit stateChanged();
    runner_->submitAnswer(Certainty::dontKnow, std::nullopt);
}

void TextTestModel::next() {
    if (runner_) runner_->loadNext();
}

bool TextTestModel::keyPressed(int key, bool autoRepeat) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (freshKey(autoRepeat)) submit("sure");
    return true;
}

// ---- composition ----

bool CompositionModel::isPart(std::int64_t id) const {
    if (!question_ || !question_->compositionParts) return false;
    const auto& parts = *question_->compositionParts;
    return std::find(parts.begin(), parts.end(), id) != parts.end();
}

// Crosses what was chosen with what belongs. With parts 1 and 2, and 1 and 5 chosen, 1 is
// selectedRight, 2 is missed, 5 is selectedWrong and the others are neutral.
CompositionModel::ValidationState CompositionModel::validationState(const ItemData& item) const {
    if (!validated_) return ValidationState::neutral;
    bool s = selected_.contains(item.id());
    bool p = isPart(item.id());
    if (s && p) return ValidationState::selectedRight;
    if (!s && p) return ValidationState::missed;
    if (s && !p) return ValidationState::selectedWrong;
    return ValidationState::neutral;
}

QColor CompositionModel::backgroundColor(const ItemData& item) const {
    switch (validationState(item)) {
    case ValidationState::selectedWrong: return Palette::itemBad2();
    case ValidationState::missed: return Palette::itemBad();
    case ValidationState::selectedRight: return Palette::itemGood();
    case ValidationState::neutral:
        // Before grading every cell is neutral, so the selection decides the colour here. After
        // grading, neutral is left only for cells neither chosen nor part of the kanji.
        return selected_.contains(item.id()) ? Palette::itemGood() : Palette::backgroundDontKnow();
    }
    return Palette::backgroundDontKnow();
}

QString CompositionModel::validationStateName(int index) const {
    if (!question_ || index < 0 || index >= static_cast<int>(question_->answers.size())) return {};
    switch (validationState(question_->answers[static_cast<size_t>(index)])) {
    case ValidationState::neutral: return "neutral";
    case ValidationState::selectedRight: return "selectedRight";
    case ValidationState::selectedWrong: return "selectedWrong";
    case ValidationState::missed: return "missed";
    }
    return {};
}

QVariantList CompositionModel::candidates() const {
    QVariantList out;
    if (!question_) return out;
    for (size_t i = 0; i < question_->answers.size(); ++i) {
        const ItemData& a = question_->answers[i];
        out.append(QVariantMap{{"text", answerTextOf(a)},
                               {"color", backgroundColor(a)},
                               {"selected", selected_.contains(a.id())},
                               {"digit", i < 9 ? QString::number(i + 1) : QString()}});
    }
    return out;
}

// No viewChanged() here: Return straight after picking the last part has to count.
void CompositionModel::toggle(int index) {
    if (validated_ || !question_ || index < 0 || index >= static_cast<int>(question_->answers.size())) return;
    qint64 id = question_->answers[static_cast<size_t>(index)].id();
    if (selected_.contains(id)) selected_.remove(id);
    else selected_.insert(id);
    emit stateChanged();
}

// Grades once; later calls do nothing. The selection and the flag are set before the signal, so
// cells read in answer to it already have their final colours.
void CompositionModel::validate(const QSet<qint64>& selection) {
    if (validated_ || !question_ || !runner_) return;
    selected_ = selection;
    validated_ = true;
    viewChanged();
    emit stateChanged();
    // All or nothing over the candidates shown: with parts 1 and 2, choosing just 1 fails on 2,
    // and choosing 1, 2 and 5 fails on 5.
    bool allAgree = std::all_of(question_->answers.begin(), question_->answers.end(),
                                [&](const ItemData& a) { return selected_.contains(a.id()) == isPart(a.id()); });
    runner_->submitAnswer(allAgree ? Certainty::sure : Certainty::dontKnow, std::nullopt);
}

void CompositionModel::done() { validate(selected_); }
// Grading an empty selection shows each part among the candidates as missed.
void CompositionModel::dontKnow() { validate({}); }
void CompositionModel::next() {
    if (runner_) runner_->loadNext();
}

bool CompositionModel::keyPressed(int key, bool autoRepeat) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!freshKey(autoRepeat)) return true;
        if (validated_) next();
        else done();
        return true;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        // A held digit is swallowed, since auto-repeat would flip the part on and off. The calm
        // time does not apply, so parts can be picked in quick succession.
        if (!autoRepeat) toggle(key - Qt::Key_1);
        return true;
    }
    return false;
}

}  // namespace sorimo
