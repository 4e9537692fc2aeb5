/*
 * Sets up a test firm for requirement tests, with helpers of two sorts. Some put goods, bills of
 * materials and customer orders on file; others build a requirement in memory, which a test then
 * saves or hands to the tools itself. Goods and bills have to be on file before an explosion can
 * read them. The remaining helpers turn results into short values that a test can compare.
 */
#pragma once

#include "purchasing/requirements/requirements.h"
#include "schema/tables/bitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/require.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "support/refusal_of.h"
#include "support/test_firm.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gtest/gtest.h>

namespace qnvex::purchasing::requirements {

using trade::Document;

/// A firm that keeps bills of materials and customer orders, and writes requirements by hand.
class RequirementFirm : public testing::Test, public TestFirm {
protected:
    using Values = std::vector<std::pair<ColumnDef, Value>>;

    // One goods line of a customer order. With due left out, a default-constructed date goes into
    // the order line's shipdate.
    struct OrderLine {
        QString goods;
        Decimal quantity;
        Date due = {};
    };

    // The list is taken by value, so putting the number in front changes this copy and leaves the
    // caller's alone.
    Row goods(const QString& code, Values values = {}) {
        values.insert(values.begin(), {goods::goodno, code});
        return add(goods::table, values);
    }

    /// Components with their quantity per unit; a third figure of 1 marks one made in-house.
    void bill(const QString& product, const std::vector<std::tuple<QString, Decimal, int>>& components) {
        // One call writes one level. A deeper product takes a call per assembly: K is a component
        // in the bill of L and the product in its own.
        for (const auto& [component, quantity, inHouse] : components)
            add(bitem::table, {{bitem::prodno, product},
                               {bitem::goodno, component},
                               {bitem::bomqty, quantity},
                               {bitem::selfmark, inHouse}});
    }

    /// Saved as the order form saves it. Returns its number.
    QString order(const std::vector<OrderLine>& lines) {
        Document draft{Row(salc::table).set(salc::datadate, session.today()).set(salc::ctmno, "C1")};
        for (const auto& [code, quantity, due] : lines)
            draft.lines.push_back(
                Row(sitem::table).set(sitem::goodno, code).set(sitem::tradeqty, quantity).set(sitem::shipdate, due));
        // The number is read from the document that save returns, as the draft was built without
        // one.
        return trade::save(session, trade::kinds::customerOrder(), draft).header[salc::salcno];
    }

    // An unsaved requirement of today with bomtype 1 and no lines; nothing reaches the store here.
    Document draft(const QStringList& orders = {}) const {
        Row header(require::table);
        header.set(require::datadate, session.today()).set(require::bomtype, 1);
        const Column<QString> columns[] = {require::salcno1, require::salcno2, require::salcno3, require::salcno4,
                                           require::salcno5};
        // The orders fill salcno1 onwards in the given sequence. The caller passes at most five,
        // one per column in the array.
        for (int index = 0; index < orders.size(); ++index)
            header.set(columns[index], orders[index]);
        return {header};
    }

    // Required and to buy start out equal, so a tool's change to the second shows as a difference
    // between the two.
    static Row line(const QString& goods, Decimal toBuy, const Values& values = {}) {
        Row row(reqitem::table);
        row.set(reqitem::goodno, goods).set(reqitem::tradeqty, toBuy).set(reqitem::shipqty, toBuy);
        // Applied last, so a value given for tradeqty or shipqty replaces the one set above.
        for (const auto& [column, value] : values)
            row.set(column, value);
        return row;
    }

    /// The lines as "goods:required/to buy", in their order.
    static QString listed(const std::vector<Row>& lines) {
        QStringList items;
        for (const Row& line : lines)
            items << line[reqitem::goodno] + ":" + line[reqitem::tradeqty].toString() + "/" +
                         line[reqitem::shipqty].toString();
        return items.join(u' ');
    }

    Decimal ofGoods(const Column<Decimal>& column, const QString& code) {
        return store.value(column, from(goods::table).where(goods::goodno == code));
    }
};

} // namespace qnvex::purchasing::requirements
