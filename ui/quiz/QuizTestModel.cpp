/*
 * Judges the picks of a multiple-choice question and passes the results to the runner. Taps and
 * keys end in submit, dontKnow or reveal; once answered() holds, the first two load the next
 * question instead of answering. pickedIndex_ and dontKnowMarker_ record only a wrong pick or a
 * "don't know", which stay on screen with their marks. A right pick moves on at once and sets
 * neither.
 */
#include "ui/quiz/QuizTestModel.h"

#include "dictionary/ItemText.h"

namespace sorimo {


// Several indexes can be right for one question: a choice that cannot be told apart from the asked
// item must not count as a mistake.
bool isCorrectAnswer(const PreparedQuestion& q, int index, bool kanaWords) {
    if (index < 0 || index >= static_cast<int>(q.answers.size())) return false;
    const ItemData& a = q.answers[static_cast<size_t>(index)];
    const ItemData& i = q.item;
    if (a.id() == i.id()) return true;
    TestType t = q.testType;
    if (answerText(a, t, kanaWords).value_or("") == answerText(i, t, kanaWords).value_or("")) return true;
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

bool QuizTestModel::isCorrectAnswer(int index) const {
    // The prefix reaches the free function; the bare name would find this member, which takes one
    // argument.
    return question_ && sorimo::isCorrectAnswer(*question_, index, kanaWords());
}

bool QuizTestModel::answersVisible() const {
    bool hide = runner_ ? runner_->settings().hideAnswers : false;
    return !hide || revealed_ || answered();
}

bool QuizTestModel::isProse() const { return question_ && isProseTest(question_->testType); }

bool QuizTestModel::isJapaneseGlyph() const { return question_ && isJapaneseGlyphTest(question_->testType); }

bool QuizTestModel::singleButton() const { return runner_ && runner_->settings().singleButtonMode; }

QuizTestModel::Mark QuizTestModel::mark(int index) const {
    // Keeps the right choice from showing before an answer. After "don't know" the right choices
    // are marked and no cell is WrongPicked.
    if (!answered()) return NoMark;
    if (isCorrectAnswer(index)) return Correct;
    if (pickedIndex_ && *pickedIndex_ == index) return WrongPicked;
    return NoMark;
}

QVariantList QuizTestModel::cells() const {
    QVariantList out;
    if (!question_) return out;
    for (int i = 0; i < static_cast<int>(question_->answers.size()); ++i) {
        // Once answered, only right cells stay enabled, and a tap on one moves on through submit.
        // Cells past the ninth get no digit, as the keys end at 9.
        out.append(QVariant::fromValue(AnswerCellRow{answerTextOf(question_->answers[static_cast<size_t>(i)]), mark(i),
                                                     !answered() || isCorrectAnswer(i),
                                                     i < 9 ? QString::number(i + 1) : QString()}));
    }
    return out;
}

void QuizTestModel::submit(int index, Pick pick) {
    if (!question_ || !runner_) return;
    // Comes before the range check, so once answered any index moves on.
    if (answered()) {
        runner_->loadNext();
        return;
    }
    if (index < 0 || index >= static_cast<int>(question_->answers.size())) return;
    if (!isCorrectAnswer(index)) {
        // Set before the signals, because answered(), mark() and cells() are worked out from it
        // when the view reads them again.
        pickedIndex_ = index;
        viewChanged();
        emit stateChanged();
        runner_->submitAnswer(Certainty::dontKnow, question_->answers[static_cast<size_t>(index)]);
        return;
    }
    // A second tap before the next question arrives is refused by the runner.
    bool first = !runner_->questionAnswered();
    runner_->submitAnswer(pick == Sure ? Certainty::sure : Certainty::maybe, std::nullopt);
    // Only the tap that found the question unanswered asks for the next one, so a double tap does
    // not ask twice.
    if (first) runner_->loadNext();
}

void QuizTestModel::dontKnow() {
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

void QuizTestModel::bottomTap() {
    // With hidden answers the first tap reveals them, the second says "don't know" and the third
    // moves on.
    if (!answersVisible()) {
        reveal();
        return;
    }
    dontKnow();
}

void QuizTestModel::reveal() {
    revealed_ = true;
    viewChanged();
    emit stateChanged();
}

bool QuizTestModel::keyPressed(int key, bool shift, bool autoRepeat) {
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (freshKey(autoRepeat)) bottomTap();
        return true;
    }
    // Shift turns digits into symbols on most layouts; the key code tells the position.
    static const int shifted[] = {Qt::Key_Exclam, Qt::Key_At, Qt::Key_NumberSign, Qt::Key_Dollar, Qt::Key_Percent,
                                  Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk, Qt::Key_ParenLeft};
    int digit = 0;
    if (key >= Qt::Key_1 && key <= Qt::Key_9) digit = key - Qt::Key_0;
    // Shift+2 on a US layout arrives as Key_At: i = 1 gives digit 2, which ends in submit(1,
    // NotSure). A plain digit skips the loop.
    for (int i = 0; i < 9 && !digit; ++i)
        if (key == shifted[i]) {
            digit = i + 1;
            shift = true;
        }
    // Returning false leaves the key to others; digits pick nothing while the answers are hidden.
    if (!digit || !answersVisible() || !question_ || digit > static_cast<int>(question_->answers.size())) return false;
    // In single-button mode Shift is ignored and the pick counts as Sure.
    if (freshKey(autoRepeat)) submit(digit - 1, shift && !singleButton() ? NotSure : Sure);
    return true;
}

}  // namespace sorimo
