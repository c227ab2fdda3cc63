/*
 * Chooses font, size, smallest scale and line count for a question by its test type, and tells
 * when a drag is long enough to swap.
 */
#include "ui/quiz/QuestionStyle.h"

#include <cmath>

#include "ui/shell/Palette.h"

namespace sorimo {

QuestionStyle questionStyle(TestType t, FontType font) {
    using T = TestType;
    QuestionStyle s;
    switch (t) {
    case T::readingToKanji:
    case T::meaningToKanji:
    case T::readingToWord:
    case T::meaningToWord:
    case T::kanjiDrawing:
    case T::kanjiComposition: s = {false, {}, 24, 0.5, 4}; break;
    case T::kanjiToReading:
    case T::kanjiToMeaning: s = {true, {}, 108, 0.4, 1}; break;
    case T::wordToReading:
    case T::wordToMeaning: s = {true, {}, 32, 0.5, 2}; break;
    default: s = {true, {}, 110, 0.4, 1}; break;
    }
    // Set after the switch, because each case replaces the whole struct and leaves family empty.
    s.family = s.japanese ? jpFontFamily(font) : QString::fromLatin1(kUiFontFamily);
    return s;
}

// Either direction counts; exactly kSwapDistance does not swap.
bool dragSwaps(double dx) { return std::abs(dx) > kSwapDistance; }

}  // namespace sorimo
