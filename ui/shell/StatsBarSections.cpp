/*
 * Turns a ViewStats into the coloured segments of a bar, and supplies the bar's spoken text and
 * the colour of a single certainty. The QML variant wraps the same segments that statsSections
 * computes.
 */
#include "ui/shell/StatsBarSections.h"

#include <QCoreApplication>
#include <QLocale>

#include "ui/shell/Palette.h"

namespace sorimo {

std::vector<StatsSection> statsSections(const ViewStats& stats) {
    std::vector<StatsSection> out;
    const std::pair<std::int64_t, QColor> pairs[] = {
        {stats.bad, Palette::itemBad()}, {stats.meh, Palette::itemMeh()}, {stats.good, Palette::itemGood()}};
    std::int64_t total = 0;
    // Zero counts get no segment, so with nothing counted the list stays empty and the division by
    // sum below never runs.
    for (auto& [count, color] : pairs)
        if (count >= 1) {
            out.push_back({count, color, 0.0});
            total += count;
        }
    double divisor = total < 2 ? 1.0 : static_cast<double>(total);
    double sum = 0.0;
    for (StatsSection& s : out) {
        double share = static_cast<double>(s.count) / divisor;
        double minimum = s.count < 100 ? 0.10 : s.count < 1000 ? 0.13 : 0.16;
        // A small share is raised to a floor, which pushes the sum past 1 until the last loop
        // rescales it: counts 5 and 995 give 0.10 and 0.995, then about 0.09 and 0.91.
        s.width = share <= minimum ? minimum : share;
        sum += s.width;
    }
    for (StatsSection& s : out) s.width /= sum;
    return out;
}

QVariantList statsSectionsVariant(const ViewStats& stats) {
    QVariantList list;
    for (const StatsSection& s : statsSections(stats))
        list.append(QVariant::fromValue(s));
    return list;
}

QString statsAccessibleText(const ViewStats& s) {
    //: The quiz's stats bar read aloud: learned, learning and unknown counts.
    return QCoreApplication::translate("StatsBar", "%1 learned, %2 learning, %3 unknown")
        .arg(QLocale().toString(qlonglong(s.good)), QLocale().toString(qlonglong(s.meh)), QLocale().toString(qlonglong(s.bad)));
}

QColor certaintyColor(Certainty c) {
    switch (c) {
    case Certainty::dontKnow: return Palette::itemBad();
    case Certainty::maybe: return Palette::itemMeh();
    case Certainty::sure: return Palette::itemGood();
    }
    // Reached only by a value outside the three enumerators.
    return Palette::itemBad();
}

}  // namespace sorimo
