#pragma once

#include <QObject>
#include <QString>
#include <qqmlintegration.h>

#include "dictionary/ItemTypes.h"
#include "settings/AppSettings.h"

namespace sorimo {

// How the question text of a test type is set: a value the question's text
// item binds to.
struct QuestionStyle {
    Q_GADGET
    QML_VALUE_TYPE(questionStyle)
    Q_PROPERTY(bool japanese MEMBER japanese)
    Q_PROPERTY(QString family MEMBER family)
    Q_PROPERTY(double size MEMBER size)
    Q_PROPERTY(double minimumScale MEMBER minimumScale)
    Q_PROPERTY(int lines MEMBER lines)

public:
    bool japanese = false;  // the Japanese font of the setting, else the interface font (medium)
    QString family;
    double size = 24;
    double minimumScale = 0.5;
    int lines = 1;
    bool operator==(const QuestionStyle&) const = default;
};
// The style of `t`'s question, in the Japanese font `font` where it is Japanese.
QuestionStyle questionStyle(TestType t, FontType font = FontType::mincho);

// A drag of the last-answer row swaps when it went further than this.
inline constexpr double kSwapDistance = 56.0;
bool dragSwaps(double dx);

}  // namespace sorimo
