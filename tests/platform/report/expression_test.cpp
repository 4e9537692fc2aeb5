/*
 * Evaluates expressions given as text against an Environment of variables and functions, checking
 * the exact values, the errors for malformed input, and which arguments are worked out at all.
 */
#include "platform/report/expression/scope.h"
#include "platform/values/error.h"

namespace qnvex::report {
namespace {

TEST(Expression, WorksOutExactValues) {
    const Environment environment{.variables = {{"Day", Date(2024, 2, 28)}, {"數量", 3}}};
    // Halves round away from zero: -3 + 3 + 1 = 1. Dividing by zero gives an empty value that
    // carries through the sum. Names ignore case, and left counts columns, so 5 hold two Chinese
    // characters of two each.
    const std::pair<const char*, Value> cases[] = {
        {"0.1 + 0.2 = 0.3", true},
        {"2 + 數量 * -4 - 1", -11},
        {"round(-2.5) + int(7 / 2) + mod(25, 12)", 1},
        {"1 / 0 * 2 + 1", {}},
        {"not 1 = 2 and ('a' > 'b' or .T.)", true},
        {"if(0, 'a', '', 'b', 'c')", "c"},
        {"DAY + 2", Date(2024, 3, 1)},
        {"date(2024, 3, 31) - day", 32},
        {"'至 ' + day", "至 113.02.28"},
        {"join('a', '', 1.50) + left('中文字', 5) + padl(7, 3, '0')", "a 1.5中文007"},
        {"either('', choose(2, 'x', 'y'))", "y"},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(evaluate(QString(text), environment), value) << text;
    for (const char* text : {"", "1 2", "(1", "'a", "a.b", "nothing(1)"})
        EXPECT_THROW(evaluate(QString(text), environment), Error) << text;
}

TEST(Expression, AChoiceWorksOutOnlyWhatItChooses) {
    int asked = 0;
    Environment environment;
    environment.functions["asked"] = {1, 1, [&](Arguments a) { return ++asked, a[0]; }};
    // The number is how often asked may run. In the case that gives 3, the second condition
    // asked(2) and its result asked(3) run, while asked(1) and asked(4) are passed over.
    const std::tuple<const char*, Value, int> cases[] = {
        {"either('a', asked('b'))", "a", 0},   {"either('', 0, asked('b'), asked('c'))", "b", 1},
        {"either('', asked(''))", "", 1},      {"if(1, 'a', asked('b'))", "a", 0},
        {"iif(0, asked('a'), 'b')", "b", 0},   {"if(0, asked(1), asked(2), asked(3), asked(4))", 3, 2},
        {"if(0, 'a', asked(''), 'b')", {}, 1},
    };
    for (const auto& [text, value, times] : cases) {
        asked = 0;
        EXPECT_EQ(evaluate(QString(text), environment), value) << text;
        EXPECT_EQ(asked, times) << text;
    }
}

} // namespace
} // namespace qnvex::report
