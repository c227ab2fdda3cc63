#pragma once

#include <QColor>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <qqmlintegration.h>

#include "ui/quiz/TestViewModel.h"

namespace sorimo {

// One candidate part as the view shows it.
struct CandidateRow {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(QString digit MEMBER digit)
    Q_PROPERTY(QStringList strokes MEMBER strokes)
    // After DONE: "right", "wrong" (picked, not a part) or "missed" (a part
    // not picked); "" before. Each has its own colour and mark.
    Q_PROPERTY(QString mark MEMBER mark)

public:
    QString text;
    QColor color;
    bool selected = false;
    QString digit;
    QString mark;
    QStringList strokes;  // drawn instead of the text when no font has the part's character
};

// Kanji composition: select the parts, then grade the whole selection.
class CompositionTestModel : public sorimo::TestViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY stateChanged)
    Q_PROPERTY(bool validated READ validated NOTIFY stateChanged)

public:
    enum ValidationState { Neutral, SelectedRight, SelectedWrong, Missed };
    Q_ENUM(ValidationState)

    using TestViewModel::TestViewModel;
    QVariantList candidates() const;  // of CandidateRow
    bool validated() const { return validated_; }

    ValidationState validationState(const ItemData& item) const;
    QColor backgroundColor(const ItemData& item) const;
    Q_INVOKABLE ValidationState validationStateAt(int index) const;
    Q_INVOKABLE void toggle(int index);
    Q_INVOKABLE void done();
    Q_INVOKABLE void dontKnow();
    Q_INVOKABLE void next();
    // Digits toggle parts; only Return grades (and then moves on).
    Q_INVOKABLE bool keyPressed(int key, bool autoRepeat = false);
    void validate(const QSet<qint64>& selection);

private:
    bool isPart(std::int64_t id) const;
    QSet<qint64> selected_;
    bool validated_ = false;
};

}  // namespace sorimo
