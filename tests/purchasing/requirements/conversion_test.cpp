/*
 * Checks convert(), which makes purchase orders from the lines of a stored requirement, and the
 * counters that move as requirements and orders are saved, changed and deleted. A test stores its
 * lines by stored(), converts them by convertWith() and reads the orders and counters back from
 * the store. The purchase order number written into a requirement's line marks it as converted: a
 * later conversion passes it over, a save from an outdated form must keep it, and deleting the
 * order clears it. A conversion is stored whole or not at all, which the tests try with failing
 * writes, a used-up counter and a number already taken.
 */
#include "core/numbering/numbering.h"
#include "core/settings/numbering_purchasing.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "purchasing/requirements/requirement_firm.h"
#include "schema/tables/case.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/seqno.h"
#include "schema/tables/sup.h"
#include "support/transacted.h"
#include "support/write_fuse.h"

namespace qnvex::purchasing::requirements {
namespace {

/// The suppliers S1 and S2, the project K1, and the goods G, H, J and M. The customer order `ordered` has a line of G
/// due on `due`.
class Conversions : public RequirementFirm {
protected:
    // S1 and S2 differ in tax type, 2 and 1, and under rule 3 an order takes its supplier's type.
    // Storing the customer order also lowers the over-purchase stock of G by 20.
    Conversions() {
        add(sup::table, {{sup::supno, "S1"}, {sup::salesno, "B1"}, {sup::taxmark, 2}});
        add(sup::table, {{sup::supno, "S2"}, {sup::taxmark, 1}});
        add(case_::table, {{case_::caseno, "K1"}});
        for (const char* code : {"G", "H", "J", "M"})
            goods(code, {{goods::packing, "箱"}});
        ordered = order({{"G", 20, due}});
        settings.set(setting::requirementTaxType, 3);
    }

    /// Stored, with these lines.
    QString stored(std::vector<Row> lines) {
        Document requirement = draft({ordered});
        requirement.lines = std::move(lines);
        return save(session, requirement).header[require::reqno];
    }

    // Converts and returns the new orders' numbers with blanks between them, or an empty text when
    // none was made. The message must be expected before the conversion shows it.
    QString convertWith(const QString& number, const QString& message = "此需求單已轉採購單") {
        prompter.expect(message);
        return convert(session, number).orders.join(u' ');
    }

    /// The purchase orders as "number supplier tax-type amount+tax: goods qty@price due …".
    QString orders() {
        QStringList listed;
        for (const Row& header : store.fetch(from(po::table).orderBy({po::pono}))) {
            QString text = QString("%1 %2 %3 %4+%5:")
                               .arg(header[po::pono], header[po::supno], QString::number(header[po::taxmark]),
                                    header[po::amount].toString(), header[po::tax].toString());
            for (const Row& line : store.fetch(from(pitem::table).where(pitem::pono == header[po::pono])))
                text +=
                    QString(" %1 %2@%3")
                        .arg(line[pitem::goodno], line[pitem::tradeqty].toString(), line[pitem::saleprice].toString());
            listed << text;
        }
        return listed.join(" | ");
    }

    // One entry for each line in the order of the lines, with "-" for a line not converted, so the
    // places in the text match the lines given to stored().
    QString ponoOf(const QString& number) {
        QStringList numbers;
        for (const Row& line :
             store.fetch(from(reqitem::table).where(reqitem::reqno == number).orderBy({reqitem::line_no})))
            numbers << (line[reqitem::pono].isEmpty() ? "-" : line[reqitem::pono]);
        return numbers.join(u' ');
    }

    // Initialised before the constructor's body runs, which uses it for the customer order.
    const Date due = session.today().addDays(10);
    QString ordered;
};

TEST_F(Conversions, EachSupplierOrderCurrencyAndProjectBecomesOneOrderOfMergedLines) {
    add(salc::table, {{salc::salcno, "X"}});
    // The first line differs from the next two by its customer order, and J by its supplier and
    // project. Of the two lines of M, one has no supplier and the other nothing to buy.
    const QString number = stored({
        line("H", 5, {{reqitem::supno, "S1"}, {reqitem::saleprice, 3}}),
        line("G", 12, {{reqitem::supno, "S1"}, {reqitem::saleprice, 10}, {reqitem::salcno, "X"}}),
        line("G", 8, {{reqitem::supno, "S1"}, {reqitem::saleprice, 11}, {reqitem::salcno, "X"}}),
        line("J", 4, {{reqitem::supno, "S2"}, {reqitem::saleprice, 100}, {reqitem::caseno, "K1"}}),
        line("M", 7),
        line("M", 0, {{reqitem::supno, "S2"}, {reqitem::caseno, "K1"}}),
    });
    EXPECT_EQ(convertWith(number, "此需求單已轉採購單\n未指定廠商的貨品未轉採購單: M\n採購數量為0的貨品未轉採購單: M"),
              "P00001 P00002 P00003");
    // The two lines of G become one of 12 + 8 at the price of the first, 10. The order to S2 is of
    // tax type 1 and has 5 percent of tax on 400; those to S1 have none.
    EXPECT_EQ(orders(), "P00001 S1 2 15+0: H 5@3 | P00002 S1 2 200+0: G 20@10 | P00003 S2 1 400+20: J 4@100");
    EXPECT_EQ(ponoOf(number), "P00001 P00002 P00002 P00003 - -"); // a line of 0 orders nothing
    // The project is charged with the amount and the tax of its one order, 400 + 20.
    EXPECT_EQ(store.value(case_::buduse2, from(case_::table)), 420);
    EXPECT_EQ(store.value(po::salesno, from(po::table).where(po::pono == "P00001")), "B1");
    EXPECT_EQ(store.value(po::salcno, from(po::table).where(po::pono == "P00002")), "X");
    EXPECT_EQ(store.value(pitem::packing, from(pitem::table)), "箱");
}

TEST_F(Conversions, NothingToBuyMakesNoOrderSaysSoAndLeavesTheLinesToConvertOnceAQuantityIsTyped) {
    const QString number = stored({line("G", 0, {{reqitem::supno, "S1"}}), line("H", 0, {{reqitem::supno, "S1"}})});
    EXPECT_EQ(convertWith(number, "此需求單沒有須採購的數量,未產生採購單\n採購數量為0的貨品未轉採購單: G、H"), "");
    EXPECT_EQ(store.count(from(po::table)), 0);
    // The lines stay unmarked, or they could not be converted once a quantity is there.
    EXPECT_EQ(ponoOf(number), "- -");

    // Beside an order that is made, the goods of nothing to buy are named.
    transacted(store, [&] {
        store.update(reqitem::table, {{reqitem::shipqty, 6}}, reqitem::goodno == "G");
        store.insert(reqitem::table,
                     line("J", 0, {{reqitem::reqno, number}, {reqitem::supno, "S2"}, {reqitem::line_no, 3}}));
    });
    // The number is P00001, so the conversion that made no order has used up none.
    EXPECT_EQ(convertWith(number, "此需求單已轉採購單\n採購數量為0的貨品未轉採購單: H、J"), "P00001");
    EXPECT_EQ(orders(), "P00001 S1 2 0+0: G 6@0");
    EXPECT_EQ(ponoOf(number), "P00001 - -");
}

TEST_F(Conversions, ASecondConversionOrdersNothingAndARecalculatedDraftCannotUndoTheFirst) {
    const QString number = stored({line("G", 3, {{reqitem::supno, "S1"}}), line("H", 2, {{reqitem::supno, "S2"}})});
    // Loaded before the conversion, this copy keeps its lines without order numbers, as an open
    // form would.
    Document opened = *trade::load(store, kind(), number);
    EXPECT_EQ(convertWith(number), "P00001 P00002");
    // The message is the same as for the first conversion, but no order is made.
    EXPECT_EQ(convertWith(number), "");
    EXPECT_EQ(store.count(from(po::table)), 2);

    // Saved from a form that showed the lines before they were converted.
    Document stale = opened;
    // A document that was opened carries the state it was opened with. The stale copy is given the
    // unconverted one.
    stale.opened = std::make_shared<const Document>(opened);
    stale.lines[0].set(reqitem::shipqty, 4);
    save(session, stale);
    // The lines in the stale copy have no order number, but those stored in the meantime survive
    // the save.
    EXPECT_EQ(ponoOf(number), "P00001 P00002");
    EXPECT_EQ(convertWith(number), "");

    // A group with one converted line is converted, whatever its other lines say.
    transacted(store, [&] {
        // With its number cleared, the line for S1 is the whole of its group and is open again.
        // The added H joins the group of S2, whose first line still bears P00002, so it is not
        // ordered.
        store.update(reqitem::table, {{reqitem::pono, ""}}, reqitem::goodno == "G");
        store.insert(reqitem::table, line("H", 9, {{reqitem::reqno, number}, {reqitem::supno, "S2"}}));
    });
    EXPECT_EQ(convertWith(number), "P00003");
    // The section leaves out the first two orders. The quantity of 4 shows that the stale save did
    // store its change.
    EXPECT_EQ(orders().section(" | ", 2), "P00003 S1 2 0+0: G 4@0");
}

TEST_F(Conversions, OfTwoWorkstationsConvertingOneRequirementTheSecondFindsEveryLineConverted) {
    const QString path = folder.filePath("shared.sqlite");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/empty.sqlite", path));
    // Two stores on one file stand for two workstations. They share the settings and the prompter.
    Store here = Store::open(path), there = Store::open(path);
    Session one{QDir(folder.path()), settings, here, prompter}, other{QDir(folder.path()), settings, there, prompter};
    transacted(here, [&] { here.insert(sup::table, Row(sup::table).set(sup::supno, "S1")); });
    Document requirement = draft();
    requirement.lines = {line("G", 3, {{reqitem::supno, "S1"}}), line("H", 2, {{reqitem::supno, "S1"}})};
    const QString number = save(one, requirement).header[require::reqno];
    // Both have read the requirement before either converts it.
    EXPECT_EQ(there.count(from(reqitem::table).where(reqitem::reqno == number && reqitem::pono == "")), 2);
    EXPECT_EQ(here.count(from(reqitem::table).where(reqitem::reqno == number && reqitem::pono == "")), 2);

    prompter.expect("此需求單已轉採購單");
    // Here the workstation called other converts first. The conversion by one then has to go by
    // the lines as they are stored now and not by what was read earlier.
    EXPECT_EQ(convert(other, number).orders, QStringList{"P00001"});
    prompter.expect("此需求單已轉採購單");
    EXPECT_TRUE(convert(one, number).orders.isEmpty());
    EXPECT_EQ(here.count(from(po::table)), 1);
    EXPECT_EQ(here.count(from(pitem::table)), 2);
}

TEST_F(Conversions, WhicheverWriteFailsNothingIsStored) {
    // G names the customer order with its due date and the project, so that the conversion has
    // more tables to write than those of the purchase order.
    const QString number = stored(
        {line("G", 2,
              {{reqitem::supno, "S1"}, {reqitem::salcno, ordered}, {reqitem::sshipdate, due}, {reqitem::caseno, "K1"}}),
         line("H", 3, {{reqitem::supno, "S2"}, {reqitem::saleprice, 4}})});
    const TableDef* const written[] = {&po::table,    &pitem::table, &reqitem::table, &goods::table,
                                       &sitem::table, &case_::table, &seqno::table};
    // The fuse lets a set number of writes through and fails the next. One more is let through in
    // each round, until the conversion succeeds.
    WriteFuse fuse(store, written);
    const auto before = fuse.everything();
    int allowed = 0;
    // The message belongs to a conversion that succeeds, so it cannot be expected before any one
    // round.
    prompter.answerWhenever("此需求單已轉採購單", Answer::ok);
    while (refusalOf([&] { convert(session, number); }).startsWith("存檔不成功,請重存!")) {
        // After each failure all the watched tables must be as they were, whichever write it was
        // that failed.
        ASSERT_EQ(fuse.everything(), before) << allowed;
        fuse.allow(++allowed);
    }
    // Makes sure that the loop has failed at many different writes and did not end after a few.
    EXPECT_GT(allowed, 8);
    EXPECT_EQ(ponoOf(number), "P00001 P00002");
    EXPECT_EQ(store.value(sitem::poqty, from(sitem::table)), 2);
}

TEST_F(Conversions, LinesAreDueNoEarlierThanTheDayBeforeTheRequirement) {
    const Date today = session.today();
    const QString number = stored({line("G", 1, {{reqitem::supno, "S1"}, {reqitem::shipdate, today.addDays(5)}}),
                                   line("H", 1, {{reqitem::supno, "S1"}, {reqitem::shipdate, today.addDays(-5)}}),
                                   line("J", 1, {{reqitem::supno, "S1"}})});
    convertWith(number);
    const auto dueOf = [&](const char* goods) {
        return store.value(pitem::shipdate, from(pitem::table).where(pitem::goodno == goods));
    };
    // A date in the future is kept. One five days back and one left empty both become yesterday,
    // as the requirement is of today.
    EXPECT_EQ(dueOf("G"), today.addDays(5));
    EXPECT_EQ(dueOf("H"), today.addDays(-1));
    EXPECT_EQ(dueOf("J"), today.addDays(-1));
}

TEST_F(Conversions, TheTaxTypeFollowsTheSettingOrTheSupplier) {
    struct Case {
        int rule;
        const char* supplier;
        int taxType;
    };
    // Rules 0, 1 and 2 set the types 3, 1 and 2 whoever the supplier is. Rule 3 takes the
    // supplier's own, and S9, which is not on file, gets 3. Type 1 alone adds tax to the total:
    // 100 becomes 105.
    for (const Case& c :
         {Case{0, "S2", 3}, Case{1, "S1", 1}, Case{2, "S2", 2}, Case{3, "S1", 2}, Case{3, "S2", 1}, Case{3, "S9", 3}}) {
        settings.set(setting::requirementTaxType, c.rule);
        const QString number = stored({line("G", 1, {{reqitem::supno, c.supplier}, {reqitem::saleprice, 100}})});
        const QString pono = convertWith(number);
        const Row header = *store.first(from(po::table).where(po::pono == pono));
        EXPECT_EQ(header[po::taxmark], c.taxType) << c.rule << c.supplier;
        EXPECT_EQ(header[po::tamount], c.taxType == 1 ? 105 : 100) << c.rule << c.supplier;
    }
}

TEST_F(Conversions, NumberedByOrderEachOrderHasItsOwnSuffixesAndLinesWithoutOneWait) {
    settings.set(setting::purchaseOrderNumbering, 4);
    // The counter stands on the customer order itself, so 6 makes 007 the next suffix.
    transacted(store, [&] { store.update(salc::table, {{salc::pomaxno, 6}}, salc::salcno == ordered); });
    const QString number = stored({line("G", 2, {{reqitem::supno, "S1"}, {reqitem::salcno, ordered}}),
                                   line("H", 2, {{reqitem::supno, "S2"}, {reqitem::salcno, ordered}}),
                                   line("J", 2, {{reqitem::supno, "S1"}}),
                                   line("M", 2, {{reqitem::supno, "S1"}, {reqitem::salcno, "NOSUCH"}})});
    const Numbering numbering(session, Numbered::purchaseOrder);
    // The preview takes no number: the conversion below still begins with 007.
    EXPECT_EQ(numbering.previewForOrder(ordered), ordered + "-007");
    EXPECT_EQ(numbering.previewForOrder("NOSUCH"), "");
    // Without a customer order there is nothing to number by. The lines of J and M are named in
    // the message and wait, while the others are converted.
    EXPECT_EQ(convertWith(number, "此需求單已轉採購單\n找不到客戶訂單,以下訂單的明細未轉採購單: (空白)、NOSUCH"),
              ordered + "-007 " + ordered + "-008");
    EXPECT_EQ(store.value(salc::pomaxno, from(salc::table)), 8);
    EXPECT_EQ(ponoOf(number), ordered + "-007 " + ordered + "-008 - -");

    // The suffix has three digits, so after 999 there is no next number. The refusal leaves the
    // line unconverted.
    transacted(store, [&] { store.update(salc::table, {{salc::pomaxno, 999}}, salc::salcno == ordered); });
    const QString full = stored({line("G", 2, {{reqitem::supno, "S1"}, {reqitem::salcno, ordered}})});
    EXPECT_EQ(refusalOf([&] { convert(session, full); }),
              "編號已用到 " + ordered + "-999，無法再編新號，請調整單號設定");
    EXPECT_EQ(ponoOf(full), "-");
}

TEST_F(Conversions, TypedOrderNumbersCannotBeConvertedAndATakenNumberFailsTheWhole) {
    const QString number = stored({line("G", 2, {{reqitem::supno, "S1"}}), line("H", 2, {{reqitem::supno, "S2"}})});
    settings.set(setting::purchaseOrderNumbering, 1);
    EXPECT_EQ(refusalOf([&] { convert(session, number); }), "使用此功能，採購單號必須為流水號");

    // The second order's number was typed on an order in the meantime, past the counter's back.
    settings.set(setting::purchaseOrderNumbering, 4);
    transacted(store, [&] {
        // From 0 the two orders get the suffixes 001 and 002, and the second of these is stored on
        // another order next.
        store.update(salc::table, {{salc::pomaxno, 0}}, salc::salcno == ordered);
        store.update(reqitem::table, {{reqitem::salcno, ordered}}, reqitem::reqno == number);
    });
    add(po::table, {{po::pono, ordered + "-002"}});
    EXPECT_EQ(refusalOf([&] { convert(session, number); }), "此編號已存在檔內");
    EXPECT_EQ(ponoOf(number), "- -");
    // The one order left is the one typed by hand. The first order of the conversion had a free
    // number but is undone with the second, as are its line and the counter of G.
    EXPECT_EQ(store.count(from(po::table)), 1);
    EXPECT_EQ(store.count(from(pitem::table)), 0);
    EXPECT_EQ(ofGoods(goods::uniqty, "G"), 0);
}

TEST_F(Conversions, AConvertedOrderMovesTheCountersAsTheOrderFormDoesThroughSaveEditAndDelete) {
    const Decimal before = ofGoods(goods::mpqty, "G"); // the customer order has lowered it by 20
    EXPECT_EQ(before, -20);
    const QString number = stored({line("G", 10,
                                        {{reqitem::supno, "S1"},
                                         {reqitem::shipqty, 12},
                                         {reqitem::saleprice, 50},
                                         {reqitem::salcno, ordered},
                                         {reqitem::sshipdate, due},
                                         {reqitem::caseno, "K1"},
                                         {reqitem::curtype, "USD"},
                                         {reqitem::exrate, 30}})});
    // Saving the requirement lowers the stock by the 10 needed, not by the 12 to buy. It is now
    // -30.
    EXPECT_EQ(ofGoods(goods::mpqty, "G"), before - 10);
    const QString pono = convertWith(number);

    const auto counters = [&] {
        return QString("poqty %1 mpqty %2 uniqty %3 buduse2 %4")
            .arg(store.value(sitem::poqty, from(sitem::table)).toString(), ofGoods(goods::mpqty, "G").toString(),
                 ofGoods(goods::uniqty, "G").toString(), store.value(case_::buduse2, from(case_::table)).toString());
    };
    // The order raises the over-purchase stock by its 12, from -30 to -18. The project is charged
    // in the home currency, 12 × 50 × 30 = 18000.
    EXPECT_EQ(counters(), "poqty 12 mpqty -18 uniqty 12 buduse2 18000");

    const trade::DocumentKind orders = trade::kinds::purchaseOrder();
    Document edited = *trade::load(store, orders, pono);
    edited.lines[0].set(pitem::tradeqty, 6);
    trade::save(session, orders, edited);
    // The order form must move the same counters by the difference: 6 less makes -18 into -24, and
    // 6 × 50 × 30 = 9000 stays charged.
    EXPECT_EQ(counters(), "poqty 6 mpqty -24 uniqty 6 buduse2 9000");

    prompter.expect("確定刪除本筆資料", Answer::yes);
    trade::erase(session, orders, pono);
    // The stock goes back to -30, what it was before the conversion, because the requirement with
    // its 10 is still there.
    EXPECT_EQ(counters(), "poqty 0 mpqty -30 uniqty 0 buduse2 0");
    // Its line is no longer converted, and may be converted again.
    EXPECT_EQ(ponoOf(number), "-");
    EXPECT_FALSE(convertWith(number).isEmpty());
}

TEST_F(Conversions, ARequirementMovesTheOverPurchaseStockByWhatItNeedsAndMarksItsOrders) {
    // With one supplier for the whole requirement, saving copies the header's supplier and
    // currency to the lines, which are entered without them here.
    settings.set(setting::requirementHasOneSupplier, true);
    Document requirement = draft({ordered, "NOSUCH"});
    requirement.header.set(require::supno, "S2").set(require::curtype, "USD").set(require::exrate, 30);
    // The mark on H keeps its 4 out of the over-purchase stock, and the line without goods is
    // dropped in saving.
    requirement.lines = {line("G", 10, {{reqitem::shipqty, 12}}), line("H", 4, {{reqitem::mpmark, 1}}), line("", 9)};
    const Decimal before = ofGoods(goods::mpqty, "G");
    Document saved = save(session, requirement);
    EXPECT_EQ(ofGoods(goods::mpqty, "G"), before - 10);
    EXPECT_EQ(ofGoods(goods::mpqty, "H"), 0);
    // Saving marks the customer order as covered. The unknown order NOSUCH in the same draft does
    // not stop it.
    EXPECT_EQ(store.value(salc::clsmark, from(salc::table)), "Y");
    prompter.expect("此訂單已轉採購單");
    // The marked order brings up the message; the new one after it is not marked, and no message
    // is expected for it.
    noteCoveredOrder(session, ordered);
    noteCoveredOrder(session, order({{"J", 1}}));
    ASSERT_EQ(saved.lines.size(), 2u);
    EXPECT_EQ(saved.lines[1][reqitem::supno], "S2");
    EXPECT_EQ(saved.lines[1][reqitem::exrate], 30);
    EXPECT_EQ(saved.lines[1][reqitem::pkno], 2);

    // Given the state it was opened with, the second save moves the stock by the difference, which
    // is nothing. The 10 must not be taken off twice.
    saved.opened = std::make_shared<const Document>(saved);
    save(session, saved);
    EXPECT_EQ(ofGoods(goods::mpqty, "G"), before - 10);

    prompter.expect("確定刪除本筆資料", Answer::yes);
    EXPECT_TRUE(erase(session, saved.header[require::reqno]));
    EXPECT_EQ(ofGoods(goods::mpqty, "G"), before);
    // Deleting the requirement gives the stock back, but the mark on the customer order stays.
    EXPECT_EQ(store.value(salc::clsmark, from(salc::table)), "Y");
}

} // namespace
} // namespace qnvex::purchasing::requirements
