/*
 * Builds the table of single kana with their romanisations, one row per code point. Hiragana rows
 * are written out by hand, and the katakana rows are derived from them by a fixed code point
 * offset. Two signs without a hiragana row are added on their own, and the result is sorted, so
 * callers get the rows in code point order whatever the order in the table.
 */
#include <algorithm>

#include "tools/dictgen/Build.h"

namespace dictgen {

std::vector<KanaRow> kanaRows() {
    // romaji may repeat between rows, while unique tells the kana of one script apart: じ and ぢ are
    // both "ji" but "ji" and "di", お and を both "o" but "o" and "wo". Small kana take an x for the
    // same reason. A hiragana and its katakana twin still share the same unique value, so it is no
    // key over all rows.
    struct K {
        char32_t h;
        const char* romaji;
        const char* unique;
        bool enabled;
    };
    // Hiragana; katakana rows are the same at +0x60.
    static const K table[] = {
        {0x3042, "a", "a", true},    {0x3044, "i", "i", true},     {0x3046, "u", "u", true},
        {0x3048, "e", "e", true},    {0x304A, "o", "o", true},     {0x304B, "ka", "ka", true},
        {0x304D, "ki", "ki", true},  {0x304F, "ku", "ku", true},   {0x3051, "ke", "ke", true},
        {0x3053, "ko", "ko", true},  {0x3055, "sa", "sa", true},   {0x3057, "shi", "shi", true},
        {0x3059, "su", "su", true},  {0x305B, "se", "se", true},   {0x305D, "so", "so", true},
        {0x305F, "ta", "ta", true},  {0x3061, "chi", "chi", true}, {0x3064, "tsu", "tsu", true},
        {0x3066, "te", "te", true},  {0x3068, "to", "to", true},   {0x306A, "na", "na", true},
        {0x306B, "ni", "ni", true},  {0x306C, "nu", "nu", true},   {0x306D, "ne", "ne", true},
        {0x306E, "no", "no", true},  {0x306F, "ha", "ha", true},   {0x3072, "hi", "hi", true},
        {0x3075, "fu", "fu", true},  {0x3078, "he", "he", true},   {0x307B, "ho", "ho", true},
        {0x307E, "ma", "ma", true},  {0x307F, "mi", "mi", true},   {0x3080, "mu", "mu", true},
        {0x3081, "me", "me", true},  {0x3082, "mo", "mo", true},   {0x3084, "ya", "ya", true},
        {0x3086, "yu", "yu", true},  {0x3088, "yo", "yo", true},   {0x3089, "ra", "ra", true},
        {0x308A, "ri", "ri", true},  {0x308B, "ru", "ru", true},   {0x308C, "re", "re", true},
        {0x308D, "ro", "ro", true},  {0x308F, "wa", "wa", true},   {0x3092, "o", "wo", true},
        {0x3093, "n", "n", true},
        // dakuten
        {0x304C, "ga", "ga", true},  {0x304E, "gi", "gi", true},   {0x3050, "gu", "gu", true},
        {0x3052, "ge", "ge", true},  {0x3054, "go", "go", true},   {0x3056, "za", "za", true},
        {0x3058, "ji", "ji", true},  {0x305A, "zu", "zu", true},   {0x305C, "ze", "ze", true},
        {0x305E, "zo", "zo", true},  {0x3060, "da", "da", true},   {0x3062, "ji", "di", true},
        {0x3065, "zu", "du", true},  {0x3067, "de", "de", true},   {0x3069, "do", "do", true},
        {0x3070, "ba", "ba", true},  {0x3073, "bi", "bi", true},   {0x3076, "bu", "bu", true},
        {0x3079, "be", "be", true},  {0x307C, "bo", "bo", true},
        // handakuten
        {0x3071, "pa", "pa", true},  {0x3074, "pi", "pi", true},   {0x3077, "pu", "pu", true},
        {0x307A, "pe", "pe", true},  {0x307D, "po", "po", true},
        // small kana: present, not enabled
        {0x3041, "a", "xa", false},  {0x3043, "i", "xi", false},   {0x3045, "u", "xu", false},
        {0x3047, "e", "xe", false},  {0x3049, "o", "xo", false},   {0x3063, "tsu", "xtsu", false},
        {0x3083, "ya", "xya", false}, {0x3085, "yu", "xyu", false}, {0x3087, "yo", "xyo", false},
        {0x308E, "wa", "xwa", false},
    };
    std::vector<KanaRow> rows;
    for (const K& k : table) rows.push_back({k.h, k.romaji, k.unique, k.enabled});
    // For example あ 0x3042 gives ア 0x30A2. A row added to the table therefore always yields two
    // rows, and its katakana must exist at that offset.
    for (const K& k : table) rows.push_back({k.h + 0x60, k.romaji, k.unique, k.enabled});
    // The table has no 0x3094, so the loop above has not made this row already.
    rows.push_back({0x30F4, "vu", "vu", false});  // ヴ
    rows.push_back({0x30FC, "-", "-", false});    // ー
    // Needed because the table lists voiced and small kana after the plain ones, though their code
    // points lie between them.
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.cp < b.cp; });
    return rows;
}

}  // namespace dictgen
