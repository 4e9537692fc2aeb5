/*
 * Runs the stock report forms through a simulated clerk and checks previewed rows and printed
 * texts against figures worked out from a few saved documents. Fixtures save receipts, sales,
 * returns and transfers first; each test then opens a form by name, fills its boxes and reads the
 * recorded output. Other tests skip the forms and compare whole and streamed movement queries, or
 * file and server totals. The carry-forward tests record their lists before documents are archived
 * and ask for the same lists afterwards, so the baseline has to be taken first.
 */
#include "core/session/site_files.h"
#include "core/settings/cost.h"
#include "core/settings/links.h"
#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "framework/kinds/report_form.h"
#include "platform/store/odbc/odbc_connection.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/htritem.h"
#include "schema/tables/inp.h"
#include "schema/tables/mscost.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "stockdocs/reports/stock_rows.h"
#include "support/server_session.h"
#include "support/test_database.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/carry_forward/carry_forward.h"
#include "trading_firm.h"

namespace qnvex::stockdocs {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;
namespace kinds = trade::kinds;

/// G1 ends with 25 at A and 4 at B; G2 with none at A.
struct StockReports : TradingFirm {
    // The arguments are kind, day, goods, quantity, price and further header or line values. G1 at
    // A comes to 40 - 12 + 2 - 1 - 4 = 25, and the transfer puts its 4 into B, so G1 has 29 in
    // all. G2 is received and sold in full, which leaves a zero balance for the tests of zero
    // rows. Changing a quantity or a day here changes expected figures in nearly every
    // StockReports test.
    StockReports() {
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}});
        save(kinds::receiving(), march(1), "G1", 40, 6);
        save(kinds::receiving(), march(1), "G2", 5, 2);
        save(kinds::salesSlip(), march(2), "G2", 5, 10, {{"ctmno", "C1"}});
        save(kinds::salesSlip(), march(10), "G1", 12, 10, {{"ctmno", "C1"}});
        save(kinds::salesReturn(), march(11), "G1", 2, 10, {{"ctmno", "C1"}});
        save(kinds::purchaseReturn(), march(12), "G1", 1, 6);
        save(kinds::transfer(), march(13), "G1", 4, 0, {{"istno", "B"}, {"desc2", "補貨"}});
    }

    // Options are picked by arrow keys relative to the current choice, so a second call on the
    // same box moves on from where the first one left it.
    void choose(const QString& options, const QString& keys) { clerk.form().moveTo(options), clerk.keys(keys); }

    // Columns joined by blanks into one text for each row, as in "G1 A 25".
    const std::vector<Name> stock{"goodno", "stno", "quantity"};
};

// The first preview reads the stored balances and the second adds the documents up again; both
// have to give the fixture's sums, including the zero row of G2.
TEST_F(StockReports, StoredAndRecomputedStockAgree) {
    const auto expected = ElementsAre("G1 A 25", "G1 B 4", "G2 A 0");
    clerk.open("pdgqty");
    // The end date belongs to the recomputed stock: the box is hidden until recompute is ticked,
    // so it can't be filled before that click.
    EXPECT_FALSE(clerk.sees("enddate"));
    EXPECT_THAT(previewed("rpdgqty", stock), expected);
    clerk.click("recompute");
    EXPECT_THAT(previewed("rpdgqty", stock), expected);

    // The end day itself counts: up to the 10th G1 is 40 - 12 = 28, with the return of the 11th,
    // the purchase return and the transfer still to come. B has no row yet, as nothing has reached
    // it.
    clerk.fill("enddate", firm.session.format(march(10))).click("withprices");
    EXPECT_THAT(previewed("rpdgqty2", stock), ElementsAre("G1 A 28", "G2 A 0"));
    // On the 1st there are 40 of G1 and 5 of G2, both at a list price of 10, so grouping by price
    // makes one row of 45.
    clerk.fill("enddate", firm.session.format(march(1))).click("byprice");
    EXPECT_THAT(previewed("rpdgqty3", {"stno", "listprice", "quantity"}), ElementsAre("A 10 45"));
    // While byprice is ticked recompute can't be used, and unticking byprice doesn't bring the
    // earlier tick back.
    EXPECT_FALSE(clerk.canUse("recompute"));
    clerk.click("byprice");
    EXPECT_FALSE(clerk.form().entries().value("recompute").toBool());
}

TEST_F(StockReports, WarehouseStockIsConvertedFilteredAndSorted) {
    save(kinds::receiving(), march(20), "G2", 7);
    // A balance written straight into the table, with no document behind it: the stored report
    // lists it, and the recomputed one further down has no row for it.
    add(dgoods::table, {{"stno", "A"}, {"goodno", "G15"}, {"quantity", 1}});
    clerk.open("pdgqty").click("byname");
    EXPECT_THAT(previewed("rpdgqty", stock), ElementsAre("G15 A 1", "G2 A 7", "G1 A 25", "G1 B 4"));

    // Two steps left choose 箱, which holds 12 of G1: 25 / 12 = 2.083 and 4 / 12 = 0.333, and the
    // list price of 10 becomes 10 x 12 = 120. These figures have three decimals, the recomputed
    // ones below four.
    choose("unitlevel", "{Left}{Left}");
    choose("zeros", "{Right}");
    EXPECT_THAT(previewed("rpdgqty", {"quantity", "gwunit", "listprice"}), ElementsAre("2.083 箱 120", "0.333 箱 120"));
    clerk.click("recompute");
    EXPECT_THAT(previewed("rpdgqty", stock), ElementsAre("G2 A 0", "G1 A 2.0833", "G1 B 0.3333"));

    clerk.fill("kindno", "五金").fill("goodno_list", ",G2").expect("無此資料").keys("{Alt+V}");
    EXPECT_EQ(previewed("rpdgqty", stock).size(), 2);
}

TEST_F(StockReports, AMissingLinkedFileGivesAMessageAndNoFigures) {
    firm.settings.set(setting::manufacturingLinked, true);
    // The expected message is announced before the key that brings it up. The text looked for is
    // the name of the file that can't be read.
    clerk.open("pdgqty").click("recompute").expect("outmopi.dbf").keys("{Alt+V}");
    // No output at all may be recorded, since figures added up without the linked file would look
    // complete and be wrong.
    EXPECT_THAT(firm.outputs, IsEmpty());
}

TEST_F(StockReports, OpeningsAndMovementsAddUpToTheStock) {
    add(mscost::table, {{"monthno", "1302"}, {"goodno", "G1"}, {"saleprice", 5}});
    const std::vector<Name> movement{"gmark2", "stno", "tradeqty", "ctmname"};
    // With a period from the 10th, the receipt of the 1st falls into the opening, and the sale of
    // the 10th is already a movement of the period. G2 gets no opening row because 5 - 5 leaves
    // nothing to carry.
    clerk.open("pgio").fill("period", firm.session.format(march(10))).click("kindtotals");
    const RecordedOutput output = preview("rpgio");
    EXPECT_THAT(listed(output.report.rows, movement),
                ElementsAre("上期庫存 A 40 ", "銷貨 A -12 大同商行", "銷退 A 2 大同商行", "進退 A -1 ", "調出 A -4 ",
                            "調入 B 4 "));
    // An opening is dated the day before the period starts, so it sorts ahead of the movements of
    // the first day.
    EXPECT_EQ(output.report.rows[0].value("tradedate"), Value(march(9)));
    // The totals by kind stand on the last row and cover both warehouses: the transfer into B is
    // among them beside A's opening of 40.
    EXPECT_THAT(output.report.rows[5].value("rem1").toText().toStdString(),
                testing::StartsWith("上期庫存: 40           進退: -1           調入: 4 "));
    // The running balance at A: 40 - 12 = 28, + 2 = 30, - 1 = 29, - 4 = 25.
    EXPECT_THAT(output.texts(), IsSupersetOf({"28", "30", "25", "29"}));

    // The cost of 5 comes from the mscost row added above for the same month number and goods; at
    // B only the incoming transfer is left to show it.
    clerk.fill("stno", "B").fill("monthno", "1302").click("withcosts");
    EXPECT_THAT(previewed("rpgioc", {"gmark2", "cost"}), ElementsAre("調入 5"));
    // Clearing the warehouse and the period brings back all movements. The whole stock of 29 at
    // the monthly cost of 5 is worth 145.
    clerk.fill("stno", "").fill("period", "").click("continuous");
    EXPECT_FALSE(clerk.sees("kindtotals"));
    EXPECT_THAT(preview("rpgio2c").texts(), Contains("145"));
    // This click takes costs off again, which changes the report's name. The 8 rows are six of G1,
    // as its transfer counts once for each warehouse, and two of G2.
    clerk.click("withcosts");
    EXPECT_EQ(preview("rpgio2").report.rows.size(), 8);

    // A list that begins with a comma, with both range boxes blank, is refused, and the box is
    // emptied.
    clerk.fill("goodno", "").fill("goodno_to", "").fill("goodno_list", ",G1").expect("請輸入貨品代號").keys("{Alt+V}");
    EXPECT_EQ(clerk.text("goodno_list"), "");
}

// Either end of a range that names a code not on file is named, as a single box is.
TEST_F(StockReports, ARangesEndNotOnFileIsNamed) {
    clerk.open("pgio");
    for (const auto& [box, message] :
         {std::pair{"goodno", "此資料不在檔內\n貨品代號從:X9"}, {"goodno_to", "此資料不在檔內\n貨品代號至:X9"}}) {
        // The message comes up as the box is filled, so it has to be expected beforehand. The
        // cursor stays in the refused box, and a good code is put back so that the next round
        // meets only its own error.
        clerk.expect(message).fill(box, "X9");
        EXPECT_EQ(clerk.cursor(), box);
        clerk.fill(box, "G1");
    }
}

TEST_F(StockReports, ManyGoodsItemsMovementsComeAFewItemsAtATimeAsTheyDoAllAtOnce) {
    // Openings before the period, movements in it, one that moves nothing, and a code not on file among the codes of
    // the parts.
    const auto sold = [&](const QString& number, const QString& code, Decimal quantity) {
        add(outp::table, {{"tradeno", number}, {"stno", "A"}, {"tradedate", march(15)}, {"ctmno", "C1"}});
        add(opitem::table,
            {{"tradeno", number}, {"goodno", code}, {"tradeqty", quantity}, {"tradedate", march(15)}, {"ctmno", "C1"}});
    };
    // Each of the 150 goods is moved from A to B on the 1st, which gives two openings for a period
    // from the 10th: 300 rows before a sale is counted. Every third one is also sold on the 15th.
    // G249, for example, moves 249 % 7 + 1 = 5 and sells 1.
    for (int item = 100; item < 250; ++item) {
        const QString code = QString("G%1").arg(item), number = QString("T%1").arg(item);
        add(goods::table, {{"goodno", code}});
        add(tran::table, {{"tradeno", number}, {"tradedate", march(1)}});
        add(tritem::table, {{"tradeno", number},
                            {"stno", "A"},
                            {"istno", "B"},
                            {"goodno", code},
                            {"tradeqty", item % 7 + 1},
                            {"tradedate", march(1)}});
        if (item % 3 == 0)
            sold(QString("S%1").arg(item), code, 1);
    }
    // G1995 has no goods row and sorts among the codes added above, so it must not be lost between
    // two parts. The line of quantity 0 has to be left out of the streamed rows.
    sold("S1995", "G1995", 3);
    sold("S23", "G23", 0);
    // A transfer without a date, which is in the openings even of a period without a start.
    add(tran::table, {{"tradeno", "TX"}});
    add(tritem::table, {{"tradeno", "TX"}, {"stno", "A"}, {"istno", "B"}, {"goodno", "G100"}, {"tradeqty", 2}});
    const std::vector<Name> columns{"goodno", "stno", "tradedate", "gmark2", "tradeno", "tradeqty", "ctmname"};
    // The second start is a blank date held in the optional, which isn't the same as an optional
    // without a value: openings are still asked for, and only the undated transfer falls into
    // them.
    for (const std::optional<Date> start : {std::optional(march(10)), std::optional(Date())}) {
        const trade::MovementFilter filter{.from = start, .until = march(31)};
        const std::shared_ptr<RowStream> stream = movementsWithOpeningsStream(firm.session, filter, {});
        ASSERT_TRUE(stream);
        WorkTable whole = movementsWithOpenings(firm.session, filter);
        // The stream leaves out rows that move nothing, while the whole table keeps them, so they
        // are removed here before the two are compared.
        whole.removeIf([](const Row& row) { return row.value("tradeqty").toDecimal().isZero(); });
        const WorkTable streamed = stream->all();
        EXPECT_EQ(stream->count(), streamed.size());
        // The lists are compared in order, so the parts must also join up in the sequence of the
        // whole table.
        EXPECT_EQ(listed(streamed, columns), listed(whole, columns));
        EXPECT_GT(streamed.size(), 300);
        if (start->isEmpty()) {
            // Only the undated 2 are in the opening here. The 100 % 7 + 1 = 3 moved on the 1st are
            // listed as movements, where a start on the 10th would give -5 and 5.
            EXPECT_THAT(listed(streamed, {"goodno", "stno", "gmark2", "tradeqty"}),
                        IsSupersetOf({"G100 A 上期庫存 -2", "G100 B 上期庫存 2"}));
        }
    }
    // The form shows the same.
    clerk.open("pgio").fill("period", firm.session.format(march(10))).click("continuous");
    EXPECT_THAT(previewed("rpgio2", {"goodno", "gmark2", "tradeqty"}),
                IsSupersetOf({"G1995 銷貨 -3", "G249 銷貨 -1", "G249 上期庫存 -5", "G249 上期庫存 5"}));
}

/// Documents that move in full, settled as they are at no price, carried forward up to the 10th.
struct CarriedMovements : TradingFirm {
    // Four documents fall on or before the 10th and two after it. Up to the 10th lot L1 has 30 -
    // 12 = 18 at A, and L2 has 10 - 4 = 6 at A and 4 at B. The lots module and the history tables
    // are switched on before anything is saved.
    CarriedMovements() {
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}});
        firm.settings.set(setting::historyTables, true);
        firm.settings.set(setting::lotsModule, true);
        save(kinds::receiving(), march(1), "G1", 30, 0, {{"lotno", "L1"}});
        save(kinds::receiving(), march(2), "G1", 10, 0, {{"lotno", "L2"}});
        save(kinds::salesSlip(), march(5), "G1", 12, 0, {{"ctmno", "C1"}, {"lotno", "L1"}});
        save(kinds::transfer(), march(6), "G1", 4, 0, {{"istno", "B"}, {"lotno", "L2"}});
        save(kinds::salesSlip(), march(20), "G1", 3, 0, {{"ctmno", "C1"}, {"lotno", "L1"}});
        save(kinds::receiving(), march(25), "G2", 5);
    }

    // Closes the books on the same day up to which documents are carried, and asks for every kind
    // that can be carried. The preview is made from the same criteria that are then carried out.
    trade::CarriedForward carryForward() {
        firm.settings.set(setting::closingDate, march(10));
        trade::CarryForwardCriteria criteria{.until = march(10)};
        for (const trade::CarriedKind& kind : trade::carriedKinds())
            criteria.kinds.push_back(kind.header);
        return trade::carryForward(firm.session, criteria, trade::previewCarryForward(firm.session, criteria),
                                   "outptran");
    }

    /// What the report lists of G1 and G2 from the day, a blank day from the first, to the end of March.
    QStringList listedBy(const QString& form, const QString& from, bool history) {
        clerk.open(form).fill("goodno", "G1").fill("goodno_to", "G2").fill("period", from);
        clerk.fill("period_to", firm.session.format(march(31)));
        // A click toggles the box, so it is made only when the form's current value differs from
        // the one wanted.
        if (clerk.form().entries().value("history").toBool() != history)
            clerk.click("history");
        QStringList rows = previewed("r" + form, {"goodno", "stno", "lotno", "gmark2", "tradeqty", "tradedate"});
        // The form is cancelled before returning so that the next call opens it afresh.
        clerk.form().cancel();
        return rows;
    }
    QStringList movements(const QString& from, bool history) { return listedBy("pgio", from, history); }
    /// The lots' movements, which need a start.
    QStringList lotMovements(const QString& from) {
        return listedBy("plgio", from.isEmpty() ? firm.session.format(march(1)) : from, true);
    }

    // Callers end the beginning with a blank, so that "-4 " matches a quantity of -4 and not one
    // of -40.
    static bool lists(const QStringList& rows, const QString& beginning) {
        return std::ranges::any_of(rows, [&](const QString& row) { return row.startsWith(beginning); });
    }
};

// With 參考歷史 the movements of the documents carried forward, of the goods and of their lots, are read from their
// twins, and the openings that stand for them are left out, whether the period begins before, within or after what was
// carried forward; without it the openings stand in their place.
TEST_F(CarriedMovements, ComeToTheSameWithHistoryAfterACarryForward) {
    const QStringList periods{"", firm.session.format(march(3)), firm.session.format(march(15))};
    std::map<QString, QStringList> before;
    // Taken with history already on, so that the only thing that changes between the two lists is
    // the carry-forward.
    for (const QString& from : periods)
        before[from] = movements(from, true);
    // Makes sure a movement that will be carried forward is in the baseline; otherwise two lists
    // lacking it would agree and prove nothing.
    ASSERT_TRUE(lists(before[""], "G1 A L2 調出 -4 "));
    std::map<QString, QStringList> lotsBefore;
    for (const QString& from : periods)
        lotsBefore[from] = lotMovements(from);
    // The documents of the 1st, 2nd, 5th and 6th; those of the 20th and 25th stay live.
    ASSERT_EQ(carryForward().documents, 4);
    for (const QString& from : periods) {
        EXPECT_EQ(movements(from, true), before[from]) << from.toStdString();
        EXPECT_EQ(lotMovements(from), lotsBefore[from]) << from.toStdString();
    }
    // Without history the transfer of the 6th is gone as a line, and L1 stands at A as one receipt
    // of 30 - 12 = 18.
    const QStringList withoutHistory = movements("", false);
    EXPECT_FALSE(lists(withoutHistory, "G1 A L2 調出 -4 "));
    EXPECT_TRUE(lists(withoutHistory, "G1 A L1 進貨 18 "));
}

// Of many goods, with 參考歷史, the movements come a part of the goods at a time as they come all at once, and are
// counted alike, before and after the carry-forward: the twins' lines with the live ones, the openings from both.
TEST_F(CarriedMovements, OfManyGoodsComeAFewItemsAtATimeWithHistory) {
    // As text, G1000 to G1199 sort between G1 and G2, so the range used below takes in all 200 of
    // them. None of them moves; they only make the goods many.
    for (int item = 1000; item < 1200; ++item)
        add(goods::table, {{"goodno", QString("G%1").arg(item)}});
    const std::vector<Name> columns{"goodno", "stno", "tradedate", "gmark2", "tradeno", "tradeqty"};
    const std::vector<Date> starts{Date(), march(3), march(15)};
    const auto streamed = [&](Date start) {
        const trade::MovementFilter filter{
            .fromGoods = "G1", .toGoods = "G2", .from = start, .until = march(31), .history = true};
        const std::shared_ptr<RowStream> stream = movementsWithOpeningsStream(firm.session, filter, {});
        // ASSERT_TRUE would return without a value, which a lambda that returns a list can't do,
        // so the failure is noted here and an empty list returned by hand.
        EXPECT_TRUE(stream);
        if (!stream)
            return QStringList();
        WorkTable whole = movementsWithOpenings(firm.session, filter);
        whole.removeIf([](const Row& row) { return row.value("tradeqty").toDecimal().isZero(); });
        const WorkTable rows = stream->all();
        EXPECT_EQ(stream->count(), rows.size());
        EXPECT_EQ(listed(rows, columns), listed(whole, columns));
        return listed(rows, columns);
    };
    std::vector<QStringList> before, lotsBefore;
    for (const Date start : starts) {
        before.push_back(streamed(start));
        lotsBefore.push_back(lotMovements(firm.session.format(start)));
    }
    ASSERT_FALSE(before.front().isEmpty());
    ASSERT_TRUE(lists(lotsBefore.front(), "G1 A L2 調出 -4 "));
    ASSERT_EQ(carryForward().documents, 4);
    // The streamed rows are checked against the whole table inside the lambda and against the
    // state before the carry-forward here, so an error shared by both ways of reading would still
    // show.
    for (size_t at = 0; at < starts.size(); ++at) {
        EXPECT_EQ(streamed(starts[at]), before[at]) << at;
        EXPECT_EQ(lotMovements(firm.session.format(starts[at])), lotsBefore[at]) << at;
    }
}

// On the server the twins are read under the live tables' names as in the file.
TEST(CarriedMovementsOnTheServerRoute, ComeToTheSameWithHistoryAfterACarryForward) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    // The books are kept in a new database on the server, and everything after this line works on
    // that session and not on the firm's own.
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    transacted(books.store, [&] {
        books.store.insert(stock::table, Row(stock::table).set(stock::stno, "A"));
        books.store.insert(goods::table, Row(goods::table).set(goods::goodno, "G1"));
    });
    const Date day(2024, 3, 1);
    for (const auto& [kind, quantity] : {std::pair{kinds::receiving(), 30}, {kinds::salesSlip(), 12}}) {
        trade::Document draft{Row(*kind.table).set(kind.date, day).setValue("stno", QString("A"))};
        draft.lines.push_back(
            Row(*kind.lines.table).setValue("goodno", QString("G1")).setValue("tradeqty", Decimal(quantity)));
        trade::save(books, kind, draft);
    }
    // No start is given, and the expected list accordingly has no opening row: just the two
    // movements.
    const trade::MovementFilter filter{.fromGoods = "G1", .toGoods = "G1", .until = day.addDays(30), .history = true};
    const auto listed = [&] {
        QStringList rows;
        for (const Row& row : movementsWithOpenings(books, filter))
            rows << row[trade::moved::gmark2] + " " + row[trade::moved::tradeqty].toString();
        return rows;
    };
    const QStringList before = listed();
    // The extra parentheses keep the macro from taking the commas in the braces as separate
    // arguments.
    ASSERT_EQ(before, (QStringList{"進貨 30", "銷貨 -12"}));
    books.settings.set(setting::closingDate, day);
    // Both documents are dated on the closing day itself, which counts as carried, so both are
    // expected to go.
    const trade::CarryForwardCriteria criteria{.until = day, .kinds = {&inp::table, &outp::table}};
    ASSERT_EQ(trade::carryForward(books, criteria, trade::previewCarryForward(books, criteria), "outptran").documents,
              2);
    EXPECT_EQ(listed(), before);
}

/// The same receipts, sales and returns of two goods, with lots and without, on the file or on the server: each of
/// `slips` sales slips has four lines, two of them alike.
void moveGoods(Session& books, int slips) {
    books.settings.set(setting::lotsModule, true);
    transacted(books.store, [&] {
        books.store.insert(stock::table, Row(stock::table).set(stock::stno, "A"));
        for (const char* code : {"G1", "G2"})
            books.store.insert(goods::table, Row(goods::table).set(goods::goodno, code));
    });
    const auto save = [&](const trade::DocumentKind& kind, Date day,
                          const std::vector<std::tuple<QString, QString, Decimal>>& lines) {
        trade::Document draft{Row(*kind.table).set(kind.date, day).setValue("stno", QString("A"))};
        for (const auto& [goodsCode, lot, quantity] : lines)
            draft.lines.push_back(Row(*kind.lines.table)
                                      .setValue("goodno", goodsCode)
                                      .setValue("lotno", lot)
                                      .setValue("tradeqty", quantity));
        trade::save(books, kind, draft);
    };
    save(kinds::receiving(), Date(2024, 3, 1), {{"G1", "L1", 500}, {"G1", "", 100}, {"G2", "", 300}});
    // Slips fall in turn on the 5th and the 15th, so a carry-forward up to the 10th takes some and
    // leaves others. The two like lines must both count: with 12 slips L1 ends at 500 - 12 x 2.5 +
    // 0.5 = 470.5, while merging them would give 485.5.
    for (int slip = 0; slip < slips; ++slip)
        save(kinds::salesSlip(), Date(2024, 3, slip % 2 == 0 ? 5 : 15),
             {{"G1", "L1", 1.25_d}, {"G1", "L1", 1.25_d}, {"G1", "", 2}, {"G2", "", Decimal(1 + slip % 3)}});
    save(kinds::salesReturn(), Date(2024, 3, 25), {{"G1", "L1", 0.5_d}, {"G2", "", 1}});
}

/// The stock and the lot ledger of all goods, as and before the period of April, and what the documents moved with
/// history, each row as "warehouse goods lot quantity".
std::vector<QStringList> ledgersOf(Session& books) {
    const auto listed = [](const WorkTable& rows) {
        QStringList lines;
        for (const Row& row : rows) {
            QStringList cells;
            for (const Name& name : {trade::moved::stno.name, trade::moved::goodno.name, trade::moved::lotno.name,
                                     trade::moved::gmark2.name, trade::moved::tradeqty.name})
                cells << (row.shape()->find(name) >= 0 ? row.value(name).toText() : QString());
            lines << cells.join(' ');
        }
        return lines;
    };
    using trade::MovementProfile;
    const trade::MovementFilter history{.until = Date(2024, 3, 31), .history = true};
    return {listed(trade::stockTotals(books, MovementProfile::stockReport)),
            listed(trade::lotTotals(books, MovementProfile::stockReport)),
            listed(trade::lotPeriodTotals(books, MovementProfile::movementReport, {.from = Date(2024, 3, 10)})),
            listed(trade::movedTotals(books, MovementProfile::movementReport, history, true))};
}

// On the server the stock of many goods is added up by the server, source by source: as many rows come back for four
// times the lines, and the figures are those of the file, before and after a carry-forward.
TEST(MovementTotalsOnTheServerRoute, ComeAsFewRowsHoweverManyTheLinesAndAsOnTheFile) {
    NEEDS_TEST_SERVER();
    const auto carryForward = [](Session& books) {
        books.settings.set(setting::historyTables, true);
        books.settings.set(setting::closingDate, Date(2024, 3, 10));
        const trade::CarryForwardCriteria criteria{.until = Date(2024, 3, 10), .kinds = {&inp::table, &outp::table}};
        // In a lambda a failed ASSERT leaves only the lambda, so the calling test goes on and
        // fails later at its comparisons.
        ASSERT_GT(
            trade::carryForward(books, criteria, trade::previewCarryForward(books, criteria), "outptran").documents, 0);
    };
    const auto onServer = [&](int slips, bool carried) {
        TestFirm firm;
        Session& books = keepBooksIn(firm.session, newTestDatabase());
        moveGoods(books, slips);
        if (carried)
            carryForward(books);
        // The row counter belongs to the ODBC connection. The cast to a reference throws if the
        // store runs on another kind of connection, so the test can't go on with a count that
        // means nothing.
        const auto& connection = dynamic_cast<const OdbcConnection&>(books.store.connection());
        // Read after the goods are moved and carried, so that only the rows fetched for the
        // ledgers are counted.
        const qint64 before = connection.traffic().rows;
        // Fetched into a variable of its own before the pair is built: the order in which the
        // pair's arguments are evaluated isn't fixed, and the counter must be read after the
        // ledgers.
        std::vector<QStringList> ledgers = ledgersOf(books);
        return std::pair(connection.traffic().rows - before, ledgers);
    };
    for (const bool carried : {false, true}) {
        SCOPED_TRACE(carried ? "carried forward" : "live");
        TestFirm file;
        moveGoods(file.session, 12);
        if (carried)
            carryForward(file.session);
        const std::vector<QStringList> onFile = ledgersOf(file.session);
        // Pins one figure to a sum done by hand, so that file and server can't pass by being wrong
        // in the same way.
        ASSERT_THAT(onFile[1], Contains("A G1 L1  470.5"));
        const auto [few, fewLedgers] = onServer(3, carried);
        const auto [many, manyLedgers] = onServer(12, carried);
        EXPECT_EQ(manyLedgers, onFile);
        // Only the row counts of the two sizes are compared; the figures for 3 slips naturally
        // differ from those for 12.
        EXPECT_EQ(many, few);
    }
}

TEST_F(StockReports, GoodsStockIsTotalledByRawMaterial) {
    // G3 counts as half a G1 for each piece. G4 names the same material without a rate and counts
    // one for one. The locations A1 and A10 share a beginning on purpose.
    add(goods::table, {{"goodno", "G3"}, {"quantity", 3}, {"mgoodno", "G1"}, {"mgrate", 0.5_d}, {"stocks", "A1"}});
    add(goods::table, {{"goodno", "G4"}, {"quantity", 4}, {"mgoodno", "G1"}, {"stocks", "A10"}});
    const std::vector<Name> shown{"goodno", "goodname", "quantity", "gwunit"};
    clerk.open("pgqty");
    choose("unitlevel", "{Left}");
    choose("zeros", "{Right}");
    // A 盒 holds 3 of G1: 29 / 3 = 9.667.
    EXPECT_THAT(previewed("rpgqty", shown), ElementsAre("G1 螺絲 9.667 盒"));
    clerk.click("bymaterial");
    // 29 + 3 x 0.5 + 4 = 34.5, shown as 35. The unit is 支 here although 盒 is still the chosen
    // level.
    EXPECT_THAT(previewed("rpgqty", shown), ElementsAre("G1 螺絲 35 支"));
    // The location is matched as a whole and the leading blank doesn't matter: only G3 is at A1,
    // giving 3 x 0.5 = 1.5, shown as 2. If A10 matched as well, the sum would be 5.5.
    clerk.fill("location", " A1");
    EXPECT_THAT(previewed("rpgqty", shown), ElementsAre("G1 螺絲 2 支"));

    clerk.fill("goodno_list", ",G2").expect("無此資料").keys("{Alt+V}").fill("location", "").fill("goodno_list", ",G2");
    EXPECT_THAT(previewed("rpgqty", shown), IsEmpty());
}

TEST_F(StockReports, GoodsStockGathersWhatItsLayoutReads) {
    add(goods::table, {{"goodno", "G5"}, {"spec", "M6 x 20"}, {"cost", 7}, {"quantity", 1}});
    clerk.open("pgqty");
    // The rows carry just the columns that the layout reads, so spec and cost aren't gathered. The
    // shape has to be taken before the site's layout is written, which then takes the shipped
    // one's place.
    const ShapePtr shipped = preview("rpgqty").report.rows.shape();
    EXPECT_GE(shipped->find("supname"), 0);
    EXPECT_LT(shipped->find("spec"), 0);
    EXPECT_LT(shipped->find("cost"), 0);

    writeSiteFile(firm.session.folder, "rpt", "rpgqty.yaml",
                  "title: 貨品庫存明細表\ncolumns:\n  貨品代號: goodno\n  規格: spec\n  庫存數量: quantity\n");
    EXPECT_THAT(preview("rpgqty").texts(), IsSupersetOf({"G5", "M6 x 20"}));
    // The export hands every column to a site's script.
    const Report whole = static_cast<ReportForm&>(clerk.form()).gather(ReportForm::Gathering::whole);
    EXPECT_THAT(listed(whole.rows, {"goodno", "cost"}), Contains("G5 7"));
}

TEST_F(StockReports, StockIsSplitIntoThreeUnits) {
    clerk.open("pgqty3");
    // The 29 of G1 split from the largest unit down: 2 x 12 + 1 x 3 + 2 = 29.
    const QString page = preview("rpgqty3").texts().join(u' ');
    EXPECT_THAT(page.toStdString(), testing::HasSubstr("29 2 箱 1 盒 2 支"));
}

TEST_F(StockReports, StockIsValuedByTheCostRule) {
    // The empty condition sets the cost of all goods. Under rule 1 that cost is used: 29 x 4.25 =
    // 123.25, printed as 123.3.
    transacted(firm.store, [&] { firm.store.update(goods::table, {{goods::cost, 4.25_d}}, {}); });
    firm.settings.set(setting::unitCostRule, 1);
    clerk.open("pdgtot");
    EXPECT_THAT(preview("rpdgtot").texts(), Contains("123.3"));
    // Under rule 0 the 4.25 is not used: 87 is 29 at 3 each. The next format gives 14.5, which is
    // 29 at a half each.
    firm.settings.set(setting::unitCostRule, 0);
    choose("format", "{Right}");
    EXPECT_THAT(preview("rpdgtot1").texts(), Contains("87.0"));
    choose("format", "{Right}");
    EXPECT_THAT(preview("rpdgtotgw").texts(), Contains("14.500"));

    clerk.keys("{Esc}").open("psgood");
    // With the same 3 each, A is worth 25 x 3 = 75 and B 4 x 3 = 12, together 87; at the list
    // price of 10 the 29 come to 290.
    EXPECT_THAT(preview("rpsgood").texts(), IsSupersetOf({"75", "12", "87", "290"}));
    // The next choice of printcost takes the worth off the page, and that of zeros drops G2's
    // empty row.
    choose("printcost", "{Right}");
    choose("zeros", "{Right}");
    EXPECT_THAT(previewed("rpsgood", stock), ElementsAre("G1 A 25", "G1 B 4"));
    EXPECT_THAT(firm.outputs[0].texts(), Not(Contains("87")));
}

// Stock worth is quantity times cost, and the cost follows from it by one division: a user who may not see cost sees
// neither, on the screen nor in the file of 報表轉檔.
TEST_F(StockReports, StockWorthIsKeptFromAUserWhoMayNotSeeCost) {
    add(mscost::table, {{"monthno", "1302"}, {"goodno", "G1"}, {"saleprice", 5}});
    transacted(firm.store, [&] { firm.store.update(goods::table, {{goods::cost, 4.25_d}}, {}); });
    firm.settings.set(setting::unitCostRule, 1);
    firm.settings.set(setting::userRights, true);
    // Both are needed: user rights are switched on for the firm, and this user is denied the sight
    // of costs.
    firm.session.user.seesCosts = false;
    for (const char* road : {"{Alt+V}", "{Alt+T}"}) {
        SCOPED_TRACE(road);
        const auto shown = [&] {
            firm.outputs.clear();
            clerk.keys(road);
            // With no output the list is empty, and the Contains checks below then fail, so a form
            // that printed nothing can't pass as one that hid the cost.
            return firm.outputs.empty() ? QStringList() : firm.outputs.at(0).texts();
        };
        clerk.open("pdgtot");
        // The quantity of 29 must still be there while the worth, the unit cost and both captions
        // are gone; a caption left alone would tell that a column was held back.
        EXPECT_THAT(shown(), AllOf(Contains("29"), Not(Contains("123.3")), Not(Contains("4.25")),
                                   Not(Contains("庫存總值")), Not(Contains("單位成本"))));
        // 4 moved into B in February's month at 5: 20 would give the 5 away.
        clerk.keys("{Esc}").open("pgio").fill("stno", "B").fill("monthno", "1302").click("withcosts");
        EXPECT_THAT(shown(),
                    AllOf(Contains("調入"), Not(Contains("20")), Not(Contains("進出金額")), Not(Contains("月結成本"))));
        clerk.keys("{Esc}");
    }
}

TEST_F(StockReports, SafetyStockListsWhatIsShortByAtLeastSoMuch) {
    // G1 is short by 34 - 29 = 5. A shortfall of 5 still lists it, so the limit itself counts, and
    // 6 lists nothing. G2 appears only while the box is blank.
    transacted(firm.store, [&] { firm.store.update(goods::table, {{goods::safeqty, 34}}, goods::goodno == "G1"); });
    clerk.open("pgsaftqty");
    EXPECT_THAT(previewed("rpgsaftqty", {"goodno"}), ElementsAre("G1", "G2"));
    clerk.fill("shortfall", "5");
    EXPECT_THAT(previewed("rpgsaftqty", {"goodno"}), ElementsAre("G1"));
    clerk.fill("shortfall", "6").expect("無此資料").keys("{Alt+V}");
}

TEST_F(StockReports, TransfersAreListedWithTheArchivedOnes) {
    save(kinds::transfer(), march(5), "G2", 1, 0, {{"istno", "B"}});
    // An archived line, written straight into the history table and going the other way, from B to
    // A.
    add(htritem::table, {{"stno", "B"}, {"istno", "A"}, {"tradedate", march(6)}, {"goodno", "G1"}, {"tradeqty", 9}});
    clerk.open("pdstno");
    // History is on when the form opens, so the archived 9 is in the list. The first order puts
    // G1's lines of the 6th and 13th before G2's line of the 5th.
    EXPECT_THAT(previewed("rpdstno", {"tradeqty"}), ElementsAre("9", "4", "1"));
    // The second order goes by day, the 5th before the 13th, and the click on history takes the
    // archived line out.
    choose("order", "{Right}");
    clerk.click("history");
    EXPECT_THAT(previewed("rpdstno", {"tradeqty"}), ElementsAre("1", "4"));
    // The remark has to match in full: its first character alone finds nothing.
    clerk.fill("desc2", "補").expect("無此資料").keys("{Alt+V}").fill("desc2", "補貨");
    EXPECT_THAT(previewed("rpdstno", {"tradeqty"}), ElementsAre("4"));
}

} // namespace
} // namespace qnvex::stockdocs
