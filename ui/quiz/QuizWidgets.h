#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <qqmlintegration.h>
#include <vector>

#include "settings/AppSettings.h"
#include "ui/shell/StatsBarSections.h"
#include "dictionary/ItemTypes.h"
#include "engine/LearningDbView.h"

namespace sorimo {

// How the question text of a test type is set.
struct QuestionStyle {
    bool japanese = false;  // jpFont with the setting's font type, else the system font (medium)
    double size = 24;
    double minimumScale = 0.5;
    int lines = 1;
};
QuestionStyle questionStyle(TestType t);
QVariantMap questionStyleVariant(TestType t, FontType font);

// A drag of the last-answer row swaps when it went further than this.
inline constexpr double kSwapDistance = 56.0;
bool dragSwaps(double dx);

// Helpers the QML of the quiz widgets binds to.
class QuizWidgets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit QuizWidgets(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE bool dragSwaps(double dx) const { return sorimo::dragSwaps(dx); }
    Q_INVOKABLE QVariantList statsSections(int bad, int meh, int good) const {
        return statsSectionsVariant(ViewStats{bad, meh, good, 0});
    }
};

}  // namespace sorimo
