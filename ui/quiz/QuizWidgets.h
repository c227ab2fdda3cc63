#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <qqmlintegration.h>
#include <vector>

#include "AppSettings.h"
#include "ItemTypes.h"
#include "LearningDbView.h"

namespace sorimo {

// One coloured segment of the stats bar.
struct StatsSection {
    std::int64_t count = 0;
    QColor color;
    double width = 0.0;  // fraction of the bar
};
std::vector<StatsSection> statsSections(const ViewStats& stats);
QVariantList statsSectionsVariant(const ViewStats& stats);
// "<good> learned, <meh> learning, <bad> unknown"
QString statsAccessibleText(const ViewStats& stats);

QColor certaintyColor(Certainty c);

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
