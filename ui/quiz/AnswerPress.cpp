/*
 * Turns pointer events into an answer using two flags set by hold(): release() consumes one to
 * report NotSure, and click() consumes the other to ignore the click that follows.
 */
#include "ui/quiz/AnswerPress.h"

#include <cmath>

namespace sorimo {

void AnswerPress::press(double x, double y) {
    startX_ = x;
    startY_ = y;
    moved_ = false;
    holding_ = false;
    suppressClick_ = false;  // a hold the list cancelled never swallows the next tap
}

void AnswerPress::move(double x, double y) {
    // Once set, this lasts until the next press, so returning to the start point doesn't allow a
    // hold.
    if (std::abs(x - startX_) > kSlop || std::abs(y - startY_) > kSlop) moved_ = true;
}

void AnswerPress::hold() {
    if (moved_) return;
    suppressClick_ = true;
    holding_ = true;
}

AnswerPress::Outcome AnswerPress::release() {
    if (!holding_) return Nothing;
    holding_ = false;
    return NotSure;
}

AnswerPress::Outcome AnswerPress::click() {
    if (suppressClick_) {
        suppressClick_ = false;
        return Nothing;
    }
    return Sure;
}

void AnswerPress::cancel() {
    holding_ = false;
    suppressClick_ = false;
}

}  // namespace sorimo
