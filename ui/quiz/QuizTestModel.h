#pragma once

#include <QString>
#include <QVariantList>
#include <optional>
#include <qqmlintegration.h>

#include "ui/quiz/TestViewModel.h"

namespace sorimo {

// Multiple choice: a choice is right when it is the asked item, or reads
// (answer text) or asks (question text) the same as it.
bool isCorrectAnswer(const PreparedQuestion& question, int index, bool kanaWords);
// Answers in prose take one column; glyph answers are set in the Japanese font.
bool isProseTest(TestType t);
bool isJapaneseGlyphTest(TestType t);

// Multiple choice: a grid of answers, each with "Sure" and "Not sure" (or one
// button: tap = sure, long press = not sure), and the bottom button.
class QuizTestModel : public sorimo::TestViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool answered READ answered NOTIFY stateChanged)
    Q_PROPERTY(bool answersVisible READ answersVisible NOTIFY stateChanged)
    Q_PROPERTY(QVariantList cells READ cells NOTIFY stateChanged)
    Q_PROPERTY(int columns READ columns NOTIFY questionChanged)
    Q_PROPERTY(bool isProse READ isProse NOTIFY questionChanged)
    Q_PROPERTY(bool isJapaneseGlyph READ isJapaneseGlyph NOTIFY questionChanged)
    Q_PROPERTY(bool singleButton READ singleButton NOTIFY questionChanged)
    Q_PROPERTY(QString bottomLabel READ bottomLabel NOTIFY stateChanged)

public:
    enum Mark { NoMark, Correct, WrongPicked };
    Q_ENUM(Mark)
    // The certainty a pick is given with.
    enum Pick { Sure, NotSure };
    Q_ENUM(Pick)

    using TestViewModel::TestViewModel;

    bool answered() const { return pickedIndex_.has_value() || dontKnowMarker_; }
    bool answersVisible() const;
    QVariantList cells() const;  // of AnswerCellRow
    int columns() const { return isProse() ? 1 : 2; }
    bool isProse() const;
    bool isJapaneseGlyph() const;
    bool singleButton() const;
    // The button writes it in capitals.
    QString bottomLabel() const { return answered() ? tr("Next") : tr("Don't know"); }

    Q_INVOKABLE bool isCorrectAnswer(int index) const;
    // NoMark while unanswered, then Correct for every right choice and
    // WrongPicked for the wrong pick.
    Q_INVOKABLE Mark mark(int index) const;
    Q_INVOKABLE void submit(int index, Pick pick);
    Q_INVOKABLE void dontKnow();
    Q_INVOKABLE void bottomTap();
    Q_INVOKABLE void reveal();
    // Keyboard: digits pick the cell in that position ("Sure"; with Shift "Not
    // sure"), Space or Return the bottom button. True when the key was ours
    // (also when a stale press of it was ignored).
    Q_INVOKABLE bool keyPressed(int key, bool shift, bool autoRepeat = false);

    std::optional<int> pickedIndex() const { return pickedIndex_; }

private:
    std::optional<int> pickedIndex_;
    bool dontKnowMarker_ = false;
    bool revealed_ = false;
};

// One answer cell as the view shows it.
struct AnswerCellRow {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(sorimo::QuizTestModel::Mark mark MEMBER mark)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(QString digit MEMBER digit)

public:
    QString text;
    QuizTestModel::Mark mark = QuizTestModel::NoMark;
    bool enabled = true;
    QString digit;
};

}  // namespace sorimo
