#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <vector>

#include "dictionary/ItemTypes.h"
#include "engine/LearningDbView.h"

namespace sorimo {

// The stats bar of the quiz, the selection and the progress screens, and the
// colours of the three certainties.
// One coloured segment of the stats bar.
struct StatsSection {
    Q_GADGET
    Q_PROPERTY(qint64 count MEMBER count)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(double width MEMBER width)

public:
    qint64 count = 0;
    QColor color;
    double width = 0.0;  // fraction of the bar
};
std::vector<StatsSection> statsSections(const ViewStats& stats);
QVariantList statsSectionsVariant(const ViewStats& stats);  // of StatsSection
// "<good> learned, <meh> learning, <bad> unknown"
QString statsAccessibleText(const ViewStats& stats);

QColor certaintyColor(Certainty c);

}  // namespace sorimo
