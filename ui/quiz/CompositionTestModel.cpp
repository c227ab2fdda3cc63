/*
 * Keeps the set of picked candidates and grades it once as a whole. Until then toggle() changes
 * the set and the colours show only what is picked; validate() then freezes it, submits one answer
 * to the runner and lets each candidate show how pick and truth compare. Clicks and keys go
 * through the same methods, so both follow the same rules.
 */
#include "ui/quiz/CompositionTestModel.h"

#include <algorithm>

#include "ui/shell/Palette.h"
#include "ui/shell/StrokeGlyph.h"

namespace sorimo {


bool CompositionTestModel::isPart(std::int64_t id) const {
    if (!question_ || !question_->compositionParts) return false;
    const auto& parts = *question_->compositionParts;
    return std::find(parts.begin(), parts.end(), id) != parts.end();
}

CompositionTestModel::ValidationState CompositionTestModel::validationState(const ItemData& item) const {
    // Nothing about the right answer may show before grading, so everything is Neutral until then.
    if (!validated_) return Neutral;
    bool s = selected_.contains(item.id());
    bool p = isPart(item.id());
    if (s && p) return SelectedRight;
    if (!s && p) return Missed;
    if (s && !p) return SelectedWrong;
    return Neutral;
}

QColor CompositionTestModel::backgroundColor(const ItemData& item) const {
    switch (validationState(item)) {
    case SelectedWrong: return Palette::itemBad2();
    // Amber, not the red of a wrong pick: a missed part is its own case.
    case Missed: return Palette::itemMeh();
    case SelectedRight: return Palette::itemGood();
    case Neutral:
        // A picked candidate gets here only before grading; afterwards it is SelectedRight or
        // SelectedWrong.
        return selected_.contains(item.id()) ? Palette::itemGood() : Palette::backgroundDontKnow();
    }
    return Palette::backgroundDontKnow();
}

CompositionTestModel::ValidationState CompositionTestModel::validationStateAt(int index) const {
    if (!question_ || index < 0 || index >= static_cast<int>(question_->answers.size())) return Neutral;
    return validationState(question_->answers[static_cast<size_t>(index)]);
}

QVariantList CompositionTestModel::candidates() const {
    QVariantList out;
    if (!question_) return out;
    for (size_t i = 0; i < question_->answers.size(); ++i) {
        const ItemData& a = question_->answers[i];
        CandidateRow row{answerTextOf(a), backgroundColor(a), selected_.contains(a.id()),
                         i < 9 ? QString::number(i + 1) : QString(), {}, drawnStrokesOf(a)};
        switch (validationState(a)) {
        case SelectedRight: row.mark = "right"; break;
        case SelectedWrong: row.mark = "wrong"; break;
        case Missed: row.mark = "missed"; break;
        case Neutral: break;
        }
        out.append(QVariant::fromValue(row));
    }
    return out;
}

void CompositionTestModel::toggle(int index) {
    if (validated_ || !question_ || index < 0 || index >= static_cast<int>(question_->answers.size())) return;
    qint64 id = question_->answers[static_cast<size_t>(index)].id();
    if (selected_.contains(id)) selected_.remove(id);
    else selected_.insert(id);
    emit stateChanged();
}

void CompositionTestModel::validate(const QSet<qint64>& selection) {
    // Grading happens once: a second DONE or Return can't submit another answer.
    if (validated_ || !question_ || !runner_) return;
    selected_ = selection;
    validated_ = true;
    viewChanged();
    emit stateChanged();
    // Picks and parts must match exactly. With candidates 3, 5 and 8 and parts 3 and 5, picking
    // only 3 fails on 5, and picking all three fails on 8.
    bool allAgree = std::all_of(question_->answers.begin(), question_->answers.end(),
                                [&](const ItemData& a) { return selected_.contains(a.id()) == isPart(a.id()); });
    runner_->submitAnswer(allAgree ? Certainty::sure : Certainty::dontKnow, std::nullopt);
}

void CompositionTestModel::done() { validate(selected_); }
// An empty selection leaves every part among the candidates marked as missed, which shows the
// solution.
void CompositionTestModel::dontKnow() { validate({}); }
void CompositionTestModel::next() {
    if (runner_) runner_->loadNext();
}

bool CompositionTestModel::keyPressed(int key, bool autoRepeat) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A Return that is not fresh still counts as handled, but neither grades nor moves on.
        if (!freshKey(autoRepeat)) return true;
        if (validated_) next();
        else done();
        return true;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        // Key 1 is index 0. Auto-repeat is ignored because a held digit would flip the pick on and
        // off; toggle() ignores digits past the last candidate.
        if (!autoRepeat) toggle(key - Qt::Key_1);
        return true;
    }
    return false;
}

}  // namespace sorimo
