#include "sample/sample_firm.h"

#include "core/text/check_digits.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/borrow.h"
#include "schema/tables/cashin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/inpback.h"
#include "schema/tables/mscost.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/retbor.h"
#include "schema/tables/sitem.h"
#include "stockdocs/costing/closing.h"
#include "support/test_firm.h"
#include "trade/recheck/recheck.h"

namespace qnvex::sample {
namespace {

TEST(SampleFirm, HasEveryKindOfDocumentAndBooksThatAgree) {
    TestFirm firm;
    Store& store = firm.store;
    fillFirm(firm.session);

    EXPECT_EQ(store.count(from(opitem::table)), 1000);
    EXPECT_TRUE(store.any(from(outp::table).where(outp::tradedate == firm.session.today())));
    for (const TableDef* table :
         {&outback::table, &inpback::table, &cashin::table, &sitem::table, &borrow::table, &retbor::table})
        EXPECT_TRUE(store.any(from(*table))) << table->name.view();
    EXPECT_FALSE(store.any(from(bgoods::table).where(bgoods::quantity < 0)));
    store.forEach(from(ctm::table), [](const Row& customer) { EXPECT_TRUE(isBusinessNumber(customer[ctm::idno])); });

    const auto counters = [&] {
        QList<Value> values;
        for (const Query& rows : {from(goods::table), from(dgoods::table).where(dgoods::quantity != 0),
                                  from(ctm::table), from(outp::table)})
            store.forEach(rows, [&](const Row& row) { values += row.values(); });
        return values;
    };
    // Each month is closed on the one before, so the last closing holds the stock at its end.
    const Date lastDay = firm.session.today().firstOfMonth().addDays(-1);
    const Query lastMonth = stockdocs::linesOfMonth(stockdocs::closingMonthCode(firm.session, lastDay));
    ASSERT_TRUE(store.any(lastMonth));
    const WorkTable moved = trade::stockTotals(firm.session, trade::MovementProfile::monthClosing, {.until = lastDay});
    EXPECT_EQ(store.fetch(lastMonth).sum(mscost::tradeqty), moved.sum(trade::moved::tradeqty));

    const QList<Value> posted = counters();
    trade::retotalStock(firm.session);
    trade::retotalOrderStock(firm.session);
    trade::recheckCredit(firm.session, {});
    trade::recheckReceipts(firm.session, {}, {});
    EXPECT_TRUE(counters() == posted);
}

} // namespace
} // namespace qnvex::sample
