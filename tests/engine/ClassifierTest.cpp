/*
 * Checks the text ids of classifiers in both directions and the SQL condition each one yields.
 * Classifier::parse turns an id into a classifier or gives std::nullopt, id() writes the text
 * back, and classifierClause builds the condition from the numbers.
 */
#include <gtest/gtest.h>

#include "engine/Classifier.h"

using namespace sorimo;
using K = Classifier::Kind;

TEST(Classifier, ParsesIdsAndRejectsMalformedText) {
    using C = Classification;
    struct Case {
        const char* text;
        std::optional<Classifier> expected;
    };
    // A repeated separator is passed over, so "rtk::1--2" reads as 1 to 2, while the minus in
    // "jlpt:-2" is kept as a sign. A trailing space after a jlpt number or a number too large for
    // an integer gives no classifier.
    const Case cases[] = {
        {"jlpt:3", Classifier{K::jlpt, 3, std::nullopt, std::nullopt}},
        {"jlpt:-2", Classifier{K::jlpt, -2, std::nullopt, std::nullopt}},
        {"jlpt:", std::nullopt},
        {"jlpt:x", std::nullopt},
        {"jlpt:3 ", std::nullopt},
        {"jlpt:99999999999999999999", std::nullopt},
        {"rtk:200-400", Classifier{K::rtk, 200, 400, std::nullopt}},
        {"rtk6:0-100", Classifier{K::rtk6, 0, 100, std::nullopt}},
        {"rtk:1", std::nullopt},
        {"rtk:1-2-3", std::nullopt},
        {"abc:1-2", std::nullopt},
        {"rtk::1--2", Classifier{K::rtk, 1, 2, std::nullopt}},
        {"freq:1-5000:jlpt", Classifier{K::freq, 1, 5000, C::jlpt}},
        {"freq:5001-10000:rtk6", Classifier{K::freq, 5001, 10000, C::rtk6}},
        {"freq:1-5000x:rtk", Classifier{K::freq, 1, 5000, C::rtk}},
        {"freq:1-5000", std::nullopt},
        {"freq:1-5000:abc", std::nullopt},
        {"freq:1-:jlpt", std::nullopt},
        {"freq:a-5:jlpt", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Classifier::parse(c.text), c.expected) << c.text;
}

TEST(Classifier, IdsAndClausesAreBuiltFromIntegers) {
    struct Case {
        Classifier c;
        const char* id;
        const char* clause;
    };
    // The rtk and rtk6 ranges leave out their end, so 0-200 becomes BETWEEN 0 AND 199, while freq
    // includes both ends. An absent end counts as 0, and BETWEEN 5 AND -1 then matches no row.
    // jlpt ignores the end and the classification, and freq without a classification uses jlpt.
    const Case cases[] = {
        {{K::jlpt, 3, 9, Classification::rtk}, "jlpt:3", "jlpt_level = 3"},
        {{K::rtk, 0, 200, std::nullopt}, "rtk:0-200", "rtk_index BETWEEN 0 AND 199"},
        {{K::rtk6, 16777216, 16777217, std::nullopt}, "rtk6:16777216-16777217",
         "rtk6_index BETWEEN 16777216 AND 16777216"},
        {{K::rtk, 5, std::nullopt, std::nullopt}, "rtk:5-0", "rtk_index BETWEEN 5 AND -1"},
        {{K::freq, 1, 5000, std::nullopt}, "freq:1-5000:jlpt", "jlpt_level = 0 AND freq BETWEEN 1 AND 5000"},
        {{K::freq, 1, 5000, Classification::rtk}, "freq:1-5000:rtk",
         "rtk_index = 16777216 AND freq BETWEEN 1 AND 5000"},
        {{K::freq, 5001, 10000, Classification::rtk6}, "freq:5001-10000:rtk6",
         "rtk6_index = 16777216 AND freq BETWEEN 5001 AND 10000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.c.id(), c.id);
        EXPECT_EQ(classifierClause(c.c), c.clause);
        // Parsing the id gives a classifier with the same clause.
        auto parsed = Classifier::parse(c.c.id());
        // Clauses are compared below, not classifiers, because the id drops unused fields: the
        // first row loses its 9 and its rtk. The check must stop the test here, as the next line
        // dereferences the result.
        ASSERT_TRUE(parsed) << c.id;
        EXPECT_EQ(classifierClause(*parsed), c.clause);
    }
    EXPECT_EQ(Classifier::parse("freq:1-5000:jlpt")->classification, Classification::jlpt);
}
