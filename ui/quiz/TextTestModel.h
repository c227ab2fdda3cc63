#pragma once

#include <QString>
#include <qqmlintegration.h>

#include "ui/quiz/TestViewModel.h"

namespace sorimo {

// Typed romaji for a kana.
class TextTestModel : public sorimo::TestViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY stateChanged)
    Q_PROPERTY(bool answered READ answered NOTIFY stateChanged)
    Q_PROPERTY(QString expected READ expected NOTIFY questionChanged)

public:
    // The three buttons.
    enum Answer { Sure, NotSure, DontKnow };
    Q_ENUM(Answer)

    using TestViewModel::TestViewModel;
    QString input() const { return input_; }
    void setInput(const QString& v);
    bool answered() const { return answered_; }
    QString expected() const;

    // White space trimmed at both ends, then lower case.
    static QString normalised(const QString& input);
    // A normalised text is right when it is any standard spelling of the
    // kana (Hepburn, Kunrei, Nihon-shiki, keyboard forms), not only the stored one.
    bool isAccepted(const QString& typed) const;
    Q_INVOKABLE void submit(Answer answer);
    Q_INVOKABLE void next();
    // Return: "Sure" while typing, "Next" once answered.
    Q_INVOKABLE bool keyPressed(int key, bool autoRepeat = false);

private:
    QString input_;
    bool answered_ = false;
};

}  // namespace sorimo
