#include "salesdocs/front_desk/promotions.h"

#include "core/lookup/lookup.h"
#include "core/settings/touch_ordering.h"
#include "salesdocs/front_desk/order.h"
#include "salesdocs/refusals.h"
#include "schema/tables/goods.h"
#include "schema/tables/holitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/promotion1.h"
#include "schema/tables/promotion2.h"
#include "schema/tables/promotion3.h"
#include "schema/tables/promotion4.h"
#include "schema/tables/promotion5.h"
#include "schema/tables/qkmmg.h"
#include "trade/amounts/totals.h"

#include <array>

namespace qnvex::salesdocs::touch {
namespace {

/// What a kind does for goods whose row holds.
enum class Effect {
    reprice,     // the promotion price or rate on the ordered line
    addOn,       // the add-on window, and a line for the add-on taken
    combination, // the combination window, and a line for each goods ticked
};

/// The kinds differ only in these.
struct Kind {
    const Setting<bool>& on;
    const TableDef& table;
    /// Rows are read whatever their period, and a first row out of it refuses the goods.
    bool soldOnlyInPeriod = false;
    /// The day flags that give a row day rules, from day1 on; day9 then admits holidays, and day10 refuses the goods
    /// on the days the rules exclude.
    int dayFlags = 0;
    bool holidaysAdmitted = false;
    bool refusedOnOtherDays = false;
    /// Price and rate come from the row of the chosen size.
    bool bySize = false;
    /// The rest of the order must reach the row's amount.
    bool threshold = false;
    Effect effect = Effect::reprice;
    PromotionRefusal refusal = PromotionRefusal::none;
};

/// In the order in which they run, each on the line as the ones before left it: rates of several kinds multiply.
const std::array kinds{
    Kind{.on = setting::orderingTimeLimitedSales,
         .table = promotion3::table,
         .soldOnlyInPeriod = true,
         .bySize = true,
         .refusal = PromotionRefusal::timeLimitedSale},
    Kind{.on = setting::orderingTimedPromotions,
         .table = promotion1::table,
         .dayFlags = 10,
         .holidaysAdmitted = true,
         .refusedOnOtherDays = true,
         .bySize = true,
         .refusal = PromotionRefusal::timedPromotion},
    Kind{.on = setting::orderingQuantityPromotions, .table = promotion2::table, .dayFlags = 8, .effect = Effect::addOn},
    Kind{.on = setting::orderingThresholdPromotions, .table = promotion4::table, .dayFlags = 8, .threshold = true},
    Kind{.on = setting::orderingCombinationPromotions,
         .table = promotion5::table,
         .dayFlags = 8,
         .effect = Effect::combination},
};

constexpr int lineThreshold = 2; // promotion4.dstype: on the line, not on the whole order

// The five tables share the names of the fields they have in common.
const ColumnDef& columnOf(const TableDef& table, const char* name) {
    return *table.column(name);
}
Decimal number(const Row& row, const QString& name) {
    return row.has(name) ? row.value(name).toDecimal() : Decimal();
}
int flag(const Row& row, const QString& name) {
    return number(row, name).toInt();
}
QString text(const Row& row, const char* name) {
    return row.value(name).toText();
}

/// Asks the add-on window for the add-on that `offer.counted` of the goods has earned: the offered quantity (one where
/// the promotion names none) each whole time the required quantity is counted. No more than that is taken at the
/// promotion's price, whatever the window answers; nothing where the goods are not yet enough or the window takes
/// none.
std::optional<Decimal> takeAddOn(AddOnOffer& offer, OrderingWindows& windows) {
    if (offer.required.sign() <= 0 || offer.required > offer.counted)
        return std::nullopt;
    const Decimal each = offer.offered.sign() > 0 ? offer.offered : Decimal(1);
    offer.allowed = (offer.counted / offer.required).truncated() * each;
    const AddOnTaken taken = windows.addOn(offer);
    if (!taken.taken || taken.quantity.sign() <= 0)
        return std::nullopt;
    return std::min(taken.quantity, offer.allowed);
}

/// The add-on's promotion price, or the promotion's rate on its list price.
Decimal addOnPrice(const AddOnOffer& offer, int decimals) {
    return offer.promotionPrice.sign() > 0 ? offer.promotionPrice
                                           : (offer.promotionRate * offer.listPrice / 100).rounded(decimals);
}

/// The ordered line, the promotion lines and the rest of one touch, with what it needs to know more than once.
class Step {
public:
    Step(Session& session, Order& order, const JustOrdered& goods, OrderingWindows& windows, const DateTime& now)
        : session_(session), store_(session.store), order_(order), goods_(goods), windows_(windows), now_(now) {}

    PromotionRefusal run() {
        for (const Kind& kind : kinds) {
            if (!session_.settings[kind.on])
                continue;
            if (const PromotionRefusal refusal = apply(kind); refusal != PromotionRefusal::none)
                return refusal;
        }
        return PromotionRefusal::none;
    }

private:
    Row& line() { return order_.lines[goods_.line]; }

    PromotionRefusal apply(const Kind& kind) {
        // The lines that name the goods, as the till finds them, or its menu goods where they name none.
        Condition goods = trade::promotionLinesOf(
            kind.table, goods_.goodno, trade::MenuGoods{.menu = goods_.keys.menu, .goodsRow = goods_.keys.goodsRow});
        if (kind.threshold)
            goods &= columnOf(kind.table, "dstype") == lineThreshold;
        std::vector<Row> rows;
        for (const Row& row : store_.fetch(from(kind.table).where(goods)))
            if (kind.soldOnlyInPeriod || inPeriod(row, now_))
                rows.push_back(row);
        if (rows.empty())
            return PromotionRefusal::none;
        const Row& first = rows.front();
        if (kind.soldOnlyInPeriod && !inPeriod(first, now_))
            return kind.refusal;
        if (!validToday(kind, first))
            return kind.refusedOnOtherDays && flag(first, "day10") == 1 ? kind.refusal : PromotionRefusal::none;
        switch (kind.effect) {
        case Effect::reprice:
            if (!kind.threshold || reachesThreshold(number(first, "setamo")))
                reprice(kind.bySize ? ofSize(rows) : first);
            break;
        case Effect::addOn:
            offerAddOn(first);
            break;
        case Effect::combination:
            offerCombination(first);
            break;
        }
        return PromotionRefusal::none;
    }

    /// A row with day rules holds on its weekdays, and for some kinds on holidays too, but never on a holiday that
    /// it excludes.
    bool validToday(const Kind& kind, const Row& row) {
        bool hasRules = false;
        for (int day = 1; day <= kind.dayFlags; ++day)
            hasRules = hasRules || flag(row, QString("day%1").arg(day)) == 1;
        if (!hasRules)
            return true;
        bool valid = flag(row, QString("day%1").arg(now_.date().toQDate().dayOfWeek())) == 1;
        if (kind.holidaysAdmitted && flag(row, "day9") == 1 && isHoliday())
            valid = true;
        if (flag(row, "day8") == 1 && isHoliday())
            valid = false;
        return valid;
    }

    bool isHoliday() {
        if (!holiday_)
            holiday_ = store_.first(from(holitem::table).where(holitem::holdate == now_.date())).has_value();
        return *holiday_;
    }

    /// The row of the chosen size gives the price and rate; without one that matches, there is neither.
    Row ofSize(const std::vector<Row>& rows) const {
        if (goods_.sizeName.trimmed().isEmpty())
            return rows.front();
        for (const Row& row : rows)
            if (text(row, "gsize").trimmed() == goods_.sizeName.trimmed())
                return row;
        return Row(rows.front().shape());
    }

    /// The promotion price, or the rate on the second price as the kinds before left it, and the chosen options'
    /// prices on top.
    void reprice(const Row& terms) {
        const Decimal price = number(terms, "promprice");
        const Decimal rate = number(terms, "promdis");
        if (price.isZero() && rate.isZero())
            return;
        const Decimal second = line()[opitem::saleprice2];
        line().set(opitem::saleprice2,
                   price.isZero() ? (second * rate / 100).rounded(session_.decimals().price) : price);
        line().set(opitem::saleprice, line()[opitem::saleprice2] + goods_.addPrices).set(opitem::okind, "促");
    }

    /// The rest of the order, without the goods just ordered and its set-meal items, reaches `amount`.
    bool reachesThreshold(const Decimal& amount) const {
        Decimal sum;
        for (const Row& other : order_.lines)
            if (other[opitem::okind] != "刪" && other[opitem::bpkno] != goods_.groupKey)
                sum += trade::lineAmount(other, session_.decimals().amount);
        return !amount.isZero() && !sum.isZero() && sum >= amount;
    }

    /// How much of the goods the order holds that no promotion has priced or used yet.
    Decimal counted() const {
        Decimal quantity;
        for (const Row& other : order_.lines) {
            const QString kind = other[opitem::okind];
            if (isOfGoods(other) && kind != "附" && kind != "刪" && kind != "折" && kind != "促" &&
                other[opitem::gnote15].trimmed() != "Y")
                quantity += other[opitem::tradeqty].rounded(session_.decimals().quantity);
        }
        return quantity;
    }

    bool isOfGoods(const Row& other) const {
        return other[opitem::tsmno].trimmed() == goods_.keys.menu.trimmed() &&
               other[opitem::tsgno] == goods_.keys.goodsRow;
    }

    Row menuGoods(const QString& menu, int key) {
        return store_.firstOrBlank(from(qkmmg::table).where(qkmmg::tsmno == menu.trimmed() && qkmmg::pkno == key));
    }

    Decimal costOf(const QString& goodno) {
        return store_.firstOrBlank(from(goods::table).where(goods::goodno == goodno))[goods::cost];
    }

    /// The add-on's goods: its menu goods where the promotion names them; else, as a promotion saved before the menu
    /// names only its goods number, that goods' row on the ordered goods' menu or on another; else the goods itself.
    Row addOnGoods(const Row& row) {
        if (!text(row, "tsmno2").trimmed().isEmpty())
            return menuGoods(text(row, "tsmno2"), flag(row, "gpkno2"))
                .set(qkmmg::tsmno, text(row, "tsmno2"))
                .set(qkmmg::pkno, flag(row, "gpkno2"));
        const QString goodno = text(row, "goodno2").trimmed();
        Row found(qkmmg::table);
        if (goodno.isEmpty())
            return found;
        for (const Row& each : store_.fetch(from(qkmmg::table).where(qkmmg::goodno == goodno))) {
            if (each[qkmmg::tsmno].trimmed() == goods_.keys.menu.trimmed())
                return each;
            if (found[qkmmg::goodno].isEmpty())
                found = each;
        }
        if (!found[qkmmg::goodno].isEmpty())
            return found;
        const Row item = store_.firstOrBlank(from(goods::table).where(goods::goodno == goodno));
        return found.set(qkmmg::goodno, goodno)
            .set(qkmmg::goodname2, item[goods::goodname])
            .set(qkmmg::listprice, item[goods::listprice]);
    }

    void offerAddOn(const Row& row) {
        const Row addOn = addOnGoods(row);
        AddOnOffer offer{.goodsName = menuGoods(goods_.keys.menu, goods_.keys.goodsRow)[qkmmg::goodname2],
                         .goodno = addOn[qkmmg::goodno],
                         .name = addOn[qkmmg::goodname2],
                         .listPrice = addOn[qkmmg::listprice],
                         .cost = costOf(addOn[qkmmg::goodno]),
                         .promotionPrice = number(row, "promprice"),
                         .promotionRate = number(row, "promdis"),
                         .required = number(row, "tradeqty"),
                         .offered = number(row, "tradeqty2"),
                         .counted = counted()};
        const std::optional<Decimal> quantity = takeAddOn(offer, windows_);
        if (!quantity)
            return;
        Row& added =
            addLine(Keys{.menu = addOn[qkmmg::tsmno], .category = addOn[qkmmg::kpkno], .goodsRow = addOn[qkmmg::pkno]},
                    offer.goodno, offer.name, *quantity, addOnPrice(offer, session_.decimals().price), offer.cost);
        added.set(opitem::gnote15, "Y");
    }

    void offerCombination(const Row& row) {
        CombinationOffer offer{.goodsName = menuGoods(goods_.keys.menu, goods_.keys.goodsRow)[qkmmg::goodname2],
                               .required = number(row, "tradeqty"),
                               .offered = number(row, "tradeqty2"),
                               .counted = counted()};
        if (offer.required.sign() <= 0 || offer.counted.sign() <= 0 || offer.required > offer.counted)
            return;
        for (const Row& member : store_.fetch(from(promotion5::table)
                                                  .where(promotion5::promno == row.value("promno"))
                                                  .orderBy({promotion5::line_no}))) {
            const Row goods = menuGoods(member[promotion5::tsmno2], member[promotion5::gpkno2]);
            CombinationItem item{
                .goods = {.menu = member[promotion5::tsmno2],
                          .category = goods[qkmmg::kpkno],
                          .goodsRow = member[promotion5::gpkno2]},
                .goodno = goods[qkmmg::goodno],
                .name = goods[qkmmg::goodname2],
                .category = goods[qkmmg::mkdname],
                .listPrice = goods[qkmmg::listprice],
                .quantity = member[promotion5::tradeqty2],
                .price = member[promotion5::promprice],
            };
            if (item.price.isZero())
                item.price = (item.listPrice * member[promotion5::promdis] / 100).rounded(session_.decimals().price);
            offer.items.push_back(std::move(item));
        }
        for (const CombinationItem& item : windows_.combination(offer))
            if (item.chosen)
                addLine(item.goods, item.goodno, item.name, item.quantity, item.price, costOf(item.goodno));
    }

    /// A promotion line under keys of its own, after the lines of the touch so far. The goods' lines are then used.
    Row& addLine(const Keys& keys, const QString& goodno, const QString& name, const Decimal& quantity,
                 const Decimal& price, const Decimal& cost) {
        for (Row& other : order_.lines)
            if (isOfGoods(other))
                other.set(opitem::gnote15, "Y");
        const int lineKey = order_.takeLineKey();
        const int groupKey = order_.takeGroupKey();
        Row added(opitem::table);
        added.set(opitem::line_no, order_.nextLineNumber())
            .set(opitem::goodno, goodno)
            .set(opitem::tradeqty, quantity)
            .set(opitem::saleprice, price)
            .set(opitem::saleprice2, price)
            .set(opitem::cost, cost)
            .set(opitem::bpkno, groupKey)
            .set(opitem::pkno, lineKey)
            .set(opitem::tsmno, keys.menu)
            .set(opitem::tskno, keys.category)
            .set(opitem::tsgno, keys.goodsRow)
            .set(opitem::goodname2, name)
            .set(opitem::okind, "促");
        order_.lines.push_back(std::move(added));
        return order_.lines.back();
    }

    Session& session_;
    Store& store_;
    Order& order_;
    const JustOrdered& goods_;
    OrderingWindows& windows_;
    DateTime now_;
    std::optional<bool> holiday_;
};

} // namespace

QString refusalText(PromotionRefusal refusal) {
    switch (refusal) {
    case PromotionRefusal::timeLimitedSale:
        return "此商品為限時銷售";
    case PromotionRefusal::timedPromotion:
        return refusals::promotedOnOtherDays;
    case PromotionRefusal::none:
        break;
    }
    return {};
}

bool countsForAddOn(const Row& line, const QString& goodno) {
    const QString kind = line[opitem::okind].trimmed();
    return line[opitem::goodno].trimmed() == goodno.trimmed() && kind != "附" && kind != "折" && kind != "促" &&
           line[opitem::gnote15].trimmed() != "Y";
}

std::optional<AddOnSale> sellAddOn(Session& session, Store& store, const QString& goodno, const QString& goodsName,
                                   const std::function<Decimal()>& countedOnLines, OrderingWindows& windows,
                                   const DateTime& now) {
    const std::optional<Row> row = trade::quantityPromotionOf(session, store, goodno, now);
    if (!row)
        return std::nullopt;
    const Decimal counted = countedOnLines();
    const Row addOn = store.firstOrBlank(from(goods::table).where(goods::goodno == (*row)[promotion2::goodno2]));
    AddOnOffer offer{.goodsName =
                         goodsName.isEmpty() ? getfldname(store, goods::goodname, goods::goodno, goodno) : goodsName,
                     .goodno = (*row)[promotion2::goodno2],
                     .name = addOn[goods::goodname],
                     .listPrice = addOn[goods::listprice],
                     .cost = addOn[goods::cost],
                     .promotionPrice = (*row)[promotion2::promprice],
                     .promotionRate = (*row)[promotion2::promdis],
                     .required = (*row)[promotion2::tradeqty],
                     .offered = (*row)[promotion2::tradeqty2],
                     .counted = counted};
    const std::optional<Decimal> quantity = takeAddOn(offer, windows);
    if (!quantity)
        return std::nullopt;
    return AddOnSale{.goodno = offer.goodno,
                     .quantity = *quantity,
                     .price = addOnPrice(offer, session.decimals().price),
                     .cost = offer.cost};
}

PromotionRefusal promote(Session& session, Order& order, const JustOrdered& goods, OrderingWindows& windows,
                         const DateTime& now) {
    return Step(session, order, goods, windows, now).run();
}

} // namespace qnvex::salesdocs::touch
