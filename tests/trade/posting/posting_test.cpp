/*
 * Saves, edits and removes documents in a test firm and checks what that leaves in the stock rows,
 * order lines and lending lines. enter drafts and saves a document and returns it as saved, and
 * that returned copy is what a later save or remove works from. levels gives three counts as text:
 * the goods in total, in one warehouse and in its lots, so "10 6 6" means 10 overall with 6 of
 * them in A. The tests lean on settings switched in mid-run, because a slip has to be undone as it
 * was posted and not as it would be posted now.
 */
#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "platform/store/sqlite/sqlite_connection.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/sitem.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "support/engine_steps.h"
#include "support/transacted.h"
#include "trade/posting/posting.h"
#include "trade/settlement/ledger.h"
#include "trade/settlement/settlement.h"
#include "trade/trading_firm.h"

#include <QRegularExpression>

namespace qnvex::trade {
namespace {

using Posting = TradingFirm;

TEST_F(Posting, ReceivingFillsTheLotAndATransferCarriesItOn) {
    add(pitem::table, {{pitem::pono, "P"}, {pitem::goodno, "G"}});
    enter(receiving, 10,
          {{ipitem::pono, "P"},
           {ipitem::lotno, "L"},
           {ipitem::saleprice, 3},
           {inp::exrate, 30.5_d},
           {ipitem::limitdate, Date(2026, 1, 1)}});
    EXPECT_EQ(stored(pitem::shipqty), 10);
    EXPECT_EQ(stored(goods::lastin), day);

    // Lot M is not on file, so the transfer is refused before anything moves: the levels checked
    // further down show only the 4 of the transfer that follows.
    EXPECT_EQ(refusalOf([&] {
                  enter(kinds::transfer(), 4, {{common::lotno, "M"}, {tran::istno, "B"}});
              }),
              "批號庫存檔不存在,貨品代號:G 庫別:A 批號:M");
    // The only lot that holds the goods.
    EXPECT_EQ(enter(kinds::transfer(), 4, {{tran::istno, "B"}}).lines[0][common::lotno], "L");
    // A transfer leaves the goods' total at 10 and moves 4 of A's 10 to B, in the warehouse rows
    // and in the lots alike.
    EXPECT_EQ(levels("A") + ", " + levels("B"), "10 6 6, 10 4 4");
    const Row lot = *store.first(from(bgoods::table).where(bgoods::stno == "B"));
    // The lot's price is the receipt's price times its rate, 3 × 30.5 = 91.5. The transfer gives
    // neither a price nor a limit date, so B's lot can only have them from A's.
    EXPECT_EQ(lot[bgoods::inprice], 91.5_d);
    EXPECT_EQ(lot[bgoods::lastin], day);
    EXPECT_EQ(lot[bgoods::limitdate], Date(2026, 1, 1));
}

TEST_F(Posting, WritesThatCountOnTheirCallersTransactionRefuseToGoWithoutOne) {
    add(ctm::table, {{ctm::ctmno, "C"}});
    // The receipt's own transaction is over once enter returns, so none is open when the writes
    // below are called.
    Document slip = enter(receiving, 10);
    const std::vector<std::function<void()>> writes{
        [&] { post(session, receiving, slip, Direction::undo); },
        [&] { moveAdvances(store, receivables(), "C", 100); },
        [&] { moveAdvanceBalance(store, receivables(), "C", "", 100, true); },
        [&] { useCredit(store, "C", 100); },
    };
    for (const auto& write : writes)
        EXPECT_THROW(write(), Error);
    // The throw has to come before the first change: stock still stands at the receipt's 10, and
    // neither customer column has moved from 0.
    EXPECT_EQ(levels(), "10 10 10");
    EXPECT_FALSE(store.any(from(ctm::table).where(ctm::usecredit != 0 || ctm::prepay != 0)));
}

TEST_F(Posting, AnUncountedSlipIsUndoneAsItWasPostedWhateverTheSettingIsNow) {
    settings.set(setting::receivingMaySkipStock, true);
    const Document slip = enter(receiving, 10, {{inp::stmark, 1}});
    // A receipt with stmark 1 stays out of the three stock counts; its 10 go to uniqty as -10, and
    // lastin is left unset.
    EXPECT_EQ(stored(goods::uniqty), -10);
    EXPECT_TRUE(stored(goods::lastin).isEmpty());
    settings.set(setting::receivingMaySkipStock, false);
    // Undoing by the setting of the moment would take out 10 that never came in and leave uniqty
    // at -10. The slip's own mark decides instead, so both end at 0.
    remove(receiving, slip);
    EXPECT_EQ(levels(), "0 0 0");
    EXPECT_EQ(stored(goods::uniqty), 0);
}

TEST_F(Posting, AnUnchangedSlipChangesNothingWhenItsWarehouseRowIsGone) {
    enter(receiving, 5);
    const Document slip = enter(sale, 5);
    // The warehouse rows are removed straight from the store, so no document accounts for their
    // absence.
    transacted(store, [&] { store.remove(dgoods::table, Condition()); });
    // The slip is saved just as it was returned. The goods stay at 5 - 5 = 0, and the absent
    // warehouse row counts as 0 too.
    save(session, sale, slip);
    EXPECT_EQ(levels(), "0 0 0");
}

TEST_F(Posting, ALotGetsBackOnlyWhatWasTakenFromIt) {
    const Document beforeTheLot = enter(sale, 2);
    enter(receiving, 10);
    // The sale of 2 was posted while no lot was on file, so it took from none. Its removal brings
    // the goods from 8 back to 10 but must leave the lot at 10; giving the 2 to the lot would make
    // it 12.
    remove(sale, beforeTheLot);
    EXPECT_EQ(levels(), "10 10 10");

    Document slip = enter(sale, 3);
    // The edit turns 3 into 4 + 1 = 5 and is saved through another sales layout. Stock must fall
    // by 5 in all and not by 3 + 5, and the removal through the first layout must give back the
    // same 5.
    slip.lines[0].set(common::tradeqty, 4);
    slip.lines.push_back(line(opitem::table, 1));
    slip = save(session, kinds::simpleSalesSlip(), slip);
    EXPECT_EQ(levels(), "5 5 5");
    remove(sale, slip);
    EXPECT_EQ(levels(), "10 10 10");
}

TEST_F(Posting, ALineWithoutALotTakesTheLotThatHoldsTheGoods) {
    enter(receiving, 10, {{common::lotno, "L1"}});
    // Both lots hold 10, so the later date of L2 is what makes L1 the first received when the 12
    // are sold.
    enter(receiving, 10, {{common::lotno, "L2"}, {inp::tradedate, day.addDays(1)}});
    const DocumentKind simple = kinds::simpleSalesSlip();
    // The saved document carries the lot that was picked, so reading its first line shows the
    // choice.
    const auto lotOf = [](const Document& slip) { return slip.lines[0][common::lotno]; };
    // None holds it all: the one that holds the most, the first received of those.
    EXPECT_EQ(lotOf(enter(simple, 12)), "L1");
    EXPECT_EQ(lotOf(enter(simple, 5)), "L2");
    // L1 is allowed to go below zero here: 10 - 12 = -2.
    EXPECT_EQ(stored(bgoods::quantity, bgoods::lotno == "L1"), -2);
    EXPECT_EQ(stored(bgoods::quantity, bgoods::lotno == "L2"), 5);
    // A layout with a lot cell takes the one lot that holds the goods, and lets the clerk choose among several.
    EXPECT_EQ(lotOf(enter(sale, 1)), "L2");
    enter(receiving, 3, {{common::lotno, "L3"}, {inp::tradedate, day.addDays(2)}});
    // L1 stands at -2 and is not offered. L2 is listed with 5 - 1 = 4 and L3 with the 3 just
    // received.
    EXPECT_EQ(refusalOf([&] { enter(sale, 5); }),
              "第1行 貨品代號:G 庫別:A 未輸入批號,庫存在批號L2(4)、L3(3),請在批號欄輸入其中一個批號");
    EXPECT_EQ(refusalOf([&] {
                  enter(sale, 5, {{common::lotno, "L4"}});
              }),
              "第1行 貨品代號:G 庫別:A 批號L4沒有庫存,請在批號欄輸入其中一個批號");
}

TEST_F(Posting, ALineWithoutALotTakesFromTheBlankLotWhileThatHoldsThemAll) {
    enter(receiving, 5);
    enter(receiving, 10, {{common::lotno, "L1"}});
    const auto lotOf = [](const Document& slip) { return slip.lines[0][common::lotno]; };
    EXPECT_EQ(lotOf(enter(sale, 5)), "");
    // The sale of 5 emptied the blank lot, which no longer covers even 1, so this line goes to L1
    // and leaves 9 there.
    EXPECT_EQ(lotOf(enter(sale, 1)), "L1");
    EXPECT_EQ(stored(bgoods::quantity, bgoods::lotno == ""), 0);
    EXPECT_EQ(stored(bgoods::quantity, bgoods::lotno == "L1"), 9);
}

TEST_F(Posting, WithLotsOffNoLineMovesOrNeedsALot) {
    settings.set(setting::lotsModule, false);
    enter(receiving, 10, {{common::lotno, "L1"}});
    // L9 is not on file, which would refuse the transfer if lots were on; with the module off the
    // lot typed in the line has no effect.
    enter(kinds::transfer(), 4, {{common::lotno, "L9"}, {tran::istno, "B"}});
    enter(sale, 3);
    // A keeps 10 - 4 - 3 = 3, B has the 4 transferred, the goods total 7, and the lot count stays
    // 0 in both.
    EXPECT_EQ(levels("A") + ", " + levels("B"), "7 3 0, 7 4 0");
    EXPECT_FALSE(store.any(from(bgoods::table)));
}

TEST_F(Posting, OlderLinesAreUndoneByWhatTheySay) {
    const Document slip = enter(receiving, 10, {{common::lotno, "L"}});
    // This gives the warehouse an empty blank lot. If undoing the plain slip wrongly handed its 2
    // to a lot, they would show up here.
    add(bgoods::table, {{bgoods::goodno, "G"}, {bgoods::stno, "A"}});
    settings.set(setting::lotsModule, false);
    const Document sold = enter(sale, 3, {{common::lotno, "none"}});
    const Document plain = enter(kinds::simpleSalesSlip(), 2);
    settings.set(setting::lotsModule, true);
    // With postedColumn at 0, the lines look like those saved before lines recorded what they
    // moved, so the removals below have only the line's own lot and the layout to go by.
    for (const TableDef* table : {&ipitem::table, &opitem::table})
        transacted(store, [&] { store.update(*table, {{postedColumn, 0}}, {}); });
    remove(sale, sold);
    // A layout without a lot cell moved no lot before lines said what they moved.
    remove(kinds::simpleSalesSlip(), plain);
    remove(kinds::simpleReceiving(), slip);
    EXPECT_EQ(levels(), "0 0 0");
    // The warehouse holds none of the goods now: the empty blank lot goes, and the named lot stays.
    EXPECT_EQ(stored(bgoods::quantity, bgoods::lotno == ""), 0);
    // The one row left is lot L. The lot typed as "none" must not have gained a row from the
    // removal of its sale.
    EXPECT_EQ(store.count(from(bgoods::table)), 1);
}

TEST_F(Posting, ShipmentsAreUndoneExactlyWhenTheyWerePosted) {
    for (int twin = 0; twin < 2; ++twin)
        add(sitem::table, {{sitem::salcno, "S"}, {sitem::goodno, "G"}});
    Document slip = enter(sale, 4, {{opitem::salcno, "S"}, {opitem::subqty, 2}});
    // Two order lines match the slip equally well. The 4 shipped count once over both together,
    // where adding them to each would give 8.
    EXPECT_EQ(store.fetch(from(sitem::table)).sum(sitem::shipqty), 4);
    EXPECT_EQ(stored(sitem::sshipqty), 2);
    // The new invono and the change of layout come between posting and undoing, and neither may
    // keep the order lines from giving back their 4 and 2.
    slip.header.set(outp::invono, "EXPORT");
    remove(sale, save(session, kinds::simpleSalesSlip(), slip));
    EXPECT_EQ(stored(sitem::shipqty), 0);
    EXPECT_EQ(stored(sitem::sshipqty), 0);
    // Removal takes back quantities only; the date of the last shipment stays.
    EXPECT_EQ(stored(goods::lastout), day);
}

TEST_F(Posting, ShortageTakesEachLineAloneAndGivesBackOnlyWhatCounted) {
    enter(receiving, 10.4_d);
    // The counted slip leaves 10.4 - 7 = 3.4; the slip with stmark 1 takes nothing from that.
    Document counted = enter(sale, 7), uncounted = enter(sale, 5, {{outp::stmark, 1}});
    settings.set(setting::refuseShortStock, true);

    // From here the slip asks for 5 against 3.4. Its earlier 5 never left stock and so are not
    // added back; if they were, 8.4 would be enough and no question would come. The prompt shows
    // 3.4 as 3, and H, which has no stock, is named without a figure.
    uncounted.header.set(outp::stmark, 0);
    uncounted.lines.push_back(line(opitem::table, 1, {{common::goodno, "H"}}));
    prompter.expect("目前G的庫存數為3不足");
    prompter.expect("目前H的庫存數不足");
    // The shortage is told through the prompter, so the refusal itself has an empty message. The
    // expected prompts must be set before the save that raises them.
    EXPECT_EQ(refusalOf([&] { save(session, sale, uncounted); }), "");
    prompter.expect("目前G的批號庫存數不足");
    EXPECT_EQ(refusalOf([&] { enter(sale, 1, {{common::lotno, "L"}}); }), "");

    // Each line of 7 is measured alone against 3.4 plus the 7 this slip took before, 10.4 in all,
    // so both pass although together they need 14.
    counted.lines.push_back(counted.lines[0]);
    // The extra line of 4 gets no share of those 7: it is measured against the bare 3.4 and falls
    // short.
    counted.extraLines = {line(opitembl::table, 4, {{opitembl::ttype, "-"}})};
    prompter.expect("配件明細目前G的批號庫存數為3不足");
    EXPECT_EQ(refusalOf([&] { save(session, sale, counted); }), "");
    counted.extraLines.clear();
    save(session, sale, counted);
    // The two lines of 7 are saved in spite of the setting: 10.4 - 14 = -3.6.
    EXPECT_EQ(levels(), "-3.6 -3.6 -3.6");
}

TEST_F(Posting, AReturnOfLentGoodsKeepsTheLendingLineUpToDate) {
    // An empty blank lot is put on file first so that the lending has a lot to take from; as the
    // sale before any receipt shows, a line posted without one moves no lot.
    add(bgoods::table, {{bgoods::goodno, "G"}, {bgoods::stno, "A"}});
    const Document lent = enter(kinds::lending(), 10);
    // These values tie a return line to the lending slip, by its number, and to the line on it.
    const Values ofTheLine = {{retbor::otradeno, lent.header[borrow::tradeno]}, {retitem::bpkno, 1}};
    const auto lendingLine = [&] {
        const Row line = *store.first(from(britem::table));
        return QString("%1 %2 %3")
            .arg(line[britem::retqty].toString(), line[britem::closemark], session.format(line[britem::retdate]));
    };
    const DocumentKind returning = kinds::lendingReturn();
    const auto returnOf = [&](Decimal quantity, Date on) {
        Values values = ofTheLine;
        values.insert(values.end(), {{retitem::returqty, quantity}, {retbor::pretdate, on}, {common::lotno, ""}});
        // The quantity of a return travels in returqty, so the ordinary quantity of the draft is
        // 0.
        return draft(returning, 0, values);
    };

    Document first = save(session, returning, returnOf(4, day));
    EXPECT_EQ(lendingLine(), "4 N " + session.format(day));
    const Date later = day.addDays(1);
    save(session, returning, returnOf(6, later));
    // 4 + 6 reach the 10 lent, which closes the line, and the date follows the return saved last.
    EXPECT_EQ(lendingLine(), "10 Y " + session.format(later));

    first.lines[0].set(retitem::returqty, 3);
    first = save(session, returning, first);
    // With 3 + 6 = 9 returned, the line must open again. The date goes back to the first return's
    // day, since that is the slip saved last, though the other bears a later date.
    EXPECT_EQ(lendingLine(), "9 N " + session.format(day));
    remove(returning, first);
    EXPECT_EQ(lendingLine(), "6 N " + session.format(day));
    // Only the return of 6 remains against the 10 lent, hence -4 in all three counts.
    EXPECT_EQ(levels(), "-4 -4 -4");
}

// Every kind that moves stock refuses a warehouse without a code, or with one that is not on file, which would hold
// goods that no report by warehouse shows, and names the box where the clerk types it; the kinds that move no stock
// need none.
TEST_F(Posting, NoKindMovesStockInAWarehouseWithoutACodeOrNotOnFile) {
    enter(receiving, 10);
    struct Case {
        DocumentKind kind;
        Values blank;
        /// Empty where the document is saved.
        QString refusal;
        /// The box that the refusal names, and its line.
        QString column = "stno";
        std::optional<int> line = {};
    };
    const Values nowhere{{common::stno, QString()}};
    const QString header = "未輸入庫別,故不可存檔", firstLine = "第1行 未輸入庫別,故不可存檔";
    using namespace kinds;
    const std::vector<Case> cases{
        {salesSlip(), nowhere, header},
        {simpleSalesSlip(), nowhere, header},
        {cashierSlip(), nowhere, header},
        {salesReturn(), nowhere, header},
        {simpleSalesReturn(), nowhere, header},
        {receiving, nowhere, header},
        {simpleReceiving(), nowhere, header},
        {purchaseReturn(), nowhere, header},
        {simplePurchaseReturn(), nowhere, header},
        {transfer(), {{common::stno, QString()}, {tran::istno, "B"}}, header},
        {transfer(), {{tran::istno, QString()}}, "未輸入調入庫別,故不可存檔", "istno"},
        {stocktaking(), {{common::stno, QString()}, {sgitem::factqty, 3}}, firstLine, "stno", 0},
        {materialIssue(), nowhere, firstLine, "stno", 0},
        {stockReceipt(), nowhere, firstLine, "stno", 0},
        {lending(), nowhere, header},
        {lendingReturn(), {{common::stno, QString()}, {retitem::returqty, 1}}, header},
        {exchange(), nowhere, firstLine, "stno", 0},
        // A slip kept out of stock moves none.
        {salesSlip(), {{common::stno, QString()}, {outp::stmark, 1}}, ""},
        {customerOrder(), nowhere, ""},
        {purchaseOrder(), nowhere, ""},
        {requirement(), nowhere, ""},
    };
    // The same box, with a code that no warehouse on file has.
    const auto unfiled = [](Case step) {
        // Only blank warehouse cells get the unknown code, so the "B" that accompanies a blank
        // stno in a transfer stays valid and the refusal still concerns the intended box.
        for (auto& [column, value] : step.blank)
            if (value.isBlank() && (column.name == common::stno.name || column.name == tran::istno.name))
                value = Value(QString("ZZ"));
        static const QRegularExpression blank("未輸入(.*),故不可存檔");
        // The captured box name is kept and the rest is rewritten: 第1行 未輸入庫別,故不可存檔 becomes 第1行 庫別
        // ZZ 不在檔內,故不可存檔. An empty refusal does not match and still means that the save goes
        // through.
        step.refusal.replace(blank, "\\1 ZZ 不在檔內,故不可存檔");
        return step;
    };
    for (const Case& given : cases)
        for (const Case& step : {given, unfiled(given)}) {
            SCOPED_TRACE(step.kind.caption.toStdString() + " " + step.refusal.toStdString());
            const QString before = levels();
            try {
                save(session, step.kind, draft(step.kind, 1, step.blank));
                // This is reached only when the save succeeded, so it fails for a case that names
                // a refusal.
                EXPECT_EQ(step.refusal, "");
            } catch (const Refusal& refusal) {
                EXPECT_EQ(refusal.message(), step.refusal);
                // ASSERT leaves the test when there is no box, because the next two checks read
                // through it.
                ASSERT_TRUE(refusal.box);
                EXPECT_EQ(refusal.box->column, step.column);
                EXPECT_EQ(refusal.box->line, step.line);
            }
            // This holds for refused and saved cases alike: an order or a slip kept out of stock
            // must not change the counts either.
            EXPECT_EQ(levels(), before);
            for (const QString nowhere : {"", "ZZ"}) {
                EXPECT_FALSE(store.any(from(dgoods::table).where(dgoods::stno == nowhere)));
                EXPECT_FALSE(store.any(from(bgoods::table).where(bgoods::stno == nowhere)));
            }
        }
}

// An edit or a delete that leaves a warehouse without any of the goods takes its row away, and its empty blank lot's,
// while a named lot keeps its row, with its price and dates for what may come back into it.
TEST_F(Posting, AnEditOrADeleteTakesAwayTheStockRowsThatItEmptied) {
    enter(receiving, 10, {{common::lotno, "L"}, {common::saleprice, 3}});
    Document returned = enter(kinds::salesReturn(), 5);
    const auto rows = [&](const QString& warehouse) {
        return QString("%1 %2")
            .arg(store.count(from(dgoods::table).where(dgoods::stno == warehouse)))
            .arg(store.count(from(bgoods::table).where(bgoods::stno == warehouse)));
    };
    // The return goes to another warehouse; A, which still holds the received lot, keeps its rows.
    returned.header.set(common::stno, "B");
    returned = save(session, kinds::salesReturn(), returned);
    // A has two lot rows: L with 10, and the blank one that the return first went to, now at 0 but
    // kept because A still holds goods.
    EXPECT_EQ(rows("A") + ", " + rows("B"), "1 2, 1 1");
    remove(kinds::salesReturn(), returned);
    EXPECT_EQ(rows("B"), "0 0");
    const Document received = *load(store, receiving, store.value(inp::tradeno, from(inp::table)));
    remove(receiving, received);
    // The warehouse row and the blank lot go once the last 10 leave A; the row that remains is L.
    EXPECT_EQ(rows("A"), "0 1");
    EXPECT_EQ(stored(bgoods::inprice, bgoods::lotno == "L"), 3);
}

// A document of many lines, each of its own goods and lot, finds the stock rows that its lines move by what grows with
// its lines: never every lot named by every goods item named, which a count of thousands of lines had waited on.
TEST_F(Posting, TheStockRowsOfALongDocumentAreFoundInStepsThatGrowWithItsLines) {
    const auto steps = [&](int lines) {
        const QString prefix = QString("N%1-").arg(lines);
        transacted(store, [&] {
            for (int item = 0; item < lines; ++item)
                store.insert(goods::table, Row(goods::table).set(goods::goodno, prefix + QString::number(item)));
        });
        const auto drafted = [&](const DocumentKind& kind) {
            // B is given in the header as well as in each line below, so that a transfer has its
            // second warehouse in both places.
            Document document = draft(kind, 1, {{tran::istno, "B"}});
            document.lines.clear();
            for (int item = 0; item < lines; ++item)
                document.lines.push_back(line(*kind.lines.table, 1,
                                              {{common::goodno, prefix + QString::number(item)},
                                               {common::lotno, "L" + prefix + QString::number(item)},
                                               {tran::istno, "B"}}));
            return document;
        };
        // The count is taken inside SQLite through its own handle, so the cast relies on the test
        // store running on that engine.
        sqlite3* engine = static_cast<SqliteConnection&>(store.connection()).handle();
        std::vector<qint64> counted;
        // The order matters: receiving creates the lots that the transfer then names, and the
        // position of a kind in the result is what pairs the small run with the large one.
        for (const DocumentKind& kind : {receiving, kinds::transfer(), sale})
            counted.push_back(engineSteps(engine, [&] { save(session, kind, drafted(kind)); }));
        // "~" sorts after the digits, so the range covers the goods of this run only and leaves
        // out those of the other size.
        const Condition its = bgoods::goodno >= prefix && bgoods::goodno < prefix + "~";
        // Each lot in A ends at 1 received - 1 transferred - 1 sold = -1, and its counterpart in B
        // at 1.
        EXPECT_EQ(store.count(from(bgoods::table).where(its && bgoods::stno == "A" && bgoods::quantity == -1)), lines);
        EXPECT_EQ(store.count(from(bgoods::table).where(its && bgoods::stno == "B" && bgoods::quantity == 1)), lines);
        return counted;
    };
    const std::vector<qint64> few = steps(100), many = steps(400);
    // Four times the lines may cost up to five times the steps, which leaves room for some
    // overhead. Searching all lots for all goods would grow about 4 × 4 = 16 times and fail.
    for (size_t kind = 0; kind < few.size(); ++kind)
        EXPECT_LT(many[kind], 5 * few[kind]) << "kind " << kind << ": " << few[kind] << " steps, then " << many[kind];
}

} // namespace
} // namespace qnvex::trade
