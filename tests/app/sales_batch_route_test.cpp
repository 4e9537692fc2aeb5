// A firm whose books are on the server keeps its imported sales batches there, with the slips that they make, and its
// file is left alone.

#include "app/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/optitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/outpt.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/files.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

// Imports a two-order CSV through the batch form while the firm's books are on a test server, then
// makes slips of it. Goods, customer and opening stock are first stored through the server's
// store, so the form finds them there. One order can become a slip and the other names an unknown
// customer, which covers both outcomes in one pass. The results are read back from the server,
// while a watch on the firm's own store must end empty.
TEST(SalesBatchesOnTheServerRoute, AreKeptThereWithTheirSlipsAndTheFileIsLeftAlone) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    Store& server = books.store;
    transacted(server, [&] {
        server.insert(stock::table, Row(stock::table).set(stock::stno, "A").set(stock::stname, "總倉"));
        server.insert(ctm::table,
                      Row(ctm::table).set(ctm::ctmno, "C1").set(ctm::ctmname, "遠東百貨").set(ctm::taxmark, 1));
        server.insert(
            goods::table,
            Row(goods::table).set(goods::goodno, "G1").set(goods::goodname, "保溫杯").set(goods::listprice, 50));
    });
    // Receives 20 of G1 into warehouse A, the balance that the sale is later taken from.
    trade::save(books, trade::kinds::stockReceipt(),
                {Row(instock::table).set(instock::datadate, firm.session.today()),
                 {Row(insitem::table).set(insitem::goodno, "G1").set(insitem::tradeqty, 20).set(insitem::stno, "A")}});
    const QString path = firm.folder.filePath("orders.csv");
    // The file has no price column, so W1's amount has to come from the goods' list price. C9 is
    // not among the customers stored above.
    putFile(path, "訂單編號,客戶代號,貨品代號,數量,庫別\r\nW1,C1,G1,3,A\r\nW2,C9,G1,1,A\r\n");
    firm.prompter.answerWhenever("存檔完畢", Answer::no);
    firm.prompter.expectFile(path);
    // The question counts both orders, W2 included, though only W1 can become a slip.
    firm.prompter.expect("本批次共 2 筆訂單未轉銷貨單,是否轉入?", Answer::yes);
    firm.prompter.expect("轉入銷貨單 1 張,未轉入 1 筆\n訂單 W2 未轉入:第 2 行客戶不存在: C9");
    // Watching starts before the clerk opens a form, so the import and the making of slips both
    // fall under it.
    TouchedTables touched(firm.store);
    Clerk clerk{firm, registerForms};

    clerk.open("outpt").click("importbtn");
    EXPECT_EQ(clerk.cell(1, "problems"), "客戶不存在: C9");
    clerk.click("makebtn");
    EXPECT_EQ(server.count(from(outpt::table)), 1);
    // 3 of G1 at the list price of 50 come to 150.
    EXPECT_EQ(server.value(outp::amount, from(outp::table)), 150);
    // 20 received less the 3 of W1 leaves 17; W2's single piece must not be deducted.
    EXPECT_EQ(server.value(dgoods::quantity, from(dgoods::table)), 17);
    // W1's line in the batch carries the number of the slip made from it.
    EXPECT_EQ(server.value(optitem::otradeno, from(optitem::table).where(optitem::godono == "W1")),
              server.value(outp::tradeno, from(outp::table)));
    // This is W1's quantity alone; with W2 it would be 4.
    EXPECT_EQ(clerk.text("cqty"), "3.00");
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

} // namespace
} // namespace qnvex::app
