/*
 * Works out the materials of an issue, converts its products into a stock receipt and gathers the
 * lines that other documents offer. The functions keep no state between calls: they take a session
 * or store and hand back new rows for the caller to place. convertToReceipt() is the one that
 * writes, and it works from the stored issue, not from rows that a form holds. The offers of
 * products share productLines(), so they come in one shape, and the purchase-order functions share
 * one measure, the ordered quantity less the issued.
 */
#include "stockdocs/material_issues/rules.h"

#include "core/numbering/numbering.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "masterdata/bills/explosion.h"
#include "schema/tables/bitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemg.h"
#include "schema/tables/smpitemp.h"
#include "stockdocs/receipts/receipt_form.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

namespace qnvex::stockdocs {

Explosion Explosion::of(const Row& header) {
    // The tests look for 1 in one field and 2 in the other, so that the 0 of a new issue means all
    // levels and merged lines.
    return {.singleLevel = header[smop::bomtype] == 1, .merged = header[smop::tottype] != 2};
}

WorkTable explodeProducts(Session& session, const std::vector<Row>& products, const Explosion& explosion) {
    // 0 or blank in 1:266 still goes one level down.
    const int levels = explosion.singleLevel ? 1 : std::max(1, int(session.settings[setting::bomLevels]));
    WorkTable materials(Row(smpitemp::table).shape());
    // Stamps a part with the warehouse, code and quantity of its product line. `pdqty` is the
    // quantity of the product, not of the part, so a line that is kept apart still tells what it
    // was drawn for.
    const auto issue = [&](const QString& goods, const Decimal& quantity, const Row& product) {
        materials.append()
            .set(smpitemp::goodno, goods)
            .set(smpitemp::tradeqty, quantity)
            .set(smpitemp::stno, product[smpitemg::stno])
            .set(smpitemp::prodno, product[smpitemg::goodno])
            .set(smpitemp::pdqty, product[smpitemg::tradeqty]);
    };
    for (const Row& product : products) {
        const QString goods = product[smpitemg::goodno];
        const Decimal quantity = product[smpitemg::tradeqty];
        const WorkTable exploded = goods.isEmpty() ? WorkTable()
                                                   : masterdata::explodeBill(session.store, goods, levels, quantity,
                                                                             smpitemp::tradeqty.decimals);
        if (exploded.empty())
            issue(goods, quantity, product);
        // Only leaves are issued: an assembly between them and the product is covered by its own
        // parts, and issuing both would count the material twice. The product's quantity went into
        // explodeBill(), so `bomqty` is not multiplied again here.
        for (const Row& part : exploded)
            if (masterdata::isLeaf(part))
                issue(part[bitem::goodno], part[bitem::bomqty], product);
    }
    if (!explosion.merged) {
        materials.sort({smpitemp::prodno, smpitemp::goodno, smpitemp::stno});
        return materials;
    }
    // A merged line can serve several products, so it names none.
    for (Row& material : materials)
        material.set(smpitemp::prodno, QString()).set(smpitemp::pdqty, 0);
    // With 3 of a goods item for one product and 5 for another, both from warehouse 01, one line
    // of 8 results; a need from warehouse 02 stays a line of its own.
    WorkTable merged = materials.totals({smpitemp::goodno, smpitemp::stno}, {smpitemp::tradeqty});
    merged.sort({smpitemp::goodno, smpitemp::stno});
    // The totals are asked for three columns only, so their rows are put into the full shape of
    // the material table, the same shape that the branch above returns.
    WorkTable lines(Row(smpitemp::table).shape());
    for (const Row& row : merged)
        lines.append(row);
    return lines;
}

trade::DocumentKind materialIssue() {
    return trade::kinds::materialIssue();
}

namespace {

/// A product line carries the cost that the goods' batch bring-in gave it. One typed on the product page carries none,
/// and comes in at the goods' cost, as a receipt line typed in the receipt does, not at nothing.
Decimal costOf(Store& store, const Row& product) {
    // Zero stands for no cost, so a product line whose cost was entered as 0 takes the goods' cost
    // as well.
    const Decimal own = product[smpitemg::cost];
    return own.isZero() ? goodsCost(store, product[smpitemg::goodno]) : own;
}

// Builds the receipt in memory only. It has no number yet, and the issue's number on the header
// and on each line ties it back to the issue.
trade::Document receiptOf(Session& session, const Row& issue, const WorkTable& products) {
    const Date today = session.today();
    // Each cost is rounded to this many decimals: with 2, a cost of 12.347 goes in as 12.35.
    const int priceDecimals = session.settings[setting::priceDecimals];
    trade::Document receipt{Row(instock::table)
                                .set(instock::datadate, today)
                                .set(instock::deptno, issue[smop::deptno])
                                .set(instock::smopno, issue[smop::smopno])};
    for (const Row& product : products)
        receipt.lines.push_back(Row(insitem::table)
                                    .set(insitem::line_no, product[smpitemg::line_no])
                                    .set(insitem::smopno, issue[smop::smopno])
                                    .set(insitem::goodno, product[smpitemg::goodno])
                                    .set(insitem::tradeqty, product[smpitemg::tradeqty])
                                    .set(insitem::stno, product[smpitemg::stno])
                                    .set(insitem::lotno, product[smpitemg::lotno])
                                    .set(insitem::limitdate, product[smpitemg::limitdate])
                                    .set(insitem::makedate, product[smpitemg::makedate])
                                    .set(insitem::cost, costOf(session.store, product).rounded(priceDecimals)));
    return receipt;
}

} // namespace

// The checks, the receipt and the mark on the issue stand between the start of the transaction and
// its commit, so a throw on the way leaves neither a receipt without its mark nor a mark without
// its receipt.
QString convertToReceipt(Session& session, const QString& issue) {
    Store& store = session.store;
    QString number;
    try {
        // The issue is read again inside the transaction, so that a conversion that another workstation has made
        // since the form showed it is seen.
        Transaction transaction(store);
        const auto header = store.first(from(smop::table).where(smop::smopno == issue));
        if (!header)
            throw trade::deletedMeanwhile(issue);
        // The receipt's number doubles as the mark of a converted issue; the update below sets it.
        if (!(*header)[smop::inpno].isEmpty())
            throw Refusal("已轉過入庫單，不可以再轉");
        const WorkTable products =
            store.fetch(from(smpitemg::table).where(smpitemg::smopno == issue).orderBy({smpitemg::line_no}));
        if (products.empty())
            throw Refusal("明細無資料，無法轉入庫單");
        const Numbering numbering(session, Numbered::stockReceipt);
        // Nobody is asked for a number here, so a receipt whose number must be typed cannot be
        // made this way.
        if (numbering.mode() == NumberMode::typed)
            throw Refusal("不是流水號不可以轉入庫單");
        const trade::Document receipt = trade::save(session, stockReceipt(), receiptOf(session, *header, products));
        // The number is read from the document that save() returns, as the one passed in had none.
        number = receipt.header[instock::itradeno];
        // Has to come before the commit: without the mark, the check above would let the same
        // issue be converted again.
        store.update(smop::table, {{smop::inpno, number}}, smop::smopno == issue);
        transaction.commit();
    } catch (const Refusal&) {
        // Caught ahead of the general handler, so that a refusal reaches the user in its own words
        // and is not reported as a failed save.
        throw;
    } catch (const Error& error) {
        throw saveFailed(error);
    }
    // Told only after the commit, when the receipt and the mark are both stored.
    session.prompter.inform("轉檔成功，入庫單號為：" + number);
    return number;
}

namespace {

// Sets only the goods and the quantity; the warehouse, cost and lot are left as a new row has
// them.
WorkTable productLines(const std::vector<std::pair<QString, Decimal>>& goodsAndQuantities) {
    WorkTable lines(Row(smpitemg::table).shape());
    for (const auto& [goods, quantity] : goodsAndQuantities)
        lines.append().set(smpitemg::goodno, goods).set(smpitemg::tradeqty, quantity);
    return lines;
}

} // namespace

WorkTable salesSlipProducts(Store& store, const QString& slip) {
    std::vector<std::pair<QString, Decimal>> lines;
    // The row id settles the order among equal goods. Lines are not added up: two lines of the
    // same goods come out as two products.
    store.forEach(from(opitem::table)
                      .select({opitem::goodno, opitem::tradeqty})
                      .where(opitem::tradeno == slip)
                      .orderBy({opitem::goodno, rowId(opitem::table)}),
                  [&](const Row& line) { lines.emplace_back(line[opitem::goodno], line[opitem::tradeqty]); });
    return productLines(lines);
}

WorkTable orderProducts(Store& store, const QString& order) {
    std::vector<std::pair<QString, Decimal>> lines;
    // Takes the ordered quantity as it stands and deducts nothing from it.
    store.forEach(from(sitem::table)
                      .select({sitem::goodno, sitem::tradeqty})
                      .where(sitem::salcno == order)
                      .orderBy({sitem::goodno, rowId(sitem::table)}),
                  [&](const Row& line) { lines.emplace_back(line[sitem::goodno], line[sitem::tradeqty]); });
    return productLines(lines);
}

WorkTable periodSalesProducts(Session& session, Date from, Date to) {
    Store& store = session.store;
    const bool components = session.settings[setting::materialIssueExplodesOneLevel];
    std::vector<std::pair<QString, Decimal>> lines;
    // The parameter `from` hides the query function of that name, hence the qualified call. The
    // join is needed because the date is tested on the slip's header, not on its lines.
    const auto sold = qnvex::from(opitem::table)
                          .join(outp::table, outp::tradeno == opitem::tradeno)
                          .select({opitem::goodno, opitem::tradeqty, opitem::goodno2, opitem::goodno3})
                          .where(between(outp::tradedate, from, to))
                          .orderBy({opitem::goodno, rowId(opitem::table)});
    store.forEach(sold, [&](const Row& line) {
        if (!components) {
            lines.emplace_back(line[opitem::goodno], line[opitem::tradeqty]);
            return;
        }
        // The replaced code is trimmed here and the part's code below, so that padding does not
        // keep them from matching.
        const QString replaced = line[opitem::goodno2].trimmed(), replacement = line[opitem::goodno3];
        // Each sale goes through its own bill, as the replacement holds for that sale alone. Goods
        // without bill lines add nothing.
        for (const Row& part : masterdata::billLines(store, line[opitem::goodno])) {
            // Both codes must be given; a sale that names only one of them keeps the parts of the
            // bill.
            const bool swaps =
                !replaced.isEmpty() && !replacement.isEmpty() && part[bitem::goodno].trimmed() == replaced;
            // With 2 of a part in the bill and 3 sold, the line gets 6. A replacement takes over
            // the quantity of the part it stands for.
            lines.emplace_back(swaps ? replacement : part[bitem::goodno],
                               (part[bitem::bomqty] * line[opitem::tradeqty]).rounded(bitem::bomqty.decimals));
        }
    });
    return productLines(lines);
}

WorkTable openPurchaseLines(Store& store, const QString& goods) {
    // Some quantity received is enough, and a line drops out once as much is issued as was
    // ordered.
    Condition open = pitem::shipqty > 0 && pitem::tradeqty - pitem::smopqty > 0;
    if (!goods.isEmpty())
        open = open && pitem::goodno == goods;
    // The left join keeps a line whose goods are not in the goods table; it just has no name. The
    // parameter `goods` does not get in the way of `goods::`, as only namespaces and types are
    // looked up before the colons.
    WorkTable lines = store.fetch(from(pitem::table)
                                      .leftJoin(goods::table, goods::goodno == pitem::goodno)
                                      .alsoSelect({goods::goodname})
                                      .where(open)
                                      .orderBy({descending(pitem::datadate), pitem::pono, pitem::goodno}));
    // Changes the fetched rows, not the store: 100 ordered and 30 issued are offered as 70. A
    // caller must not deduct `smopqty` once more.
    for (Row& line : lines)
        line.set(pitem::tradeqty, line[pitem::tradeqty] - line[pitem::smopqty]);
    return lines;
}

Decimal notIssued(Store& store, const QString& order, const QString& goods, Date due) {
    // The material grid asks this for its lines one by one, so a line without an order is answered
    // without a query.
    if (order.isEmpty())
        return 0;
    // Order, goods and date must all match, since an order may hold the same goods for several
    // dates.
    const auto line = store.first(from(pitem::table)
                                      .select({pitem::tradeqty, pitem::smopqty})
                                      .where(pitem::pono == order && pitem::goodno == goods && pitem::shipdate == due));
    // Not held at 0: with 100 ordered and 120 issued the result is -20, while openPurchaseLines()
    // leaves such a line out.
    return line ? (*line)[pitem::tradeqty] - (*line)[pitem::smopqty] : Decimal();
}

} // namespace qnvex::stockdocs
