#pragma once

#include <QObject>
#include <qqmlintegration.h>

namespace sorimo {

// What a press on a one-button answer cell means: a tap is "Sure", a hold of
// kHoldMs without moving is "Not sure" (given on release, with no tap after
// it), a press that moved more than kSlop before the hold is a scroll and
// means nothing held. The cell feeds it the pointer's events and answers
// what they return.
class AnswerPress : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int holdMs READ holdMs CONSTANT)

public:
    enum Outcome { Nothing, Sure, NotSure };
    Q_ENUM(Outcome)
    static constexpr int kHoldMs = 400;
    static constexpr double kSlop = 10;

    explicit AnswerPress(QObject* parent = nullptr) : QObject(parent) {}
    static int holdMs() { return kHoldMs; }

    Q_INVOKABLE void press(double x, double y);
    Q_INVOKABLE void move(double x, double y);
    // The press was held for holdMs.
    Q_INVOKABLE void hold();
    Q_INVOKABLE Outcome release();
    // A click after the release (the pointer area's own): a tap unless a hold came before.
    Q_INVOKABLE Outcome click();
    Q_INVOKABLE void cancel();

private:
    double startX_ = 0, startY_ = 0;
    bool moved_ = false;
    bool holding_ = false;
    bool suppressClick_ = false;
};

}  // namespace sorimo
