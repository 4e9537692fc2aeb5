// A file of orders comes in as a batch that names each line's problems, and becomes a sales slip per order through
// the slip's own save: once, whatever is run again, and around the orders that cannot go.

#include "core/settings/import.h"
#include "core/settings/operation.h"
#include "platform/report/export/workbook.h"
#include "salesdocs/batch_import/batches.h"
#include "salesdocs/forms.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/optitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/outpt.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/files.h"
#include "support/refusal_of.h"
#include "support/transacted.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A good order of two lines, a customer not on file, goods not on file with a quantity that is no number, a blank
// quantity, and an order that only the second lot of its goods can fill.
const QByteArray orders = "訂單編號,客戶代號,貨品代號,數量,單價,庫別,收件人\r\n"
                          "A001,C1,G1,5,,W1,陳小姐\r\n"
                          "A001,C1,G2,2,15,W1,陳小姐\r\n"
                          "A002,C9,G1,1,,W1,\r\n"
                          "A003,C2,GX,abc,,W1,\r\n"
                          "A004,C2,G1,,,W1,\r\n"
                          "A005,C2,G1,35,,W1,\r\n";

// The stock records have to agree with each other: G1's 70 on hand is the same 70 in warehouse W1
// and the sum of its lots, 30 and 40. A test that changes one of these figures should change the
// others with it.
struct SalesBatches : testing::Test {
    SalesBatches() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "永和水電行"}, {ctm::addresss, "永和區中正路 1 號"}});
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "大安五金"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::listprice, 100}, {goods::quantity, 70}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::listprice, 20}, {goods::quantity, 50}});
        firm.add(stock::table, {{stock::stno, "W1"}});
        firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, "G1"}, {dgoods::quantity, 70}});
        firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, "G2"}, {dgoods::quantity, 50}});
        // Neither lot is large enough for every order: 35 pieces fit into L2 but not into L1. The
        // lot checks rest on this difference.
        for (const auto& [lot, quantity] : {std::pair("L1", 30), {"L2", 40}})
            firm.add(
                bgoods::table,
                {{bgoods::stno, "W1"}, {bgoods::goodno, "G1"}, {bgoods::lotno, lot}, {bgoods::quantity, quantity}});
        // G2 lies under no lot number, so its slips can be filled from the blank lot, unlike those
        // of G1.
        firm.add(bgoods::table, {{bgoods::stno, "W1"}, {bgoods::goodno, "G2"}, {bgoods::quantity, 50}});
        // The box that follows a saved slip may come any number of times, so it gets a standing
        // answer here and the tests need not expect it slip by slip.
        firm.prompter.answerWhenever("存檔完畢", Answer::no);
    }

    // The name's ending matters to the import: the tests give .csv for text with headings, .txt
    // for fixed columns and .xlsx for a workbook. A second call with the same name writes to the
    // same path.
    QString file(const QByteArray& content, const QString& name = "orders.csv") {
        const QString path = firm.folder.filePath(name);
        putFile(path, content);
        return path;
    }
    QString imported(const QByteArray& content = orders) { return batches::importBatch(firm.session, file(content)); }
    std::vector<Row> lines(const QString& batch) {
        const WorkTable rows =
            firm.store.fetch(from(optitem::table).where(optitem::tradeno == batch).orderBy({optitem::line_no}));
        return {rows.begin(), rows.end()};
    }
    // Gives one text per line, in line order. A line without problems stays in the list as an
    // empty text, so positions still match those of lines().
    QStringList problems(const QString& batch) {
        QStringList found;
        for (const Row& line : lines(batch))
            found << batches::problemsOf(firm.session, line).join("、");
        return found;
    }
    Row slip(const QString& number) {
        return firm.store.firstOrBlank(from(outp::table).where(outp::tradeno == number));
    }
    std::vector<Row> slipLines(const QString& number) {
        const WorkTable rows =
            firm.store.fetch(from(opitem::table).where(opitem::tradeno == number).orderBy({opitem::pkno}));
        return {rows.begin(), rows.end()};
    }
    // Shortens each outcome to "order:made" or "order:refusal". A blank slip number is what marks
    // an order as refused; the number itself is left out because the tests can't know it
    // beforehand.
    static std::vector<std::string> told(const std::vector<batches::OrderOutcome>& made) {
        std::vector<std::string> texts;
        for (const auto& order : made)
            texts.push_back((order.order + ":" + (order.slip.isEmpty() ? order.refusal : "made")).toStdString());
        return texts;
    }

    TestFirm firm;
};

TEST_F(SalesBatches, AFileBecomesABatchThatNamesEachLinesProblem) {
    const QString batch = imported();
    // The batch number is the day's digits followed by a two-digit count within that day.
    EXPECT_EQ(batch, firm.session.today().toDigits() + "01");
    EXPECT_THAT(problems(batch), ElementsAre("", "", "客戶不存在: C9", "貨品不存在: GX、數量不正確", "未輸入數量", ""));
    const Row header = firm.store.firstOrBlank(from(outpt::table).where(outpt::tradeno == batch));
    EXPECT_TRUE(QString(header[outpt::ipathname]).endsWith("orders.csv"));
    EXPECT_EQ(header[outpt::itype], 2);
    EXPECT_EQ(header[outpt::imaxno], 6);
    // The total takes what can be read: 5 + 2 + 1 + 35 = 43. The quantity "abc" and the blank one
    // add nothing, yet their lines are stored and counted among the six.
    EXPECT_EQ(header[outpt::tqty], 43);
    EXPECT_EQ(header[outpt::gqty], 1);
    EXPECT_EQ(lines(batch)[1][optitem::saleprice], 15);
    EXPECT_EQ(lines(batch)[0][optitem::rctmname], "陳小姐");
    // A second file of the day is the day's second batch.
    EXPECT_EQ(imported(), firm.session.today().toDigits() + "02");
}

TEST_F(SalesBatches, EachGoodOrderBecomesOneSlipOnceAndARefusedOrderIsNamed) {
    const QString batch = imported();
    // One outcome comes back per order, not per line, and in the order of the file: A001's two
    // lines give a single entry. A refused order does not stop those after it, so A005 is still
    // made.
    const auto made = batches::makeSlips(firm.session, batch);
    EXPECT_THAT(told(made),
                ElementsAre("A001:made", "A002:第 3 行客戶不存在: C9", "A003:第 4 行貨品不存在: GX、數量不正確",
                            "A004:第 5 行未輸入數量", "A005:made"));
    const QString first = made[0].slip, second = made[4].slip;
    EXPECT_EQ(firm.store.count(from(outp::table)), 2);

    // Priced by the rule where the file gives no price, totalled and taxed by the slip's own rule.
    const Row slipped = slip(first);
    EXPECT_EQ(slipped[outp::ctmno], "C1");
    EXPECT_EQ(slipped[outp::stno], "W1");
    EXPECT_EQ(slipped[outp::addresss], "永和區中正路 1 號");
    EXPECT_EQ(slipped[outp::rctmname], "陳小姐");
    // 5 × 100 at G1's list price plus 2 × 15 at the file's price makes 530.
    EXPECT_EQ(slipped[outp::amount], 530);
    EXPECT_EQ(slipped[outp::tamount], slipped[outp::amount] + slipped[outp::tax]);
    const auto firstLines = slipLines(first);
    ASSERT_EQ(firstLines.size(), 2u);
    EXPECT_EQ(firstLines[0][opitem::saleprice], 100);
    EXPECT_EQ(firstLines[1][opitem::saleprice], 15);
    // A line at the file's own price stands at its goods' list price all the same, so that the slip's standard total
    // and its discount say what the prices took off: 5 × 100 + 2 × 20, less 530.
    EXPECT_EQ(firstLines[1][opitem::saleprice2], 20);
    EXPECT_THAT((std::vector{slipped[outp::mamt], slipped[outp::sdamt], slipped[outp::pamt]}),
                ElementsAre(530, 540, 10));
    // The batch has no lot cell: goods that no blank lot holds leave from the first lot that holds them all.
    EXPECT_EQ(firstLines[0][opitem::lotno], "L1");
    // A005 needs 35 pieces. L1 has 25 left after A001 took 5 of its 30, so the whole line leaves
    // from L2, and 40 - 35 = 5 remain there.
    EXPECT_EQ(slipLines(second)[0][opitem::lotno], "L2");
    EXPECT_EQ(firm.store.value(bgoods::quantity, from(bgoods::table).where(bgoods::lotno == "L2")), 5);

    // Each line names its slip and the slip's line.
    const auto marked = lines(batch);
    EXPECT_EQ(marked[0][optitem::otradeno], first);
    EXPECT_EQ(marked[1][optitem::tpkno], firstLines[1][opitem::pkno]);
    EXPECT_EQ(marked[5][optitem::otradeno], second);
    EXPECT_EQ(marked[2][optitem::otradeno], "");
    const Row header = firm.store.firstOrBlank(from(outpt::table).where(outpt::tradeno == batch));
    // Counts the quantity that became slips: 5 + 2 from A001 and 35 from A005.
    EXPECT_EQ(header[outpt::cqty], 42);

    // Run again: nothing made twice; a corrected line goes.
    EXPECT_EQ(batches::ordersToMake(firm.store, batch), 3);
    EXPECT_THAT(told(batches::makeSlips(firm.session, batch)), testing::Each(testing::Not(testing::EndsWith("made"))));
    EXPECT_EQ(firm.store.count(from(outp::table)), 2);
    // Changing the quantity alone is enough: the line's problems are worked out anew at each run,
    // so nothing else has to be reset before A004 can go.
    transacted(firm.store, [&] {
        firm.store.update(optitem::table, {{optitem::tradeqty, 3}}, optitem::godono == "A004");
    });
    EXPECT_THAT(told(batches::makeSlips(firm.session, batch)),
                ElementsAre(HasSubstr("A002"), HasSubstr("A003"), "A004:made"));
    EXPECT_EQ(firm.store.count(from(outp::table)), 3);
    EXPECT_EQ(firm.store.value(goods::quantity, from(goods::table).where(goods::goodno == "G1")), 70 - 5 - 35 - 3);
}

TEST_F(SalesBatches, AnOrderThatAnotherWorkstationMadeMeanwhileIsNotMadeAgain) {
    firm.settings.set(setting::creditLimitRule, 2);
    const QString batch = imported("訂單編號,客戶代號,貨品代號,數量,庫別\r\nA1,C1,G2,1,W1\r\n");
    // While the clerk reads the warning, the other workstation's run makes the same order.
    firm.prompter.meanwhile("使用額度大於信用額度", [&] {
        transacted(firm.store, [&] {
            firm.store.update(optitem::table, {{optitem::otradeno, "S09999"}}, optitem::tradeno == batch);
        });
    });
    firm.prompter.expect("使用額度大於信用額度");
    EXPECT_THAT(told(batches::makeSlips(firm.session, batch)), ElementsAre("A1:此訂單已轉銷貨單 S09999"));
    // S09999 was written onto the line only, without a slip of its own, so any slip in the table
    // would be one made by this run.
    EXPECT_EQ(firm.store.count(from(outp::table)), 0);
    EXPECT_EQ(firm.store.value(dgoods::quantity, from(dgoods::table).where(dgoods::goodno == "G2")), 50);
}

TEST_F(SalesBatches, AFileThatCannotBeReadIsRefusedWithItsRowAndStoresNothing) {
    // Rows count from 1 with the heading as row 1, so the first row of data is named as row 2. In
    // the last case "\a" is the bell character and the "b" after it is plain text.
    const struct {
        QByteArray content;
        const char* refusal;
    } cases[] = {
        {"訂單編號,顏色\r\nA1,紅\r\n", "第 1 行的欄位名稱不明: 顏色"},
        {"客戶代號,稅別\r\nC1,x\r\n", "第 2 行的數字不正確: x"},
        {"客戶代號\r\n", "無匯入資料"},
        {"客戶代號\r\nC12345678901\r\n", "第 2 行的ctmno太長: C12345678901"},
        {"客戶代號,備註\r\nC1,a\ab\r\n", "第 2 行含有控制字元"},
    };
    for (const auto& [content, refusal] : cases) {
        EXPECT_EQ(refusalOf([&] { imported(content); }), refusal);
    }
    // Checked after all the cases together: a refusal must leave neither a batch header nor single
    // lines, even where the fault is found in a later row.
    EXPECT_EQ(firm.store.count(from(outpt::table)), 0);
    EXPECT_EQ(firm.store.count(from(optitem::table)), 0);
}

TEST_F(SalesBatches, GoodsAreFoundByTheCheckOfTheSettingsAndALotNamesItsGoods) {
    transacted(firm.store, [&] {
        firm.store.update(goods::table, {{goods::gbarcode, "4710001"}}, goods::goodno == "G2");
    });
    // With 1 the goods cell is matched against the barcode. The line then carries the goods number
    // found, and sgoodno keeps what the file said.
    firm.settings.set(setting::importGoodsCheck, 1);
    QString batch = imported("客戶代號,貨品代號,數量,庫別\r\nC1,4710001,1,W1\r\n");
    EXPECT_EQ(lines(batch)[0][optitem::goodno], "G2");
    EXPECT_EQ(lines(batch)[0][optitem::sgoodno], "4710001");

    // With 2 the goods cell may hold a lot number, which settles both the goods and the lot. L1
    // comes first and could supply these 4 pieces, so a slip line from L2 shows that the named lot
    // was kept.
    firm.settings.set(setting::importGoodsCheck, 2);
    batch = imported("客戶代號,貨品代號,數量,庫別\r\nC1,L2,4,W1\r\n");
    EXPECT_EQ(lines(batch)[0][optitem::goodno], "G1");
    const auto made = batches::makeSlips(firm.session, batch);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(slipLines(made[0].slip)[0][opitem::lotno], "L2");
}

TEST_F(SalesBatches, AWorkbookGivesItsNumbersAndDaysAsTyped) {
    report::Workbook book;
    // A fixed day, so that the slip's date below is seen to come from the cell.
    const Date day = Date::fromIso(u"2026-12-20");
    const std::vector<Value> headings{QString("客戶代號"), QString("貨品代號"), QString("數量"), QString("庫別"),
                                      QString("銷貨日期")};
    const std::vector<Value> line{QString("C1"), QString("G2"), Decimal(3), QString("W1"), day};
    for (int column = 0; column < int(headings.size()); ++column) {
        // Cells are keyed by row and then column, both from 0, with the headings in row 0. The
        // quantity and the day go in as typed values, not as text.
        book.cells[{0, column}].value = headings[column];
        book.cells[{1, column}].value = line[column];
    }
    const QString path = firm.folder.filePath("orders.xlsx");
    book.save(path);
    const QString batch = batches::importBatch(firm.session, path);
    EXPECT_EQ(lines(batch)[0][optitem::tradeqty], 3);
    EXPECT_EQ(lines(batch)[0][optitem::tradedate], day);
    // The header records the kind of source: 3 for this workbook, where the CSV file gave 2.
    EXPECT_EQ(firm.store.value(outpt::itype, from(outpt::table)), 3);
    const auto made = batches::makeSlips(firm.session, batch);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(slip(made[0].slip)[outp::tradedate], day);
    // There is no price column, so G2's list price applies: 3 × 20.
    EXPECT_EQ(slip(made[0].slip)[outp::amount], 60);
}

TEST_F(SalesBatches, ATextOfFixedColumnsIsReadByTheLayoutOfTheSettings) {
    // Describes one field of the layout by three settings: where it starts, how long it is and
    // that it is used. Starts count from 1, and lengths are in bytes. Header and line fields have
    // separate numbering, so field 1 is the order's number in one and the goods in the other.
    const auto choose = [&](int field, int start, int length, bool ofHeader) {
        const auto set = [&](const auto& starts, const auto& lengths, const auto& chosen) {
            firm.settings.set(starts[field], start);
            firm.settings.set(lengths[field], length);
            firm.settings.set(chosen[field], true);
        };
        if (ofHeader)
            set(setting::importHeaderStarts, setting::importHeaderLengths, setting::importHeaderChosen);
        else
            set(setting::importLineStarts, setting::importLineLengths, setting::importLineChosen);
    };
    // The order in 3 bytes, the customer in 4, the goods in 6, the quantity in 4, and the warehouse after two blanks.
    const QString path = file("A1 C1  G1       3  W1\r\n"
                              "A1 C1  G2      12  W1\r\n"
                              "A2 C2  G1          W1\r\n",
                              "orders.txt");
    // Until some field is chosen there is no layout to read by, and the file is refused.
    EXPECT_THROW(batches::importBatch(firm.session, path), Refusal);
    choose(1, 1, 3, true);   // the slip's number, which is the order's
    choose(3, 4, 4, true);   // customer
    choose(1, 8, 6, false);  // goods
    // Bytes 14 to 17 hold "   3" in the first row and "  12" in the second. They are all blank in
    // the third, which therefore counts as a quantity not entered.
    choose(2, 14, 4, false); // quantity
    choose(5, 20, 2, false); // warehouse
    const QString batch = batches::importBatch(firm.session, path);
    EXPECT_THAT(problems(batch), ElementsAre("", "", "未輸入數量"));
    EXPECT_EQ(lines(batch)[1][optitem::tradeqty], 12);
    EXPECT_EQ(lines(batch)[1][optitem::goodno], "G2");
    EXPECT_EQ(lines(batch)[2][optitem::godono], "A2");
    EXPECT_THAT(told(batches::makeSlips(firm.session, batch)), ElementsAre("A1:made", "A2:第 3 行未輸入數量"));
}

TEST_F(SalesBatches, AClerkCorrectsTheBatchAndMakesTheSlipsWhileAnotherWorkstationEditsCustomersAndGoods) {
    firm.settings.set(setting::stoppedCustomerRule, 2);
    firm.add(goods::table, {{goods::goodno, "G3"}, {goods::listprice, 8}});
    Clerk clerk{firm, [](FormRegistry& forms) {
                    trade::registerForms(forms);
                    registerForms(forms);
                }};
    // The answer to the file dialog has to be waiting before the import button is clicked.
    firm.prompter.expectFile(file(orders + "A006,C1,G3,1,,W1,\r\n"));
    clerk.open("outpt").click("importbtn").photograph("outpt");
    EXPECT_EQ(clerk.cell(2, "problems"), "客戶不存在: C9");
    EXPECT_EQ(clerk.cell(4, "problems"), "未輸入數量");
    // The 43 of the usual orders plus the 1 of A006.
    EXPECT_EQ(clerk.text("tqty"), "44.00");

    // The blank quantity is filled in the review, and the unknown customer corrected.
    clerk.keys("{Alt+E}").clickCell(4, "tradeqty").keys("3{Enter}").clickCell(2, "ctmno").keys("C1{Enter}");
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.cell(4, "problems"), "");
    EXPECT_EQ(clerk.cell(2, "problems"), "");

    // The changes land while the question is open, so the clerk still sees the customers and goods
    // as they were. Slips must be made from what is stored after the answer.
    firm.prompter.meanwhile("是否轉入", [&] {
        transacted(firm.store, [&] {
            firm.store.update(ctm::table, {{ctm::addresss, "板橋區文化路 9 號"}}, ctm::ctmno == "C1");
            firm.store.update(ctm::table, {{ctm::stopmk, 1}}, ctm::ctmno == "C2");
            firm.store.remove(goods::table, goods::goodno == "G3");
        });
    });
    firm.prompter.expect("本批次共 6 筆訂單未轉銷貨單,是否轉入?", Answer::yes);
    // A001 and A002, now both C1's, become slips. A003 still has unknown goods, A004 and A005
    // belong to C2, stopped meanwhile, and A006 has lost its goods G3.
    firm.prompter.expect("轉入銷貨單 2 張,未轉入 4 筆");
    clerk.click("makebtn").photograph("outpt-made");
    const std::string told = firm.prompter.boxes.back().text.toStdString();
    EXPECT_THAT(told, HasSubstr("轉入銷貨單 2 張,未轉入 4 筆"));
    EXPECT_THAT(told, HasSubstr("訂單 A004 未轉入:此客戶已暫停交易"));
    EXPECT_THAT(told, HasSubstr("訂單 A006 未轉入:第 7 行貨品不存在: G3"));
    EXPECT_EQ(firm.store.value(outp::addresss, from(outp::table).where(outp::ctmno == "C1")), "板橋區文化路 9 號");
    EXPECT_FALSE(clerk.cell(0, "otradeno").isEmpty());
    EXPECT_EQ(clerk.cell(1, "otradeno"), clerk.cell(0, "otradeno"));
    // A002 now has the same customer as A001 but stays a slip of its own: lines are gathered by
    // order, not by customer.
    EXPECT_NE(clerk.cell(2, "otradeno"), clerk.cell(0, "otradeno"));
    // 5 + 2 from A001 and 1 from A002.
    EXPECT_EQ(clerk.text("cqty"), "8.00");
}

TEST_F(SalesBatches, ALineThatAnotherWorkstationMadeIntoASlipMeanwhileKeepsWhatTheSlipWasMadeOf) {
    Clerk clerk{firm, [](FormRegistry& forms) {
                    trade::registerForms(forms);
                    registerForms(forms);
                }};
    firm.prompter.expectFile(file(orders));
    clerk.open("outpt").click("importbtn").keys("{Alt+E}");
    // Runs behind the form, which is already being edited and still shows the lines as they were
    // before they had slips.
    const auto made = batches::makeSlips(firm.session, clerk.text("tradeno"));
    firm.prompter.expect("訂單 A001 已轉銷貨單 " + made[0].slip + ",不可修改");
    clerk.clickCell(0, "tradeqty").keys("9{Enter}{F3}");
    // The first line keeps the 5 its slip was made with; the 9 typed over it is not stored.
    EXPECT_EQ(firm.store.value(optitem::tradeqty, from(optitem::table).where(optitem::pkno == 1)), 5);
    // A line that waits may still be corrected.
    clerk.clickCell(0, "tradeqty").keys("5{Enter}").clickCell(4, "tradeqty").keys("3{Enter}{F3}");
    EXPECT_EQ(firm.store.value(optitem::tradeqty, from(optitem::table).where(optitem::pkno == 5)), 3);
    // The form was loaded before this number was set. Saving the other line must not write its old
    // blank back, or A001 could be made a second time.
    EXPECT_EQ(firm.store.value(optitem::otradeno, from(optitem::table).where(optitem::pkno == 1)), made[0].slip);
}

} // namespace
} // namespace qnvex::salesdocs
