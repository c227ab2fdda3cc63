#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <qqmlintegration.h>

#include "engine/Question.h"
#include "ui/quiz/QuestionStyle.h"
#include "ui/quiz/TestScreenModel.h"

namespace sorimo {

// What every test view shares: the question it was made for (a view starts
// afresh for every question) and the runner it answers through.
class TestViewModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(sorimo::TestScreenModel* screen READ screen WRITE setScreen NOTIFY questionChanged)
    Q_PROPERTY(QString questionText READ questionText NOTIFY questionChanged)
    Q_PROPERTY(sorimo::QuestionStyle questionStyle READ questionStyle NOTIFY questionChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY questionChanged)
    Q_PROPERTY(QString testType READ testTypeName NOTIFY questionChanged)

public:
    explicit TestViewModel(QObject* parent = nullptr);
    TestScreenModel* screen() const { return screen_; }
    void setScreen(TestScreenModel* screen);

    QString questionText() const;
    QuestionStyle questionStyle() const;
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

}  // namespace sorimo
