/*
 * Turns a stored requirement into purchase orders and reports the result. convert() opens one
 * transaction, reads the header and lines afresh and lets groupsOf() split the lines by supplier,
 * customer order, currency and project. For each group that is not on order yet it builds an order
 * with orderOf(), saves it and writes its number back to the lines. Goods and customer orders left
 * out are collected in the Conversion, which report() puts into words after the commit.
 */
#include "core/lookup/lookup.h"
#include "core/numbering/numbering.h"
#include "core/settings/prices.h"
#include "platform/values/big5.h"
#include "purchasing/requirements/requirements.h"
#include "schema/tables/goods.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/require.h"
#include "schema/tables/sup.h"
#include "trade/amounts/totals.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <map>

namespace qnvex::purchasing::requirements {
namespace {

using trade::Document;
using trade::TaxType;

/// The choices of setting 2:349.
enum class TaxRule { zeroRated, added, included, bySupplier };

/// A purchase order is due the day before the requirement was worked out, unless its line says later.
constexpr int daysBeforeProcessing = -1;

/// The lines of one goods in one group, ordered as one.
struct Merged {
    // Supplies the price, the dates and, for the last goods of a group, the exchange rate; only
    // the quantity is summed over the lines.
    Row first;
    Decimal quantity;
};

/// The lines that become one purchase order.
struct Group {
    QString supplier, order, currency, project;
    bool converted = false;
    /// By goods code.
    std::map<QString, Merged, big5::Less> goods = {};
};

// Padding to the column widths keeps neighbouring fields from running into each other, so
// different suppliers and orders cannot form the same key. The supplier comes first and so leads
// the sequence in which the purchase orders are made.
QString keyOf(const Row& line) {
    QString key;
    for (const Column<QString>& column : {reqitem::supno, reqitem::salcno, reqitem::curtype, reqitem::caseno})
        key += big5::padRight(line[column], column.width);
    return key;
}

/// The goods of the group that are bought: a line of nothing to buy is not ordered, and stays to be converted.
QStringList boughtGoods(const Group& group) {
    QStringList bought;
    for (const auto& [goods, merged] : group.goods)
        if (!merged.quantity.isZero())
            bought << goods;
    return bought;
}

// Picks the stored lines that get the purchase order's number. It repeats the four fields of
// keyOf(), so the two have to change together. A line of 0 is included when another line of the
// same goods in the group makes the sum non-zero.
Condition linesOf(const QString& number, const Group& group) {
    return reqitem::reqno == number && reqitem::supno == group.supplier && reqitem::salcno == group.order &&
           reqitem::curtype == group.currency && reqitem::caseno == group.project &&
           oneOf(reqitem::goodno, boughtGoods(group));
}

TaxType taxTypeFor(Session& session, const Row& supplier) {
    switch (TaxRule(session.settings[setting::requirementTaxType])) {
    case TaxRule::added:
        return TaxType::added;
    case TaxRule::included:
        return TaxType::included;
    case TaxRule::bySupplier: {
        // An id of 0 marks the blank row of a supplier that was not found. That row, and a
        // supplier whose mark is neither added nor included, ends up zero-rated.
        const int own = supplier.id() == 0 ? int(TaxType::zeroRated) : supplier[sup::taxmark];
        return own == int(TaxType::added) || own == int(TaxType::included) ? TaxType(own) : TaxType::zeroRated;
    }
    case TaxRule::zeroRated:
        break;
    }
    return TaxType::zeroRated;
}

// With a requirement worked out on the 10th, a line due on the 10th or later keeps its date, while
// one due on the 9th or without a date gets the 9th. Without a processing date the line's own date
// stands, even if it is blank.
Date dueDate(const Row& line, Date processed) {
    const Date due = line[reqitem::shipdate];
    if (processed.isEmpty() || (!due.isEmpty() && due >= processed))
        return due;
    return processed.addDays(daysBeforeProcessing);
}

/// The purchase order of a group, as the purchase-order form would have it before its save.
Document orderOf(Session& session, const Group& group, Date processed, const QString& number) {
    const Row supplier = session.store.firstOrBlank(from(sup::table).where(sup::supno == group.supplier));
    Row header(po::table);
    // The exchange rate is that of the last goods by code. Reading it through rbegin() is valid
    // because groupsOf() puts a line into each group that it makes.
    header.set(po::pono, number)
        .set(po::supno, group.supplier)
        .set(po::datadate, session.today())
        .set(po::curtype, group.currency)
        .set(po::caseno, group.project)
        .set(po::exrate, group.goods.rbegin()->second.first[reqitem::exrate])
        .set(po::salcno, group.order)
        .set(po::taxmark, int(taxTypeFor(session, supplier)))
        .set(po::salesno, supplier[sup::salesno]);
    Document order{.header = header};
    for (const auto& [goods, merged] : group.goods) {
        if (merged.quantity.isZero())
            continue;
        const Row& line = merged.first;
        order.lines.push_back(
            Row(pitem::table)
                .set(pitem::goodno, goods)
                .set(pitem::packing, getfldname(session.store, goods::packing, goods::goodno, goods))
                .set(pitem::tradeqty, merged.quantity)
                .set(pitem::saleprice, line[reqitem::saleprice])
                .set(pitem::shipdate, dueDate(line, processed))
                .set(pitem::salcno, group.order)
                // The customer's due date finds the order line that the purchase serves, whose `poqty` it raises.
                .set(pitem::pshipdate, line[reqitem::sshipdate]));
    }
    return order;
}

std::vector<Group> groupsOf(const WorkTable& lines, Conversion& conversion) {
    std::map<QString, Group, big5::Less> groups;
    for (const Row& line : lines) {
        // A purchase order needs a supplier, so such a line joins no group and its goods are only
        // noted for the report.
        if (line[reqitem::supno].isEmpty()) {
            conversion.withoutSupplier << line[reqitem::goodno];
            continue;
        }
        auto [found, added] = groups.try_emplace(keyOf(line), Group{line[reqitem::supno], line[reqitem::salcno],
                                                                    line[reqitem::curtype], line[reqitem::caseno]});
        Group& group = found->second;
        // Any converted line of a group has put all of it on order.
        group.converted |= !line[reqitem::pono].isEmpty();
        // The first line of the goods is kept and its sum starts at zero, so the next statement
        // adds each line, the first included: 4 and 6 become 10.
        auto [merged, first] = group.goods.try_emplace(line[reqitem::goodno], Merged{line});
        merged->second.quantity += line[reqitem::shipqty];
    }
    std::vector<Group> ordered;
    for (auto& [key, group] : groups)
        ordered.push_back(std::move(group));
    return ordered;
}

trade::DocumentKind purchaseOrders() {
    trade::DocumentKind kind = trade::kinds::purchaseOrder();
    kind.logging = trade::Logging::none;
    return kind;
}

QString report(const Conversion& conversion) {
    QString text = conversion.orders.isEmpty() && !conversion.nothingToBuy.isEmpty()
                       ? "此需求單沒有須採購的數量,未產生採購單"
                       : "此需求單已轉採購單";
    if (!conversion.withoutSupplier.isEmpty())
        text += "\n未指定廠商的貨品未轉採購單: " + conversion.withoutSupplier.join("、");
    if (!conversion.nothingToBuy.isEmpty())
        text += "\n採購數量為0的貨品未轉採購單: " + conversion.nothingToBuy.join("、");
    if (!conversion.withoutOrder.isEmpty())
        text += "\n找不到客戶訂單,以下訂單的明細未轉採購單: " + conversion.withoutOrder.join("、");
    return text;
}

} // namespace

Conversion convert(Session& session, const QString& number) {
    const Numbering numbering(session, Numbered::purchaseOrder);
    const NumberMode mode = numbering.mode();
    // Orders are made here in a loop that asks for no input, so there is no point at which a
    // number could be typed.
    if (mode == NumberMode::typed)
        throw Refusal("使用此功能，採購單號必須為流水號");
    const trade::DocumentKind kind = purchaseOrders();
    Store& store = session.store;

    Conversion conversion;
    try {
        // Everything is read again inside the transaction, so a line that another workstation has converted since
        // the form showed it is seen as converted.
        Transaction transaction(store);
        const auto header = store.first(from(require::table).where(require::reqno == number));
        if (!header)
            throw trade::deletedMeanwhile(number);
        const WorkTable lines =
            store.fetch(from(reqitem::table).where(reqitem::reqno == number).orderBy({rowId(reqitem::table)}));
        for (const Group& group : groupsOf(lines, conversion)) {
            if (group.converted)
                continue;
            // Noted before the group may be passed over, so goods with nothing to buy are reported
            // even if no order follows.
            for (const auto& [goods, merged] : group.goods)
                if (merged.quantity.isZero() && !conversion.nothingToBuy.contains(goods))
                    conversion.nothingToBuy << goods;
            if (boughtGoods(group).isEmpty())
                continue;
            // Filled only when numbers follow the customer order. Otherwise it stays empty and the
            // number is taken from the document that the save returns.
            QString drawn;
            if (mode == NumberMode::byOrder) {
                drawn = numbering.takeForOrder(group.order);
                // Without a number for this customer order its lines stay unconverted, and the
                // loop goes on with the other groups.
                if (drawn.isEmpty()) {
                    const QString named = group.order.isEmpty() ? "(空白)" : group.order;
                    if (!conversion.withoutOrder.contains(named))
                        conversion.withoutOrder << named;
                    continue;
                }
            }
            const Document order =
                trade::save(session, kind, orderOf(session, group, (*header)[require::datadate], drawn));
            const QString pono = order.header[po::pono];
            // Has to follow the save, which settles the number. Both belong to one transaction, so
            // an order and the marks on its lines are committed together.
            store.update(reqitem::table, {{reqitem::pono, pono}}, linesOf(number, group));
            conversion.orders << pono;
        }
        transaction.commit();
    } catch (const Refusal&) {
        throw;
    } catch (const Error& error) {
        throw saveFailed(error);
    }
    // Shown after the transaction has ended, so it is not held open while the user reads the
    // message.
    session.prompter.inform(report(conversion));
    return conversion;
}

} // namespace qnvex::purchasing::requirements
