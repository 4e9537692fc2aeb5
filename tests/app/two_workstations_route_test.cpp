// Two workstations keep one firm's books on the server: what one saves is not overwritten unseen by the other's save of
// the version that it brought in before, and a save refused there spends no number.

#include "core/numbering/numbering.h"
#include "core/settings/system.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/stock.h"
#include "support/refusal_of.h"
#include "support/server_session.h"
#include "support/test_firm.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

using trade::Document;

// The order of steps carries this test: the copy returned by the first save has to stay in hand,
// unrefreshed, while the second workstation saves its own edit. Both sessions share one login and
// so one database.
TEST(TwoWorkstationsOnTheServerRoute, AnEditOfASlipSavedOverMeanwhileIsRefusedAndARefusedSaveSpendsNoNumber) {
    NEEDS_TEST_SERVER();
    const ServerLogin login = newTestDatabase();
    TestFirm first, second;
    Session& mine = keepBooksIn(first.session, login);
    Session& theirs = keepBooksIn(second.session, login);
    for (Settings* settings : {&first.settings, &second.settings})
        settings->set(setting::activityLog, true);
    Store& server = mine.store;
    transacted(server, [&] { server.insert(stock::table, Row(stock::table).set(stock::stno, "A")); });
    for (const char* customer : {"C1", "C2"})
        transacted(server, [&] { server.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, customer)); });
    transacted(server, [&] { server.insert(goods::table, Row(goods::table).set(goods::goodno, "G")); });
    const trade::DocumentKind sale = trade::kinds::salesSlip(), orders = trade::kinds::customerOrder();
    const Date day = mine.today();
    // The customer is a parameter so that one order can be drawn on by its own customer and by
    // another. Nothing else differs between the slip that is refused and the slip that is saved.
    const auto slipOf = [&](const char* customer, const QString& order) {
        return Document{
            Row(outp::table).set(outp::ctmno, customer).set(outp::stno, "A").set(outp::tradedate, day),
            {Row(opitem::table).set(opitem::goodno, "G").set(opitem::tradeqty, 7).set(opitem::salcno, order)}};
    };
    // The order is for 10, so the 7, 8 and 9 sold against it further on stay within it.
    const QString order = trade::save(mine, orders,
                                      {Row(salc::table).set(salc::ctmno, "C1").set(salc::datadate, day),
                                       {Row(sitem::table).set(sitem::goodno, "G").set(sitem::tradeqty, 10)}})
                              .header[salc::salcno];

    // Refused inside the transaction on the server: the number that the form showed is the one that the slip gets.
    const QString shown = Numbering(mine, Numbered::salesSlip).preview(day);
    // The order was made for C1, and this slip names it for C2.
    EXPECT_THROW(trade::save(mine, sale, slipOf("C2", order)), Refusal);
    Document slip = trade::save(mine, sale, slipOf("C1", order));
    EXPECT_EQ(slip.header[outp::tradeno], shown);

    // Loaded after the first save, this copy is current; saving it makes the one held in slip out
    // of date.
    Document other = *trade::load(theirs.store, sale, shown);
    other.lines.at(0).set(opitem::tradeqty, 8);
    trade::save(theirs, sale, other);
    slip.lines.at(0).set(opitem::tradeqty, 9);
    // Only the start of the message is compared, since the text after 於 is not known here.
    EXPECT_THAT(refusalOf([&] { trade::save(mine, sale, slip); }).toStdString(),
                testing::StartsWith(("銷貨單 " + shown + " 已被其他使用者 " + login.user + " 於 ").toStdString()));
    // The query names no slip, so it relies on a single line being stored: the slip refused for C2
    // must have left none behind.
    EXPECT_EQ(server.value(opitem::tradeqty, from(opitem::table)), 8);

    // Loading again is what lets the same change through: the slip now starts from the version
    // with 8.
    slip = *trade::load(mine.store, sale, shown);
    slip.lines.at(0).set(opitem::tradeqty, 9);
    trade::save(mine, sale, slip);
    EXPECT_EQ(server.value(opitem::tradeqty, from(opitem::table)), 9);
}

} // namespace
} // namespace qnvex::app
