/*
 * Checks look-ups of a single value by column, of many rows read together by key, and through
 * script functions that name tables and columns as text. The fixture's constructor files two slips
 * of one customer and two rows of one goods item, and gtest builds it anew for each test. The
 * answers of the bulk readings are compared with those for the same key read alone, so the single
 * reading is the measure for both.
 */
#include "core/lookup/by_name.h"
#include "core/lookup/currency.h"
#include "core/lookup/lookup.h"
#include "core/lookup/rows_by_key.h"
#include "schema/tables/currency.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "support/test_firm.h"
#include "support/transacted.h"

#include <gtest/gtest.h>

namespace qnvex {
namespace {

class LookUp : public testing::Test, public TestFirm {
protected:
    LookUp() {
        // S2 goes in before S1, so a test that expects S2 for customer AB shows that the lowest
        // number does not decide.
        addSlip("S2", "AB", Date(2024, 3, 5));
        addSlip("S1", "AB", Date(2024, 3, 6));
        add(dgoods::table, {{dgoods::goodno, "G"}, {dgoods::stno, "1"}, {dgoods::quantity, 3}});
        add(dgoods::table, {{dgoods::goodno, "G"}, {dgoods::stno, "2"}, {dgoods::quantity, 7}});
    }

    void addSlip(const QString& number, const QString& customer, Date date) {
        Row slip(outp::table);
        slip.set(outp::tradeno, number).set(outp::ctmno, customer).set(outp::tradedate, date);
        // Both slips get the same amounts, so 100 - 30.5 = 69.5 holds for either in the script
        // cases.
        transacted(store, [&] { store.insert(outp::table, slip.set(outp::tamount, 100).set(outp::moneypay, 30.5_d)); });
    }
};

TEST_F(LookUp, TheFirstExactMatchAnswersOrElseTheBlank) {
    // Trailing blanks in the key do not count, but a mere beginning of a code, such as "A" for
    // "AB", is no match.
    EXPECT_EQ(getfldname(store, outp::tradeno, outp::ctmno, "AB  "), "S2");
    EXPECT_EQ(getfldname(store, outp::tradeno, outp::ctmno, "A"), "");
    // A miss gives the blank of the column's own type: empty text for a number, a null date here.
    EXPECT_EQ(getfldname(store, outp::tradedate, outp::tradeno, "S9"), Date());
    // Both rows have goodno G, so it takes the second pair, stno 2, to tell the row of 7 from the
    // row of 3.
    EXPECT_EQ(getfldname(store, dgoods::quantity, {{dgoods::goodno, "G"}, {dgoods::stno, "2"}}), 7);
}

TEST_F(LookUp, RowsReadTogetherAreFoundAsOneByOne) {
    // The keys hold one customer twice, padded and plain, and one that has no row. "Z" below was
    // not among them and must still read as blank.
    const RowsWithKeys slips(store, outp::ctmno, {outp::tradeno, outp::tradedate}, {"AB  ", "A", "AB"});
    for (const QString key : {"AB", "AB ", "A", "Z"}) {
        EXPECT_EQ(slips[key][outp::tradeno], getfldname(store, outp::tradeno, outp::ctmno, key)) << key.toStdString();
        EXPECT_EQ(slips[key][outp::tradedate], getfldname(store, outp::tradedate, outp::ctmno, key));
    }
    // Reading with no keys at all is allowed, and a key then gives blanks.
    EXPECT_EQ(RowsWithKeys(store, outp::ctmno, {outp::tradeno}, {})["AB"][outp::tradeno], "");
}

TEST_F(LookUp, TablesReadTogetherFindWhatEachFindsAlone) {
    // The line carries a key for either request: the slip S1 and the goods item G.
    add(opitem::table, {{opitem::tradeno, "S1"}, {opitem::goodno, "G"}});
    const Query lines = from(opitem::table);
    // The two requests share their lines but differ in table, key, condition and treatment of a
    // missing row, so values handed to the wrong request would show.
    const RowsByKey::Request requests[] = {
        {lines,
         outp::table,
         outp::table.name,
         outp::tradeno,
         {{outp::ctmno}, {outp::tradedate}},
         outp::tradedate != Date(2024, 3, 5),
         RowsByKey::Missing::blank},
        {lines,
         dgoods::table,
         dgoods::table.name,
         dgoods::goodno,
         {{dgoods::stno}, {dgoods::quantity}},
         {},
         RowsByKey::Missing::leftOut},
    };
    const std::vector<RowsByKey> together = RowsByKey::together(store, requests);
    ASSERT_EQ(together.size(), 2u);
    for (size_t index = 0; index < std::size(requests); ++index) {
        const RowsByKey::Request& request = requests[index];
        const RowsByKey alone(store, request.lines, request.source, request.alias, request.key, request.taken,
                              request.wanted, request.missing);
        // Each key is put to both requests, so keys that belong to the other table and the empty
        // key are compared as well.
        for (const char* key : {"S1", "S2", "S9", "G", ""}) {
            const auto valuesOf = [&](const RowsByKey& rows) {
                // The values of all joined rows go into one list, so a row too many, too few or
                // out of order makes the lists differ.
                std::vector<Value> joined;
                rows.forEachJoined(
                    key, [&](RowsByKey::Values values) { joined.insert(joined.end(), values.begin(), values.end()); });
                return joined;
            };
            EXPECT_EQ(valuesOf(together[index]), valuesOf(alone)) << index << " " << key;
        }
    }
    // The slip of the 5th is not wanted, and one not on file is blank; the goods item's two rows are both joined.
    const auto first = together[0].first("S1"), notWanted = together[0].first("S2"), missing = together[0].first("S9");
    // Stops the test here if either is empty, since both are dereferenced below.
    ASSERT_TRUE(first && missing);
    EXPECT_EQ((*first)[0], Value("AB"));
    EXPECT_FALSE(notWanted);
    EXPECT_EQ((*missing)[0], Value(""));
    int goodsRows = 0;
    together[1].forEachJoined("G", [&](RowsByKey::Values) { ++goodsRows; });
    EXPECT_EQ(goodsRows, 2);
}

TEST_F(LookUp, ScriptsNameTablesAndColumns) {
    Script script;
    // The era style shows in the date case below: 2024 - 1911 = 113, so 5 March 2024 reads
    // 113.03.05.
    for (const auto& [name, call] : lookUpFunctions(store, DateStyle::era))
        script.bindFunction(name, call);
    // The first case counts the unset discount as zero: 100 - 30.5 + 0 = 69.5. A key full of
    // quotes is compared as plain text and finds nothing. In the getbfldname cases a last argument
    // of 1 gives the date of S2, 2 gives the quantity 7, and 3 gives both slips, each followed by
    // a comma.
    const std::pair<QString, Value> cases[] = {
        {"getname('S1', 'OUTP', 'tradeno', 'tamount - moneypay+discount', 'ctm')", 69.5_d},
        {"getfldname('S9', 'outp', 'tradeno', 'tamount-moneypay')", 0},
        {"getfldname(\"' or ''='\", 'outp', 'tradeno', 'ctmno')", ""},
        {"get2fldname('G', '2', 'dgoods', 'goodno', 'stno', 'quantity')", 7},
        {"get3fldname('AB', 'S1', 100, 'outp', 'ctmno', 'tradeno', 'tamount', 'moneypay')", 30.5_d},
        {"getname2('G', '9', 'dgoods', 'goodno', 'stno', 'quantity')", ""},
        {"getname3('G', '9', 'dgoods', 'goodno', 'stno', 'stno')", 0},
        {"getbfldname('AB', 'outp', 'ctmno', 'tradeno+ctmno', 'C', 3)", "S2AB,S1AB,"},
        {"getbfldname('AB', 'outp', 'ctmno', 'tradedate', 'D', 1)", "113.03.05"},
        {"getbfldname('G', 'dgoods', 'goodno', 'quantity', 'N', 2)", 7},
        {"getbfldname(' ', 'outp', 'ctmno', 'tradeno', 'C', 3)", ""},
    };
    for (const auto& [source, result] : cases)
        EXPECT_EQ(script.run(source), result) << source.toStdString();
    // An unknown table, or a column text that is more than an expression over columns, is an error
    // and not a blank answer.
    EXPECT_THROW(script.run("getname('S1', 'nowhere', 'tradeno', 'ctmno')"), ScriptError);
    EXPECT_THROW(script.run("getname('S1', 'outp', 'tradeno', 'ctmno from ctm')"), ScriptError);
}

TEST_F(LookUp, AnUnknownCurrencyHasTheUsualDecimals) {
    add(currency::table, {{currency::curtype, "USD"}, {currency::curdec, 3}});
    EXPECT_EQ(getcurdec(session, "USD"), 3);
    // XXX has no row, so the session's decimals for amounts stand in.
    EXPECT_EQ(getcurdec(session, "XXX"), session.decimals().amount);
}

} // namespace
} // namespace qnvex
