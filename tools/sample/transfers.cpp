/*
 * Draws goods by dice and moves one carton of each between the stockroom's lots while adding the
 * matching line to a draft, so that stock and document agree when the draft is saved as one
 * transfer.
 */
#include "sample/transfers.h"

#include "schema/tables/goods.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "trade/kinds/kinds.h"
#include "trade/lines/line_defaults.h"
#include "trade/saving/save.h"

namespace qnvex::sample {

void transferStock(Session& session, const Masters& masters, Stockroom& stockroom, Dice& dice, Date date,
                   int destination) {
    constexpr int goodsSent = 3, head = 0;
    trade::Document draft{Row(tran::table)
                              .set(tran::tradedate, date)
                              .set(tran::stno, warehouses[head])
                              .set(tran::istno, warehouses[destination])
                              .set(tran::remark, "區域倉補貨")};
    std::vector<int> sent;
    // Six draws at most for three goods, so repeats and short lots can leave fewer lines, or none.
    for (int tries = 0; tries < 2 * goodsSent && std::ssize(sent) < goodsSent; ++tries) {
        const int article = dice.favouring(std::ssize(masters.articles));
        const Row& goods = masters.articles[article].record;
        const int carton = cartonOf(goods);
        std::deque<Lot>& lots = stockroom.lotsOf(article, head);
        // The empty test must come before back(). With a carton of 12 the lot needs 24 left, so
        // sending one leaves at least 12.
        if (std::ranges::count(sent, article) > 0 || lots.empty() || lots.back().left < 2 * carton)
            continue;
        sent.push_back(article);
        Row& line = draft.lines.emplace_back(tritem::table);
        trade::takeUnits(line, goods);
        line.set(tritem::goodno, goods[goods::goodno]).set(tritem::lotno, lots.back().number);
        line.set(tritem::tradeqty, carton).set(tritem::pqty1, 1);
        lots.back().left -= carton;
        // The carton keeps its lot number and becomes the last lot at the destination.
        stockroom.lotsOf(article, destination).push_back({lots.back().number, carton});
    }
    // When no draw qualified, nothing is saved.
    if (!draft.lines.empty())
        trade::save(session, trade::kinds::transfer(), draft);
}

} // namespace qnvex::sample
