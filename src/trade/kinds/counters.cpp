// Goods at the customers' counters: placed there, taken back, and moved from counter to counter.

#include "core/numbering/numbering.h"
#include "core/session/refusal.h"
#include "core/settings/modules.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cabitembl.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "trade/amounts/totals.h"
#include "trade/kinds/common.h"
#include "trade/movements/counter_stock.h"
#include "trade/posting/policies.h"
#include "trade/posting/stock_checks.h"

namespace qnvex::trade::kinds {

DocumentKind placement() {
    DocumentKind kind{.caption = "寄售上櫃處理系統",
                      .documentName = "寄售上櫃單",
                      .table = &cabinet::table,
                      .number = cabinet::cabino,
                      .date = cabinet::datadate,
                      .partner = customerIn(cabinet::ctmno),
                      .numbering = Numbered::placement,
                      .lines = {.table = &cabitem::table,
                                .copied = {{cabinet::datadate, cabitem::datadate}, cabinet::ctmno},
                                .identity = {cabitem::pkno},
                                .lastId = cabinet::imaxno,
                                .renumbered = true,
                                .posting = policies::placement()},
                      .extraLines = {.table = &cabitembl::table,
                                     .copied = {{cabinet::datadate, cabitembl::datadate}, cabinet::ctmno},
                                     .lastId = cabinet::imaxno2,
                                     .renumbered = true,
                                     .posting = policies::placementAccessory()},
                      .logging = Logging::standard};
    kind.totals = [](Session&, Document& draft, int decimals) {
        Decimal quantity;
        for (const Row& line : draft.lines)
            quantity += line[cabitem::tradeqty];
        draft.header.set(cabinet::totqty, quantity).set(cabinet::tamount, amountOf(draft.lines, decimals));
    };
    setShortageChecks(kind, {StockLevel::warehouse, StockLevel::lot, StockLevel::accessoryLot});
    // The goods stand at a customer's counter: without one they would stand nowhere.
    kind.checks = [shortages = kind.checks](Session& session, const Document& draft, const Document* stored) {
        if (stored && !stored->header[cabinet::dsno].isEmpty())
            refuseDistributedChange(stored->header[cabinet::dsno]);
        if (draft.header[cabinet::ctmno].isEmpty())
            throw blankBox({.column = cabinet::ctmno.name.toString(), .naming = "未輸入%1,故不可存檔"}, "客戶代號");
        shortages(session, draft, stored);
    };
    return kind;
}

namespace {

void totalCounterReturn(Document& draft, int decimals) {
    Decimal quantity;
    for (const Row& line : draft.lines)
        quantity += line[upitem::tradeqty];
    const Decimal amount = amountOf(draft.lines, decimals);
    draft.header.set(upob::totqty, quantity).set(upob::amount, amount).set(upob::tamount, amount);
}

/// Goods come back from a counter into the lots of the return's warehouse that sent them there (`counterLots`), in the
/// order in which the counter received them: a line without a lot takes each as far as it has goods out, and becomes a
/// line for each. What they do not cover stays on the blank lot, where the save's check holds it to what that lot sent.
/// A typed lot is the clerk's, and first takes what it names.
void takeCounterLots(Session& session, Document& draft, int decimals) {
    if (!session.settings[setting::lotsModule])
        return;
    const QString customer = draft.header[upob::ctmno], warehouse = draft.header[upob::stno];
    // Of each goods, the warehouse's lots as the lines before have left them.
    std::map<QString, std::vector<CounterLot>> held;
    const auto lotsOf = [&](const QString& goods) -> std::vector<CounterLot>& {
        auto [at, isNew] = held.try_emplace(goods);
        if (isNew)
            for (const CounterLot& lot : counterLots(session.store, customer, goods))
                if (lot.warehouse == warehouse)
                    at->second.push_back(lot);
        return at->second;
    };
    for (const Row& line : draft.lines)
        for (CounterLot& lot : lotsOf(line[upitem::goodno]))
            if (!line[upitem::lotno].isEmpty() && lot.lotno == line[upitem::lotno])
                lot.out -= line[upitem::tradeqty];
    std::vector<Row> spread;
    for (Row& line : draft.lines) {
        Decimal left = line[upitem::tradeqty];
        if (!line[upitem::lotno].isEmpty() || left <= 0) {
            spread.push_back(std::move(line));
            continue;
        }
        left = takeInOrder(lotsOf(line[upitem::goodno]), left, [&](const CounterLot& lot, const Decimal& taken) {
            spread.push_back(Row(line).set(upitem::lotno, lot.lotno).set(upitem::tradeqty, taken));
        });
        if (left > 0)
            spread.push_back(std::move(line.set(upitem::tradeqty, left)));
    }
    const bool split = spread.size() != draft.lines.size();
    draft.lines = std::move(spread);
    if (!split)
        return;
    // Each part is a line of its own; rounded one by one, their amounts may add up to a cent more or less.
    for (int place = 0; Row & line : draft.lines)
        line.set(upitem::line_no, ++place);
    totalCounterReturn(draft, decimals);
}

} // namespace

void refuseDistributedChange(const QString& distribution) {
    throw Refusal(QString("此單據由寄售配貨單 %1 轉單產生,不可直接修改;若要修改,請刪除此單據,修改寄售配貨單後再轉單")
                      .arg(distribution),
                  BoxKind::stop);
}

DocumentKind counterReturn() {
    DocumentKind kind{.caption = "寄櫃退貨處理系統",
                      .documentName = "寄櫃退貨單",
                      .table = &upob::table,
                      .number = upob::upno,
                      .date = upob::tradedate,
                      .partner = customerIn(upob::ctmno),
                      .numbering = Numbered::counterReturn,
                      .lines = {.table = &upitem::table,
                                .copied = {upob::tradedate, upob::ctmno},
                                .identity = {upitem::goodno, upitem::lotno},
                                .renumbered = true,
                                .posting = policies::counterReturn()},
                      .logging = Logging::standard};
    // Goods come back at the prices that they stood at; no tax is due on them.
    kind.totals = [](Session&, Document& draft, int decimals) { totalCounterReturn(draft, decimals); };
    kind.checks = [](Session&, const Document& draft, const Document* stored) {
        if (stored && !stored->header[upob::dsno].isEmpty())
            refuseDistributedChange(stored->header[upob::dsno]);
        refuseWithoutCounter(draft.header);
    };
    // Once the stored version is undone, the counter's lots are as the other documents leave them.
    kind.beforePosting = [decimals = kind.decimals](Session& session, Document& draft) {
        takeCounterLots(session, draft, amountDecimals(session, decimals, draft.header));
    };
    return kind;
}

namespace {

/// A line of a distribution moves goods of some quantity from one counter to another.
bool distributes(const Row& line) {
    return hasGoods(line) && !line[zb_dsitem::dtqty].isZero();
}

/// Each line names the counter that its goods leave and the one that they go to, and moves more than nothing.
void refuseUnplaceableLines(const Document& draft) {
    for (const Row& line : draft.lines) {
        const QString goods = "貨品代號:" + line[zb_dsitem::goodno].trimmed();
        if (line[zb_dsitem::octmno].isEmpty())
            throw Refusal(goods + " 未輸入調出客戶,故不可存檔", BoxKind::stop);
        if (line[zb_dsitem::ictmno].isEmpty())
            throw Refusal(goods + " 未輸入調入客戶,故不可存檔", BoxKind::stop);
        if (line[zb_dsitem::octmno].trimmed() == line[zb_dsitem::ictmno].trimmed())
            throw Refusal(goods + " 調出客戶與調入客戶相同,故不可存檔", BoxKind::stop);
        if (line[zb_dsitem::dtqty] < 0)
            throw Refusal(goods + " 調撥數量不可小於零", BoxKind::stop);
    }
}

} // namespace

DocumentKind counterDistribution() {
    DocumentKind kind{.caption = "寄售配貨管理系統",
                      .documentName = "寄售配貨單",
                      .table = &zb_dsorder::table,
                      .number = zb_dsorder::tradeno,
                      .date = zb_dsorder::datadate,
                      .numbering = Numbered::counterDistribution,
                      .lines = {.table = &zb_dsitem::table,
                                .keeps = distributes,
                                .copied = {zb_dsorder::datadate},
                                // The counter return that its 轉單 made, which a delete of the return takes away.
                                .foreign = {{zb_dsitem::upno}},
                                .identity = {zb_dsitem::pkno},
                                .lastId = zb_dsorder::imaxno,
                                .renumbered = true},
                      .logging = Logging::standard};
    kind.checks = [](Session&, const Document& draft, const Document*) { refuseUnplaceableLines(draft); };
    return kind;
}

} // namespace qnvex::trade::kinds
