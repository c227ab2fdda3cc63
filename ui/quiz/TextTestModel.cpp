/*
 * Grades romaji typed for a kana, taking any spelling that acceptedRomaji() lists for it. Right
 * text is submitted and the next question loaded at once; wrong text or giving up locks the field
 * through answered_, and the next submit() or next() moves on. A runner and a question must be
 * bound before submit() has any effect.
 */
#include "ui/quiz/TextTestModel.h"

#include "dictionary/Romaji.h"

namespace sorimo {


void TextTestModel::setInput(const QString& v) {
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

// Expects text that has been through normalised(), as the comparison is exact: "KA" would fail
// where "ka" passes. An item without kana data accepts nothing.
bool TextTestModel::isAccepted(const QString& typed) const {
    if (!question_) return false;
    const KanaData* k = question_->item.kana();
    if (!k) return false;
    const std::string t = typed.toStdString();
    for (const std::string& spelling : acceptedRomaji(k->romaji, k->uniqueRomaji))
        if (t == spelling) return true;
    return false;
}

void TextTestModel::submit(Answer answer) {
    if (!runner_ || !question_) return;
    if (answered_) {
        runner_->loadNext();
        return;
    }
    Certainty c = answer == Sure ? Certainty::sure : answer == NotSure ? Certainty::maybe : Certainty::dontKnow;
    if (c != Certainty::dontKnow) {
        QString typed = normalised(input_);
        if (typed.isEmpty()) return;
        if (isAccepted(typed)) {
            // Read before submitting: answered_ stays false on a right answer, so a second press
            // must not load twice.
            bool first = !runner_->questionAnswered();
            runner_->submitAnswer(c, std::nullopt);
            if (first) runner_->loadNext();
            return;
        }
    } else {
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
    if (freshKey(autoRepeat)) submit(Sure);
    return true;
}

}  // namespace sorimo
