/*
 * Holds the fixed text style of each test type's question, packs it with a font family into a map
 * for QML, and decides when a drag counts as a swap.
 */
#include "ui/quiz/QuizWidgets.h"

#include <QVariantMap>

#include "ui/shell/Palette.h"

namespace sorimo {

QuestionStyle questionStyle(TestType t) {
    using T = TestType;
    switch (t) {
    case T::readingToKanji:
    case T::meaningToKanji:
    case T::readingToWord:
    case T::meaningToWord:
    case T::kanjiDrawing:
    case T::kanjiComposition: return {false, 24, 0.5, 4};
    case T::kanjiToReading:
    case T::kanjiToMeaning: return {true, 108, 0.4, 1};
    case T::wordToReading:
    case T::wordToMeaning: return {true, 32, 0.5, 2};
    // Types not listed above share one large Japanese line that may shrink to 0.4 of 110.
    default: return {true, 110, 0.4, 1};
    }
}

QVariantMap questionStyleVariant(TestType t, FontType font) {
    QuestionStyle s = questionStyle(t);
    return {{"japanese", s.japanese},
            {"family", s.japanese ? jpFontFamily(font) : QString::fromLatin1(kUiFontFamily)},
            {"size", s.size},
            {"minimumScale", s.minimumScale},
            {"lines", s.lines}};
}

// The sign is dropped, so both directions count; exactly 56 does not swap, while -57 does.
bool dragSwaps(double dx) { return std::abs(dx) > kSwapDistance; }

}  // namespace sorimo
