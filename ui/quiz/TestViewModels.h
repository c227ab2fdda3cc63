#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <optional>
#include <qqmlintegration.h>

#include "engine/Question.h"
#include "ui/quiz/TestScreenModel.h"

namespace sorimo {

// What every test view shares: the question it was made for (a view starts
// afresh for every question) and the runner it answers through.
class TestViewModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject* screen READ screen WRITE setScreen NOTIFY questionChanged)
    Q_PROPERTY(QString questionText READ questionText NOTIFY questionChanged)
    Q_PROPERTY(QVariantMap questionStyle READ questionStyle NOTIFY questionChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY questionChanged)
    Q_PROPERTY(QString testType READ testTypeName NOTIFY questionChanged)

public:
    explicit TestViewModel(QObject* parent = nullptr);
    QObject* screen() const { return screen_; }
    void setScreen(QObject* screen);

    QString questionText() const;
    QVariantMap questionStyle() const;
    QString fontFamily() const;
    QString testTypeName() const;

    // For tests and C++ callers: bind to a runner directly.
    void bind(TestRunner* runner);
    const std::optional<PreparedQuestion>& question() const { return question_; }
    TestRunner* runner() const { return runner_; }

    Q_INVOKABLE void showDebug();

    // A key that reveals, grades or moves on needs a fresh press: not an
    // auto-repeat, and not within kKeyCalmMs of the last change of the view,
    // so a double press never answers a question the user has not seen.
    static constexpr int kKeyCalmMs = 300;
    bool freshKey(bool autoRepeat) const;

signals:
    void questionChanged();
    void stateChanged();

protected:
    // What the view shows changed in a way a key press acts on (a new
    // question, answers revealed, an answer graded).
    void viewChanged() { changedAt_.restart(); }
    virtual void questionBound() {}
    bool kanaWords() const;
    QString answerTextOf(const ItemData& item) const;

    QPointer<TestScreenModel> screen_;
    QPointer<TestRunner> runner_;
    std::optional<PreparedQuestion> question_;
    QElapsedTimer changedAt_;
};

// Multiple choice: a grid of answers, each with "Sure" and "Not sure" (or one
// button: tap = sure, long press = not sure), and the bottom button.
class QuizModel : public TestViewModel {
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
    using TestViewModel::TestViewModel;

    bool answered() const { return pickedIndex_.has_value() || dontKnowMarker_; }
    bool answersVisible() const;
    QVariantList cells() const;
    int columns() const { return isProse() ? 1 : 2; }
    bool isProse() const;
    bool isJapaneseGlyph() const;
    bool singleButton() const;
    QString bottomLabel() const { return answered() ? "NEXT" : "DON'T KNOW"; }

    Q_INVOKABLE bool isCorrectAnswer(int index) const;
    // "" while unanswered, else "correct", "wrongPicked" or "".
    Q_INVOKABLE QString mark(int index) const;
    Q_INVOKABLE void submit(int index, const QString& certainty);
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

// Typed romaji for a kana.
class TextTestModel : public TestViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY stateChanged)
    Q_PROPERTY(bool answered READ answered NOTIFY stateChanged)
    Q_PROPERTY(QString expected READ expected NOTIFY questionChanged)

public:
    using TestViewModel::TestViewModel;
    QString input() const { return input_; }
    void setInput(const QString& v);
    bool answered() const { return answered_; }
    QString expected() const;

    // White space trimmed at both ends, then lower case.
    static QString normalised(const QString& input);
    Q_INVOKABLE void submit(const QString& certainty);
    Q_INVOKABLE void next();
    // Return: "Sure" while typing, "Next" once answered.
    Q_INVOKABLE bool keyPressed(int key, bool autoRepeat = false);

private:
    QString input_;
    bool answered_ = false;
};

// Kanji composition: select the parts, then grade the whole selection.
class CompositionModel : public TestViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY stateChanged)
    Q_PROPERTY(bool validated READ validated NOTIFY stateChanged)

public:
    enum class ValidationState { neutral, selectedRight, selectedWrong, missed };

    using TestViewModel::TestViewModel;
    QVariantList candidates() const;
    bool validated() const { return validated_; }

    ValidationState validationState(const ItemData& item) const;
    QColor backgroundColor(const ItemData& item) const;
    Q_INVOKABLE QString validationStateName(int index) const;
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

Certainty certaintyFromName(const QString& name);

// Multiple choice: a choice is right when it is the asked item, or reads
// (answer text) or asks (question text) the same as it.
bool isCorrectAnswer(const PreparedQuestion& question, int index, bool kanaWords);
// Answers in prose take one column; glyph answers are set in the Japanese font.
bool isProseTest(TestType t);
bool isJapaneseGlyphTest(TestType t);

}  // namespace sorimo
