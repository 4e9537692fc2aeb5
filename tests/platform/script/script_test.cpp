/*
 * Checks a script engine from the side of the program that hosts it: values, functions, objects,
 * properties and rows are bound under dotted names, a source is run, and its result or its failure
 * is compared. Failures pass through failureOf, which turns a thrown ScriptError into a returned
 * one, so that its line, reason and message can be examined like any value.
 */
#include "platform/script/script.h"

#include "support/printers.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using namespace std::chrono_literals;

// A run that throws nothing gives line -1, so a failure that did not come shows as a mismatch in
// the caller's comparison.
ScriptError failureOf(Script& script, const QString& source) {
    try {
        script.run(source, "site.js");
    } catch (const ScriptError& error) {
        return error;
    }
    return {"", -1, "no error"};
}

TEST(Script, ValuesCrossBothWays) {
    Script script;
    script.bindFunction("tools.same", [](const Script::Arguments& given) { return argument(given, 0); });
    const Date day(2024, 3, 5);
    for (const Value& value :
         {Value("螺絲"), Value(1234.56_d), Value(true), Value(), Value(day), Value(DateTime(day, QTime(14, 30)))}) {
        script.bind("a.b.c", value);
        EXPECT_EQ(script.run("tools.same(a.b.c)"), value);
    }
    // As binary doubles 0.1 + 0.2 is 0.30000000000000004; it has to come back as the decimal 0.3.
    EXPECT_EQ(script.run("var total = 0.1 + 0.2; total"), Value(0.3_d));
    EXPECT_EQ(script.value("total"), Value(0.3_d));
    EXPECT_EQ(script.value("no.such"), Value());
}

TEST(Script, ReachesPropertiesAndObjects) {
    // The label and the caption are declared outside the script's block because the script refers
    // to them and they are read after it is gone.
    QLabel label;
    Value caption = "舊";
    {
        Script script;
        script.bindObject("form.label", &label);
        script.bindProperty(
            "form.key.caption", [&] { return caption; }, [&](const Value& value) { caption = value; });
        script.bindProperty("fixed", [] { return 1; });
        script.run("form.key.caption += '新'; form.label.text = form.key.caption");
        EXPECT_EQ(failureOf(script, "\nfixed = 2").message(), "site.js 第 2 行: fixed 不可變更");
    }
    EXPECT_EQ(label.text(), "舊新");
}

TEST(Script, ErrorsNameTheirLine) {
    Script script;
    script.bindFunction("refuse", [](const Script::Arguments&) -> Value { throw Error("不可以"); });
    for (const char* source : {"\n\nrefuse()", "\n\nmissing()", "\n\nvar = 1", "\n\nthrow 'text'"})
        EXPECT_EQ(failureOf(script, source).line(), 3) << source;
    EXPECT_EQ(script.run("try { refuse() } catch (e) { e.message }"), Value("不可以"));
}

TEST(Script, CheckCompilesWithoutRunning) {
    // The loop would never return if check ran it.
    EXPECT_FALSE(Script::check("while (true) missing()"));
    EXPECT_EQ(Script::check("var a = 1\nif (a {")->line(), 2);
}

TEST(Script, StopsARunawayButWaitsForBoundFunctions) {
    Script script(200ms);
    script.bindFunction("nested", [&](const Script::Arguments&) { return script.run("for (;;) {}"); });
    script.bindFunction("box", [](const Script::Arguments&) { return QThread::msleep(400), Value(1); });
    // In the second source the script catches whatever the inner run throws and loops again, so
    // the stop must get past its catch.
    for (const char* source : {"while (true) {}", "for (;;) try { nested() } catch (e) {}"})
        EXPECT_EQ(failureOf(script, source).reason(), "程式執行過久,已中止");
    // The bound function sleeps 400 ms against a limit of 200 ms and its result still counts; the
    // script also works again after two stops.
    EXPECT_EQ(script.run("box() + 1"), Value(2));
}

TEST(Script, RowsComeBackFittedToTheirColumns) {
    constexpr auto name = textColumn("name", 4);
    constexpr auto price = numberColumn("price", 10, 2);
    WorkTable table({name, price});
    table.append().set(name, "甲").set(price, 1.5_d);
    Script script;
    script.bindRows("rows", table);
    script.run("rows[0].price /= 7; rows.push({name: '乙丙丁'})");
    const WorkTable back = script.rows("rows", table.shape());
    ASSERT_EQ(back.size(), 2);
    // 1.5 / 7 is 0.2142..., cut to two decimals. In the name each Chinese character takes two of
    // the four places, so the third is dropped.
    EXPECT_EQ(back[0][price], 0.21_d);
    EXPECT_EQ(back[1][name], "乙丙");
}

} // namespace
} // namespace qnvex
