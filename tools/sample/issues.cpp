/*
 * Issues some goods for a tasting and then takes part of them back into stock. Goods are drawn at
 * random, and each must pass checks on the lot and on an open purchase line before it joins the
 * issue. The saved issue supplies the number from which the receipt draws its lines. The shared
 * Stockroom is lowered as goods are taken, so that later documents see what is left.
 */
#include "sample/issues.h"

#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/pitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "stockdocs/material_issues/rules.h"
#include "stockdocs/receipts/receipt_form.h"
#include "trade/saving/save.h"

namespace qnvex::sample {

void holdTasting(Session& session, const Masters& masters, Stockroom& stockroom, Dice& dice, Date date) {
    constexpr int goodsTasted = 3, head = 0;
    trade::Document issue{Row(smop::table).set(smop::datadate, date).set(smop::rem, "門市試吃活動領用")};
    std::vector<int> tasted;
    // At most six draws for three goods, so the loop ends even when few goods qualify; the issue
    // may then hold fewer, or none and is not saved.
    for (int tries = 0; tries < 2 * goodsTasted && std::ssize(tasted) < goodsTasted; ++tries) {
        const int article = dice.favouring(std::ssize(masters.articles));
        const Row& goods = masters.articles[article].record;
        // Half a carton, but at least one unit: 12 to a carton gives 6, and 1 to a carton gives 1
        // instead of 0.
        const int quantity = std::max(cartonOf(goods) / 2, 1);
        std::deque<Lot>& lots = stockroom.lotsOf(article, head);
        // An item already chosen is skipped, and the newest lot must hold twice the quantity, so
        // at least half of it stays. The test for no lots has to come before the look at the last
        // one.
        if (std::ranges::count(tasted, article) > 0 || lots.empty() || lots.back().left < 2 * quantity)
            continue;
        // Only purchase lines large enough to cover the whole quantity count; the first of them is
        // drawn on.
        const WorkTable open =
            stockdocs::openPurchaseLines(session.store, goods[goods::goodno]).filtered([&](const Row& line) {
                return line[pitem::tradeqty] >= quantity;
            });
        if (open.empty())
            continue;
        tasted.push_back(article);
        issue.lines.push_back(Row(smpitemp::table)
                                  .set(smpitemp::line_no, int(tasted.size()))
                                  .set(smpitemp::goodno, goods[goods::goodno])
                                  .set(smpitemp::tradeqty, quantity)
                                  .set(smpitemp::stno, warehouses[head])
                                  .set(smpitemp::lotno, lots.back().number)
                                  .set(smpitemp::pono, open[0][pitem::pono])
                                  .set(smpitemp::shipdate, open[0][pitem::shipdate])
                                  .set(smpitemp::cost, goods[goods::cost]));
        lots.back().left -= quantity;
    }
    if (issue.lines.empty())
        return;
    const trade::Document issued = trade::save(session, stockdocs::materialIssue(), issue);

    // Half of what was issued comes back, as the receipt form's 代領料 brings the issued materials in.
    const QString number = issued.header[smop::smopno];
    trade::Document receipt{Row(instock::table)
                                .set(instock::datadate, date.addDays(2))
                                .set(instock::smopno, number)
                                .set(instock::remark, "試吃活動未拆封品退回")};
    // An issue of 6 brings back 3. A line whose half rounds to zero is left out, and a receipt
    // without lines is not saved.
    for (Row line : stockdocs::issueLinesFor(session.store, number, 1))
        if (const Decimal back = (line[insitem::tradeqty] / 2).rounded(0); back > 0)
            receipt.lines.push_back(line.set(insitem::tradeqty, back));
    if (!receipt.lines.empty())
        trade::save(session, stockdocs::stockReceipt(), receipt);
}

} // namespace qnvex::sample
