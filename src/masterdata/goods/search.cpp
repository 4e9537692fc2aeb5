/*
 * Turns the filled boxes of a dialog into conditions and returns the matching rows as work tables,
 * without writing to the store. describedBy builds the part that the searches share, and each
 * search joins its own conditions to that. An empty box adds no condition, so the dialog searches
 * pass the result through required, which refuses one that restricts nothing. Both batch searches
 * append to the table from emptyBatch, so their lists have the same columns.
 */
#include "masterdata/goods/search.h"

#include "core/session/refusal.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/sup.h"

namespace qnvex::masterdata {
namespace {

enum class Match { equal, contains, beginsWith };

/// Whether the column holds the text somewhere; in it, "%" stands for any run of characters and "_" for any one.
Condition holdsPattern(const ColumnDef& column, const QString& text) {
    // GLOB has "*" and "?" as its wildcards, so "%" and "_" are translated, while a typed "*", "?"
    // or "[" goes into brackets to stand for itself. With the outer stars, 50%_A* becomes
    // *50*?A[*]*.
    QString pattern = "*";
    for (const QChar c : text) {
        if (c == u'%' || c == u'_')
            pattern += c == u'%' ? u'*' : u'?';
        else
            pattern += QStringView(u"*?[").contains(c) ? QString("[%1]").arg(c) : c;
    }
    // The pattern is bound as a value, so quotes in the typed text need no escaping.
    Sql sql = Term(column).sql();
    (sql << " GLOB ").bind(pattern + "*");
    return Condition(sql);
}

/// One condition for each descriptive box that the dialog has and that is filled.
Condition describedBy(const Criteria& criteria, Match partNumber) {
    // The caller decides how sgoodno is matched: findGoods looks for the text anywhere in it, the
    // other searches want the whole value.
    std::vector<std::pair<ColumnDef, Match>> boxes{
        {goods::goodname, Match::contains}, {goods::spec, Match::contains},  {goods::supno, Match::equal},
        {goods::sgoodno, partNumber},       {goods::gbarcode, Match::equal},
    };
    for (int number = 1; number <= searchedGoodsFields; ++number)
        boxes.emplace_back(goods::table.numbered("udcname", number), Match::beginsWith);

    Condition wanted;
    for (const auto& [column, match] : boxes) {
        // The dialogs need not have all of these boxes, so the presence of the box is tested
        // before its content.
        if (!criteria.entries().has(column.name) || !criteria.isFilled(column))
            continue;
        // Only a contains match trims the text. The other two compare it as it was entered.
        const QString text = criteria.entries().value(column.name).toText();
        wanted &= match == Match::equal      ? column == text
                  : match == Match::contains ? holdsPattern(column, text.trimmed())
                                             : startsWith(column, text);
    }
    return wanted;
}

Query goodsWhere(const Condition& wanted) {
    return from(goods::table).where(wanted).orderBy({goods::goodno});
}

// Returns the condition unchanged so that it can wrap the argument of a query. One that restricts
// nothing would list the whole goods table.
Condition required(const Condition& wanted) {
    if (wanted.isAlways())
        throw Refusal("未輸入任何條件");
    return wanted;
}

// The end of the range decides whether it applies: with only a start filled, every category is
// taken.
Condition inCategories(const Criteria& criteria) {
    const bool applies = criteria.entries().has(goods::kindno.name) && !criteria.end(goods::kindno).isEmpty();
    return applies ? criteria.between(goods::kindno) : Condition();
}

} // namespace

WorkTable findGoods(Session& session, const Criteria& criteria) {
    // A filled goods code decides alone: the other boxes are ignored and at most one row comes
    // back.
    if (criteria.isFilled(goods::goodno))
        return session.store.fetch(goodsWhere(criteria.equals(goods::goodno)).limit(1));
    return session.store.fetch(
        goodsWhere(required(describedBy(criteria, Match::contains) && criteria.equals(goods::kindno))));
}

WorkTable findGoodsForLine(Session& session, const Criteria& criteria) {
    // A subquery that refers to goodno of the outer goods query, so it gives, item by item, the
    // code that the entered customer uses for it.
    const Term customerCode =
        firstOf(from(cgitem::table)
                    .select({cgitem::ctmgno})
                    .where(cgitem::goodno == goods::goodno && cgitem::ctmno == criteria[cgitem::ctmno]));
    // Gathers the conditions that rest on other tables: the customer's own codes and the
    // suppliers' quotes. It is kept apart because the step after the fetch depends on whether any
    // of them was used.
    Condition known = criteria.contains(customerGoodsCode, customerCode);
    // Each filled box gets a subquery of its own, so the supplier's code and the quoting supplier
    // need not be met by the same quote.
    for (const Condition& quoted :
         {criteria.startsWith(supplierGoodsCode, sqitem::sgoodno), criteria.equals(quotingSupplier, sqitem::supno)})
        if (!quoted.isAlways())
            known &= oneOf(goods::goodno, from(sqitem::table).select({sqitem::goodno}).where(quoted));

    const Condition wanted = required(describedBy(criteria, Match::equal) && criteria.equals(goods::kindno) && known);
    // Both extra columns are selected whether or not their box was filled, so the result has the
    // same shape for every search.
    WorkTable found = session.store.fetch(goodsWhere(wanted).alsoSelect({
        {customerGoodsCode, criteria.isFilled(customerGoodsCode) ? customerCode : Term("")},
        {supplierGoodsCode, criteria[supplierGoodsCode].trimmed()},
    }));
    // From here supno in the result is the quoting supplier that was entered, not the main
    // supplier. Only the fetched rows change.
    if (!known.isAlways())
        for (Row& row : found)
            row.set(goods::supno, criteria[quotingSupplier]);
    return found;
}

WorkTable emptyBatch() {
    return WorkTable(Shape::of(goods::table))
        .widened(
            {batch::chktype, batch::tradeqty, batch::saleprice2, batch::saleprice, opitem::tradedate, opitem::ctmno});
}

WorkTable batchFromGoods(Session& session, const Criteria& criteria) {
    WorkTable listed = emptyBatch();
    const Condition wanted =
        criteria.between(goods::goodno) && inCategories(criteria) && describedBy(criteria, Match::equal);
    session.store.forEach(goodsWhere(wanted), [&](const Row& item) {
        // The item's own discount rate is replaced by zero, and both prices start from the list
        // price.
        listed.append(item)
            .set(goods::discrate, 0)
            .set(batch::saleprice, item[goods::listprice])
            .set(batch::saleprice2, item[goods::listprice]);
    });
    return listed;
}

WorkTable batchFromSales(Session& session, const Criteria& criteria, const QString& customer) {
    // Together with the grouping by goodno, the maximum gives one row for each item: one sold
    // three times within the range appears once, with its latest date.
    std::vector<Selected> columns{opitem::goodno, opitem::ctmno, {opitem::tradedate, sql::max(opitem::tradedate)}};
    columns.insert(columns.end(), goods::table.columns.begin(), goods::table.columns.end());
    const Condition sold = opitem::ctmno == customer && criteria.between(opitem::goodno) &&
                           criteria.between(opitem::tradedate) && describedBy(criteria, Match::equal) &&
                           (inCategories(criteria) || goods::goodno == "");

    WorkTable listed = emptyBatch();
    // Here only saleprice2 takes the list price, whereas batchFromGoods sets saleprice as well.
    session.store.forEach(from(opitem::table)
                              .leftJoin(goods::table, goods::goodno == opitem::goodno)
                              .select(columns)
                              .where(sold)
                              .groupBy({opitem::goodno})
                              .orderBy({opitem::goodno}),
                          [&](const Row& item) { listed.append(item).set(batch::saleprice2, item[goods::listprice]); });
    return listed;
}

// The left joins keep a quote in the list even if its supplier or its item has no row.
WorkTable supplierQuotes(Store& store, const QString& code) {
    return store.fetch(from(sqitem::table)
                           .leftJoin(sup::table, sup::supno == sqitem::supno)
                           .leftJoin(goods::table, goods::goodno == sqitem::goodno)
                           .alsoSelect({sup::supname, goods::unit})
                           .where(sqitem::goodno == code)
                           .orderBy({descending(sqitem::datadate)}));
}

WorkTable stockByWarehouse(Store& store, const QString& code) {
    return store.fetch(from(dgoods::table).where(dgoods::goodno == code).orderBy({dgoods::stno}));
}

} // namespace qnvex::masterdata
