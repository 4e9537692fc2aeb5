/*
 * Checks a customer's statement, its figures, listed documents and goods lines, and the summary of
 * advances around a month, against rows written straight into the tables. The fixture stores
 * slips, returns and lines; a test then calls run, which works out one partner's statement and
 * holds it against two batches that include the same partner, so each call of run covers the
 * single and the batched path. Rules go in as an argument, while settings and the user's data
 * groups are changed on the fixture before the call. The tests of lines and of advances call their
 * functions directly.
 */
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "schema/tables/cashin.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "support/transacted.h"
#include "trade/settlement/statement.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {
namespace {

/// Slips and returns typed straight into the tables, with the figures that a save would have left.
class Statements : public TradingFirm {
protected:
    // Month codes as monthsec holds them. Documents under the first are brought forward and those
    // under the second make up the statement's month, whatever their tradedate, unless a test asks
    // for a run of dates.
    static inline const QString earlier = "1402";
    static inline const QString month = "1403";

    // The amount, the unpaid rest and the closing mark are derived from total and paid, and are
    // not worked out again once the extra columns are on. A slip of 500 paid 480 with a discount
    // of 20 is thus stored with unpay 20 and clsmark N, although nothing is owed on it.
    Row slip(const QString& number, const QString& code, Decimal total, Decimal paid, const Values& more = {}) {
        Row row(outp::table);
        row.set(outp::tradeno, number)
            .set(outp::ctmno, "C")
            .set(outp::tradedate, Date(2025, 3, 1))
            .set(outp::monthsec, code)
            .set(outp::tamount, total)
            .set(outp::amount, total)
            .set(outp::moneypay, paid)
            .set(outp::unpay, total - paid)
            .set(outp::clsmark, total == paid ? "Y" : "N");
        // Applied last, so that a test can replace a column set above, such as ctmno or tradedate.
        for (const auto& [column, value] : more)
            row.set(column, value);
        row.setId(transacted(store, [&] { return store.insert(outp::table, row); }));
        return row;
    }
    // A paymark of 1 leaves the return open and 2 marks it as offset. No closing mark and no tax
    // are set here; a test that needs the tax stored has to pass it.
    Row returned(const QString& number, const QString& code, Decimal total, int paymark, const Values& more = {}) {
        Row row(outback::table);
        row.set(outback::tradeno, number)
            .set(outback::ctmno, "C")
            .set(outback::tradedate, Date(2025, 3, 2))
            .set(outback::monthsec, code)
            .set(outback::tamount, total)
            .set(outback::amount, total)
            .set(outback::paymark, paymark);
        for (const auto& [column, value] : more)
            row.set(column, value);
        row.setId(transacted(store, [&] { return store.insert(outback::table, row); }));
        return row;
    }
    // Serves opitem and obitem alike: the columns are set by name, so the opitem definitions reach
    // the like-named columns of obitem too. The pkno comes from one counter for both tables, so no
    // two lines of a test share it, and the line belongs to customer C unless the extra columns
    // say otherwise.
    void line(const TableDef& table, const QString& number, const Values& more = {}) {
        Row row(table);
        row.setValue(opitem::tradeno.name, number)
            .setValue(opitem::ctmno.name, "C")
            .setValue(opitem::pkno.name, QString::number(++lines_));
        for (const auto& [column, value] : more)
            row.setValue(column.name, value);
        transacted(store, [&] { store.insert(table, row); });
    }

    /// The partner's statement, which a batch of partners gives alike.
    Statement run(const StatementRules& rules = {}, StatementOf of = {"C", month, month, "", ""}) {
        const Statement alone = statementOf(session, customerStatements(), rules, of);
        // A few, which the batch asks for by their codes, and many, for whom it reads the whole file.
        QStringList many{"D", of.partner, "E"};
        for (int more = 0; more < 600; ++more)
            many << QString("Z%1").arg(more);
        // Both lists hold the partner between D and E, so its documents have to be told from those
        // of others; the second list has 603 codes. When the partner is itself D or E, its code is
        // in the list twice, which must not double its figures.
        for (const QStringList& partners : {QStringList{"D", of.partner, "E"}, many}) {
            const StatementBatch batch(session, customerStatements(), rules, of, partners);
            // Both sides are printed with the columns of the single statement, so extra columns in
            // a batch's rows would not count as a difference. A mismatch is reported without
            // ending the test, and the number of partners tells which of the two batches it was.
            EXPECT_EQ(shown(batch.statementOf(of.partner), alone.documents().shape()),
                      shown(alone, alone.documents().shape()))
                << partners.size();
        }
        return alone;
    }

    /// Every figure, and each listed document's columns of `shape`.
    static QString shown(const Statement& statement, const ShapePtr& shape) {
        const StatementFigures& figures = statement.figures;
        QStringList seen;
        for (const Decimal* figure :
             {&figures.broughtForward, &figures.earlierReturns, &figures.unpaid, &figures.openReturns, &figures.amount,
              &figures.tax, &figures.settled, &figures.received, &figures.discounted, &figures.offsetReturns,
              &figures.leftOut.amount, &figures.leftOut.tax, &figures.leftOut.settled})
            seen << figure->toString();
        seen << QString::number(figures.slipCount) << QString::number(figures.returnCount)
             << QString::number(figures.leftOut.count);
        // Values are looked up by column name, so slips and returns go through the same shape. The
        // order of the documents is part of the text: one that is missing, doubled or moved makes
        // the strings differ.
        for (const Row& document : statement.documents())
            for (const ColumnDef& column : shape->columns())
                seen << column.name.toString() + "=" + document.value(column.name).toText();
        return seen.join(' ');
    }

private:
    int lines_ = 0;
};

// S1 leaves 1000 - 300 = 700 and the open return R1 takes off 200, so 500 is brought forward. The
// month adds the 1000 open on S3 and takes off the 105 of R3, which makes 1395 due. The earlier
// returns are already inside the balance brought forward and must not be taken off a second time.
TEST_F(Statements, TheAmountDueIsTheBalanceBroughtForwardAndTheMonthsUnpaidLessItsOpenReturns) {
    slip("S1", earlier, 1000, 300);
    slip("S2", earlier, 400, 400); // paid in full: nothing brought forward
    returned("R1", earlier, 200, 1);
    returned("R2", earlier, 900, 2); // offset already
    slip("S3", month, 1050, 50, {{outp::taxmark, 2}, {outp::amount, 1000}, {outp::tax, 50}, {outp::salesno, "E1"}});
    slip("S4", month, 500, 480, {{outp::discount, 20}, {outp::amount, 476}, {outp::tax, 24}});
    // With taxmark 2 the total includes the tax, and no split is stored on this return, so its 105
    // is divided into 100 and 5. S4 has no taxmark and counts with its stored 476 and 24.
    returned("R3", month, 105, 1, {{outback::taxmark, 2}});
    returned("R4", month, 300, 2);
    slip("S5", month, 999, 0, {{outp::ctmno, "D"}}); // another customer's
    slip("S6", "1404", 999, 0);                      // a later month's

    const Statement statement = run();
    const StatementFigures& is = statement.figures;
    EXPECT_EQ(is.broughtForward, 500);
    EXPECT_EQ(is.earlierReturns, -200);
    EXPECT_EQ(is.unpaid, 1000); // S4 owes nothing: not listed, adds nothing
    EXPECT_EQ(is.openReturns, 105);
    EXPECT_EQ(is.due(), 1395);
    // S3 1000 + 50, S4 476 + 24, R3 -(100 + 5); what was received on every slip of the month
    EXPECT_EQ(is.amount, 1376);
    EXPECT_EQ(is.tax, 69);
    // Settled is what was received and what was discounted together: 50 on S3 and 480 + 20 on S4.
    EXPECT_EQ(is.settled, 550);
    EXPECT_EQ(is.received, 530);
    EXPECT_EQ(is.discounted, 20);
    // R4 is offset, so it is kept out of openReturns and of amount and shown here instead, but it
    // is still counted in returnCount.
    EXPECT_EQ(is.offsetReturns, 300);
    EXPECT_EQ(is.slipCount, 2);
    EXPECT_EQ(is.returnCount, 2);
    // S4 is settled and not listed: the months' totals say what it adds, and with it they add up to what the
    // listed documents leave unpaid.
    EXPECT_EQ(is.leftOut, (LeftOut{.count = 1, .amount = 476, .tax = 24, .settled = 500}));
    // Traced: (1376 - 476) + (69 - 24) - (550 - 500) = 895, and 1000 - 105 = 895.
    EXPECT_EQ(is.amount - is.leftOut.amount + is.tax - is.leftOut.tax - (is.settled - is.leftOut.settled),
              is.unpaid - is.openReturns);

    ASSERT_EQ(statement.slips.size(), 1);
    EXPECT_EQ(statement.slips[0][outp::tradeno], "S3");
    EXPECT_EQ(statement.slips[0][outp::salesno], "E1"); // whole, for the layouts
    ASSERT_EQ(statement.returns.size(), 1);
    EXPECT_EQ(statement.returns[0][outback::tradeno], "R3");
    // A listed return shows this mark where a slip shows Y or N.
    EXPECT_EQ(statement.returns[0][outback::clsmark], "a");

    // Listing the settled slips changes what is listed and what is left out, but not the sums: S4
    // was in the amount already and adds 0 to the unpaid.
    StatementRules listingSettled;
    listingSettled.settledSlipsListed = true;
    const Statement all = run(listingSettled);
    ASSERT_EQ(all.slips.size(), 2);
    EXPECT_EQ(all.slips[0][outp::tradeno], "S3");
    EXPECT_EQ(all.slips[1][outp::tradeno], "S4");
    EXPECT_EQ(all.figures.unpaid, 1000);
    EXPECT_EQ(all.figures.broughtForward, 500);
    EXPECT_EQ(all.figures.amount, is.amount);
    EXPECT_EQ(all.figures.leftOut, LeftOut());

    // Where every return is totalled, an offset one is left out as a settled slip is.
    StatementRules everyReturn;
    // R4 now lowers the amount to 1076 and, since it is not listed, the left-out amount to 176.
    // The difference between the two stays 900, so the listed documents still add up as before.
    everyReturn.everyReturnTotalled = true;
    const StatementFigures withOffset = run(everyReturn).figures;
    EXPECT_EQ(withOffset.amount, 1376 - 300);
    EXPECT_EQ(withOffset.leftOut, (LeftOut{.count = 2, .amount = 476 - 300, .tax = 24, .settled = 500}));
}

// The reads name the columns that the caller wants; the statement adds those it reckons with.
// Asking for fewer columns must change neither a figure nor the list, whichever rules apply, since
// a column missing from the reckoning, such as the rate or the group, would show as a different
// sum.
TEST_F(Statements, WhatTheCallerReadsOfTheListedDocumentsComesWithWhatTheStatementReckonsWith) {
    slip("S1", earlier, 1000, 300);
    slip("S3", month, 1050, 50,
         {{outp::salesno, "E1"}, {outp::recpno, "AB12345678"}, {outp::dtgno, "G1"}, {outp::exrate, 2}});
    slip("S4", month, 500, 500, {{outp::dtgno, "G1"}});
    returned("R1", earlier, 200, 1);
    returned("R3", month, 105, 1, {{outback::salesno, "E2"}, {outback::dtgno, "G1"}});
    returned("R4", month, 300, 2, {{outback::dtgno, "G2"}});
    // The line's rate of 3 differs from the slip's 2, and the line of R3 is in another group than
    // R3 itself, so totals taken from first lines differ from totals taken from the documents.
    line(opitem::table, "S3", {{opitem::exrate, 3}, {opitem::dtgno, "G1"}});
    line(opitem::table, "S4", {{opitem::dtgno, "G1"}});
    line(obitem::table, "R3", {{obitem::dtgno, "G2"}});
    session.user.groups = {.restricted = true, .list = "G1"};

    // Slip columns read the returns as well, because both kinds of document name these two columns
    // alike.
    const auto listed = [](const Statement& statement) {
        QStringList found;
        for (const Row& document : statement.documents())
            found << document[outp::tradeno] + " " + document[outp::clsmark];
        return found;
    };
    StatementRules byLines{.settledSlipsListed = true, .totalsFrom = TotalsFrom::firstLines, .groups = GroupsBy::lines};
    StatementRules inHome{.homeFigures = true, .settledInHome = true, .everyReturnTotalled = true};
    for (const StatementRules& rules : {StatementRules{}, byLines, inHome}) {
        SCOPED_TRACE(int(rules.groups));
        const Statement whole = run(rules);
        const Statement narrowed = run(
            rules, {.partner = "C", .firstMonth = month, .lastMonth = month, .reads = std::set<QString>{"salesno"}});
        const StatementFigures &was = whole.figures, &is = narrowed.figures;
        EXPECT_EQ(is.due(), was.due());
        EXPECT_EQ(is.broughtForward, was.broughtForward);
        EXPECT_EQ(is.openReturns, was.openReturns);
        EXPECT_EQ(is.amount, was.amount);
        EXPECT_EQ(is.tax, was.tax);
        EXPECT_EQ(is.settled, was.settled);
        EXPECT_EQ(is.offsetReturns, was.offsetReturns);
        EXPECT_EQ(is.leftOut, was.leftOut);
        EXPECT_EQ(listed(narrowed), listed(whole));
        ASSERT_FALSE(narrowed.slips.empty());
        // The column asked for, and the figures that a statement of documents prints, but not the others.
        const Row& slip = narrowed.slips[0];
        EXPECT_EQ(slip[outp::salesno], "E1");
        EXPECT_EQ(slip[outp::tamount], 1050);
        EXPECT_EQ(slip[outp::exrate], 2);
        EXPECT_FALSE(slip.has(outp::recpno.name));
        EXPECT_EQ(whole.slips[0][outp::recpno], "AB12345678");
    }
    const Statement narrowed =
        run({}, {.partner = "C", .firstMonth = month, .lastMonth = month, .reads = {{"salesno"}}});
    ASSERT_EQ(narrowed.returns.size(), 1);
    EXPECT_EQ(narrowed.returns[0][outback::salesno], "E2");
    // The slips come before the returns in documents(). S4 is paid in full and not listed, so
    // index 1 is R3, read here through the slip's column.
    EXPECT_EQ(narrowed.documents()[1][outp::salesno], "E2");
}

TEST_F(Statements, StatementsOfOnePartnerAfterAnotherEachTakeTheirOwnDocuments) {
    slip("S1", month, 100, 0);
    slip("S2", month, 40, 0, {{outp::ctmno, "D"}});
    slip("S3", earlier, 30, 10, {{outp::ctmno, "D"}});
    returned("R1", month, 5, 1, {{outback::ctmno, "D"}});
    // D is due 40 for S2 plus 20 brought forward from S3 less 5 for R1, which is 55; S3 is from an
    // earlier month and so not listed. E has no documents and must give zeros and an empty list. C
    // comes round again at the end and must get the same answer after the statements of D and E.
    const struct {
        const char* partner;
        int due;
        QString listed;
    } cases[] = {{"C", 100, "S1"}, {"D", 55, "S2 R1"}, {"E", 0, ""}, {"C", 100, "S1"}};
    for (const auto& [partner, due, listed] : cases) {
        SCOPED_TRACE(partner);
        const Statement statement = run(
            {}, {.partner = partner, .firstMonth = month, .lastMonth = month, .reads = std::set<QString>{"salesno"}});
        EXPECT_EQ(statement.figures.due(), due);
        QStringList numbers;
        for (const Row& document : statement.documents())
            numbers << document[outp::tradeno];
        EXPECT_EQ(numbers.join(' '), listed);
    }
}

TEST_F(Statements, APriceWithTaxIsSplitAsTheFormAsks) {
    struct Case {
        TaxIncluded split;
        Decimal total, amount, tax;
    };
    // 1009 / 1.05 is 960.95: rounded it gives 961 with a tax of 48, truncated 960 with a tax of
    // 49. The tax is what remains of the total, so amount and tax add up to 1009 either way. 1050
    // divides evenly and gives the same under both.
    const Case cases[] = {
        {TaxIncluded::rounded, 1050, 1000, 50},  {TaxIncluded::truncated, 1050, 1000, 50},
        {TaxIncluded::rounded, 1009, 961, 48},   {TaxIncluded::truncated, 1009, 960, 49},
        {TaxIncluded::asStored, 1009, 900, 109}, // as stored, whatever it says
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.total.toString() + " " + QString::number(int(c.split))).toStdString());
        // An empty condition matches every row. Each case stores its own S and R, and rows left
        // from the case before would be added to its sums.
        transacted(store, [&] {
            store.remove(outp::table, Condition());
            store.remove(outback::table, Condition());
        });
        // The stored 900 and 109 fit neither way of dividing 1009, so the result tells whether the
        // total was split or the stored columns were used.
        slip("S", month, c.total, 0, {{outp::taxmark, 2}, {outp::amount, 900}, {outp::tax, 109}});
        returned("R", month, c.total, 1, {{outback::taxmark, 2}, {outback::amount, 900}, {outback::tax, 109}});
        StatementRules rules;
        rules.taxIncluded = c.split;
        const StatementFigures is = run(rules).figures;
        EXPECT_EQ(is.amount, 0); // the return takes back exactly what the sale counts
        transacted(store, [&] { store.remove(outback::table, Condition()); });
        const StatementFigures sale = run(rules).figures;
        EXPECT_EQ(sale.amount, c.amount);
        EXPECT_EQ(sale.tax, c.tax);
    }
}

// The earlier slips count as 310 + 1 + 1 = 312, whereas adding first and rounding 310.9 once would
// give 311. With two decimals nothing is lost to rounding, and the same rows give 310.9.
TEST_F(Statements, EachDocumentCountsAtItsRateRoundedBeforeItIsAdded) {
    slip("S1", earlier, 10.33_d, 0, {{outp::exrate, 30}}); // 309.9
    slip("S2", earlier, 0.5_d, 0, {{outp::exrate, 0}});    // rate 0 counts as 1
    slip("S3", earlier, 0.5_d, 0);
    returned("R1", month, 0.5_d, 1, {{outback::exrate, 3}}); // 1.5
    // The moneypay given here replaces the 0 passed as paid, while unpay and clsmark stay as
    // derived from that 0. The settled figure follows moneypay.
    slip("S4", month, 0.4_d, 0, {{outp::exrate, 1}, {outp::moneypay, 0.4_d}});
    const StatementFigures is = run().figures;
    EXPECT_EQ(is.broughtForward, 312);
    EXPECT_EQ(is.openReturns, 2);
    EXPECT_EQ(is.settled, 0); // 0.4 rounds to nothing
    settings.set(setting::amountDecimals, 2);
    EXPECT_EQ(run().figures.broughtForward, 310.9_d);
}

// The totals in home currency are read from the stored columns and rounded to one decimal, not
// worked out from the rate: the amount of S2 is 2857.14, shown as 2857.1, where 100 at a rate of
// 30 would be 3000. What was received is converted, so S1 leaves 3000 - 40 × 30 = 1800, and R1
// takes off 300.04 rounded to 300.
TEST_F(Statements, HomeFiguresAreTheStoredOnesInTheHomeDecimals) {
    settings.set(setting::homeCurrencyDecimals, 1);
    slip("S1", earlier, 100, 40, {{outp::otamount, 3000}, {outp::exrate, 30}}); // 3000 - 1200
    returned("R1", earlier, 10, 1, {{outback::otamount, 300.04_d}});
    slip("S2", month, 100, 0,
         {{outp::otamount, 3000.06_d}, {outp::oamount, 2857.14_d}, {outp::otax, 142.92_d}, {outp::exrate, 30}});
    StatementRules rules;
    rules.homeFigures = true;
    const StatementFigures is = run(rules).figures;
    EXPECT_EQ(is.broughtForward, 1800 - 300);
    EXPECT_EQ(is.unpaid, 3000.1_d);
    EXPECT_EQ(is.amount, 2857.1_d);
    EXPECT_EQ(is.tax, 142.9_d);
}

// Every line here is in the other group from its document: S1 is in G1 with a line in G2, while S2
// and R1 are in G2 with lines in G1. A user restricted to G1 therefore gets S1 by the documents'
// groups, but S2 and R1 by the lines'.
TEST_F(Statements, KindDepartmentAndDataGroupsChooseTheDocuments) {
    slip("S1", month, 100, 0, {{outp::tkindno, "K1"}, {outp::deptno, "D1"}, {outp::dtgno, "G1"}});
    slip("S2", month, 20, 0, {{outp::tkindno, "K2"}, {outp::deptno, "D1"}, {outp::dtgno, "G2"}});
    returned("R1", month, 3, 1, {{outback::tkindno, "K1"}, {outback::deptno, "D2"}, {outback::dtgno, "G2"}});
    line(opitem::table, "S1", {{opitem::dtgno, "G2"}});
    line(opitem::table, "S2", {{opitem::dtgno, "G1"}});
    line(obitem::table, "R1", {{obitem::dtgno, "G1"}});
    session.user.groups = {.restricted = true, .list = "G1"};

    struct Case {
        const char* kind;
        const char* department;
        GroupsBy groups;
        TotalsFrom totals;
        Decimal unpaid, openReturns, amount;
    };
    // Under GroupsBy::none the user's restriction has no effect and all three documents count, 100
    // + 20 - 3 = 117. In the last case the balance comes from S1 alone, 100, while the totals take
    // S2 and R1 through their lines, 20 - 3 = 17.
    const Case cases[] = {
        {"", "", GroupsBy::none, TotalsFrom::documents, 120, 3, 117},
        {"K1", "", GroupsBy::none, TotalsFrom::documents, 100, 3, 97},
        {"", "D1", GroupsBy::none, TotalsFrom::documents, 120, 0, 120},
        {"", "", GroupsBy::documents, TotalsFrom::documents, 100, 0, 100},
        {"", "", GroupsBy::documents, TotalsFrom::firstLines, 100, 0, 100},
        // the balances by the document's group, the totals by its first line's
        {"", "", GroupsBy::lines, TotalsFrom::firstLines, 100, 0, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + "/" + c.department + " " + std::to_string(int(c.groups)));
        StatementRules rules;
        rules.groups = c.groups;
        rules.totalsFrom = c.totals;
        const StatementFigures is = run(rules, {"C", month, month, c.kind, c.department}).figures;
        EXPECT_EQ(is.unpaid, c.unpaid);
        EXPECT_EQ(is.openReturns, c.openReturns);
        EXPECT_EQ(is.amount, c.amount);
        EXPECT_EQ(is.slipCount, 2); // counted whatever they are
        EXPECT_EQ(is.returnCount, 1);
    }
}

// S1 has no line, so it adds nothing to the totals but is still owed. The unpaid uses the
// documents' own rates, 100 + 20 × 2 = 140, and the amount the rate of the line, 20 × 3 = 60.
TEST_F(Statements, TotalsFromLinesLeaveOutDocumentsWithoutLines) {
    slip("S1", month, 100, 0);
    slip("S2", month, 20, 0, {{outp::exrate, 2}});
    line(opitem::table, "S2", {{opitem::exrate, 3}});
    StatementRules rules;
    rules.totalsFrom = TotalsFrom::firstLines;
    const StatementFigures is = run(rules).figures;
    EXPECT_EQ(is.amount, 60); // at its line's rate
    EXPECT_EQ(is.unpaid, 140);
}

// Both months of the run count as current, so S2 and S3 leave 23 unpaid and S1 alone is brought
// forward. R1 falls inside the run and is an open return, not a deduction from the balance before
// it: 100 + 23 - 1 = 122.
TEST_F(Statements, ARunOfMonthsBringsForwardWhatCameBeforeTheFirst) {
    slip("S1", "1401", 100, 0);
    slip("S2", "1402", 20, 0);
    slip("S3", "1403", 3, 0);
    returned("R1", "1402", 1, 1);
    const StatementFigures is = run({}, {"C", "1402", "1403", "", ""}).figures;
    EXPECT_EQ(is.broughtForward, 100);
    EXPECT_EQ(is.unpaid, 23);
    EXPECT_EQ(is.openReturns, 1);
    EXPECT_EQ(is.due(), 122);
}

TEST_F(Statements, ARunOfDatesTakesTheMonthsPlaceAndBringsForwardWhatCameBefore) {
    // The months say nothing where dates are asked for.
    slip("S1", month, 100, 0, {{outp::tradedate, Date(2025, 2, 28)}});
    slip("S2", earlier, 20, 5, {{outp::tradedate, Date(2025, 3, 1)}});
    slip("S3", earlier, 3, 0, {{outp::tradedate, Date(2025, 3, 31)}});
    slip("S4", earlier, 4000, 0, {{outp::tradedate, Date(2025, 4, 1)}});
    returned("R1", month, 1, 1, {{outback::tradedate, Date(2025, 2, 1)}});
    returned("R2", month, 2, 1, {{outback::tradedate, Date(2025, 3, 15)}});
    StatementOf of{"C", month, month, "", ""};
    // Both ends belong to the run: S2 on the first day leaves 15 and S3 on the last day 3,
    // together 18, while S4 a day later is out. S1 and R1 lie before it and make 100 - 1 = 99
    // brought forward, although they carry the statement's month code.
    of.dates = {Date(2025, 3, 1), Date(2025, 3, 31)};
    const Statement statement = run({}, of);
    const StatementFigures& is = statement.figures;
    EXPECT_EQ(is.broughtForward, 99);
    EXPECT_EQ(is.unpaid, 18);
    EXPECT_EQ(is.openReturns, 2);
    EXPECT_EQ(is.slipCount, 2);
    EXPECT_EQ(is.returnCount, 1);
    ASSERT_EQ(statement.slips.size(), 2);
    EXPECT_EQ(statement.slips[0][outp::tradeno], "S2");
}

// The closing mark cannot decide what is open. S4 is stored with Y because paid equals total, yet
// its discount leaves -10; S3 is stored with N, yet 400 - 380 - 20 leaves nothing. The balance is
// 700 - 10 = 690, and going by the mark would give 700.
TEST_F(Statements, EveryEarlierSlipThatLeavesAnythingOpenIsBroughtForward) {
    // Open, paid in full, settled with a discount, and given a discount beyond what it owed.
    slip("S1", earlier, 1000, 300, {{outp::tradedate, Date(2025, 2, 1)}});
    slip("S2", earlier, 400, 400, {{outp::tradedate, Date(2025, 2, 2)}});
    slip("S3", earlier, 400, 380, {{outp::discount, 20}, {outp::tradedate, Date(2025, 2, 3)}});
    slip("S4", earlier, 400, 400, {{outp::discount, 10}, {outp::tradedate, Date(2025, 2, 4)}});
    slip("S5", month, 50, 50);
    // Months and dates choose the earlier slips by different columns, and both ways have to bring
    // forward the same balance.
    for (const bool byDates : {false, true}) {
        StatementOf of{"C", month, month, "", ""};
        if (byDates)
            of.dates = {Date(2025, 3, 1), Date(2025, 3, 31)};
        const StatementFigures is = run({}, of).figures;
        EXPECT_EQ(is.broughtForward, 690) << byDates;
        EXPECT_EQ(is.slipCount, 1) << byDates;
    }
}

// A line has to be the partner's own and in a group the user may see. Of the lines on S1 just A is
// listed: B is in G2, and X belongs to customer D although it stands on a slip of C.
TEST_F(Statements, TheLinesCarryTheirDocumentAndOnlyThePartnersOwn) {
    slip("S1", month, 100, 0, {{outp::tax, 5}, {outp::tradedate, Date(2025, 3, 5)}});
    returned("R1", month, 10, 1, {{outback::tax, 1}});
    line(opitem::table, "S1", {{opitem::goodno, "A"}, {opitem::dtgno, "G1"}});
    line(opitem::table, "S1", {{opitem::goodno, "B"}, {opitem::dtgno, "G2"}});
    line(opitem::table, "S1", {{opitem::goodno, "X"}, {opitem::ctmno, "D"}});
    line(obitem::table, "R1", {{obitem::goodno, "R"}, {obitem::dtgno, "G1"}});
    // A slip of another group, with a line of the user's: the line is listed, the slip owes nothing here.
    slip("S2", month, 7, 0, {{outp::dtgno, "G2"}, {outp::tradedate, Date(2025, 3, 6)}});
    line(opitem::table, "S2", {{opitem::goodno, "C"}, {opitem::dtgno, "G1"}});
    session.user.groups = {.restricted = true, .list = "G1"};
    StatementRules rules;
    rules.groups = GroupsBy::lines;
    const StatementOf of{"C", month, month, "", ""};
    const Statement statement = statementOf(session, customerStatements(), rules, of);
    // These columns are copied from a document onto each of its lines. On the line of R1 they hold
    // the return's values, the mark a and the total 10, though they are named by slip columns.
    const std::vector<ColumnDef> header{outp::clsmark, outp::monthsec, outp::tax, outp::tamount};
    const WorkTable lines = statementLines(session, customerStatements(), rules, of, statement, header);
    const StatementBatch batch(session, customerStatements(), rules, of, {"C", "D"});
    const auto shownLines = [](const WorkTable& rows) {
        QStringList seen;
        for (const Row& row : rows)
            seen << row[opitem::goodno] + " " + row[outp::clsmark] + " " + row[outp::tamount].toString();
        return seen;
    };
    EXPECT_EQ(shownLines(batch.linesOf("C", batch.statementOf("C"), header)), shownLines(lines));
    EXPECT_EQ(statement.figures.unpaid, 100);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0][opitem::goodno], "A");
    EXPECT_EQ(lines[0][outp::tax], 5);
    EXPECT_EQ(lines[0][outp::clsmark], "N");
    EXPECT_EQ(lines[1][opitem::goodno], "C");
    // Lines of slips come before lines of returns: R1 is dated 2 March, earlier than S1 and S2,
    // and its line is still last.
    EXPECT_EQ(lines[2][opitem::goodno], "R");
    EXPECT_EQ(lines[2][outp::clsmark], "a");
    EXPECT_EQ(lines[2][outp::tamount], 10);
    EXPECT_FALSE(lines.shape()->columns().front().isHidden());
}

// Advances count at their rate, with 0 taken as 1: 100 + 10 × 2 + 1 = 121 in total, April included
// and no write-off taken off. Before March the 100 less the 30 of W1 leaves 70. The date passed in
// stands for its whole month, since W2 of 31 March is in the used figure.
TEST_F(Statements, AdvancesAroundTheMonth) {
    const auto advance = [&](Date date, Decimal amount, Decimal rate) {
        add(preout::table,
            {{preout::ctmno, "C"}, {preout::datadate, date}, {preout::preamt, amount}, {preout::exrate, rate}});
    };
    const auto writeOff = [&](const char* number, Date date, Decimal used) {
        add(cashin::table,
            {{cashin::cashino, number}, {cashin::ctmno, "C"}, {cashin::datadate, date}, {cashin::prepay, used}});
    };
    advance(Date(2025, 2, 28), 100, 0);
    advance(Date(2025, 3, 1), 10, 2);
    advance(Date(2025, 4, 1), 1, 1);
    writeOff("W1", Date(2025, 2, 1), 30);
    writeOff("W2", Date(2025, 3, 31), 7);
    // Another customer's advance inside the same month, which must reach neither the total nor
    // what was received.
    add(preout::table, {{preout::ctmno, "D"}, {preout::datadate, Date(2025, 3, 1)}, {preout::preamt, 1000}});
    const AdvanceFigures is = advanceFigures(session, receivables(), "C", Date(2025, 3, 1));
    EXPECT_EQ(is.total, 121);
    EXPECT_EQ(is.before, 70);
    EXPECT_EQ(is.used, 7);
    EXPECT_EQ(is.received, 20);
}

} // namespace
} // namespace qnvex::trade
