/*
 * Works out what a purchase requirement has to buy for up to five customer orders, by exploding
 * their lines through the bills, and replaces the draft's lines with the result. calculate() asks
 * for consent, calls explode() and numbers the new lines. explode() turns the order lines into
 * needs, lets Walk expand them with the bills that Catalogue caches, then adds up the selected
 * needs by group and makes one line of each group. Walk keeps one growing list of rows: the
 * ordered goods have to be entered before lowerLevels() runs over it, and selected() is read last.
 */
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "platform/values/big5.h"
#include "purchasing/requirements/requirements.h"
#include "schema/tables/bitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/require.h"
#include "schema/tables/sitem.h"

#include <map>

namespace qnvex::purchasing::requirements {
namespace {

using trade::Document;

/// The choices of setting 2:397; any other value totals the shortages of the rows.
enum class QuantityRule { none, lessStock, lessOverPurchase };

constexpr int workingDecimals = 3;
constexpr int bomDecimals = 6;
/// Far more rows than any real bill gives, and few enough to be worked through at once.
constexpr size_t mostRows = 200000;

/// One goods that an order line needs, at some level of its bill.
struct Need {
    QString goods;
    QString order;
    Date due;
    int level = 1;
    // Set once the row will not be expanded, because it has no bill or lies past the level limit.
    // It stays false throughout a single-level calculation.
    bool final = false;
    Decimal quantity;
    // Keeps the row out of the selected needs, but lowerLevels() still expands it, and its
    // components are judged by their own marks.
    bool inHouse = false;
    /// The row that it is a component of; -1 for an ordered goods and its direct components.
    int parent = -1;
    /// The goods of the order line, at the head of every path.
    QString ordered = {};
};

struct Component {
    QString goods;
    Decimal quantity; // of one parent unit
    bool inHouse;
};

/// What the calculation reads of the goods and their bills, each read once.
class Catalogue {
public:
    explicit Catalogue(Store& store) : store_(store) {}

    // The reference stays valid while other codes are looked up, since std::map does not move its
    // elements. An unknown code is cached as a blank row.
    const Row& goods(const QString& code) {
        auto found = goods_.find(code);
        if (found == goods_.end())
            found = goods_
                        .emplace(code, store_.firstOrBlank(from(goods::table)
                                                               .select({goods::quantity, goods::supno, goods::cost,
                                                                        goods::mpqty, goods::selfmark, goods::cobmk})
                                                               .where(goods::goodno == code)))
                        .first;
        return found->second;
    }

    const std::vector<Component>& bill(const QString& product) {
        auto found = bills_.find(product);
        if (found == bills_.end()) {
            std::vector<Component> components;
            store_.forEach(
                from(bitem::table)
                    .select({bitem::goodno, bitem::bomqty, bitem::selfmark})
                    .where(bitem::prodno == product)
                    .orderBy({rowId(bitem::table)}),
                [&](const Row& row) {
                    components.push_back({row[bitem::goodno], row[bitem::bomqty], row[bitem::selfmark] == 1});
                });
            found = bills_.emplace(product, std::move(components)).first;
        }
        return found->second;
    }

private:
    Store& store_;
    std::map<QString, Row> goods_;
    std::map<QString, std::vector<Component>> bills_;
};

/// Formed in the bill's own decimals, then held in the calculation's.
Decimal componentQuantity(const Decimal& perUnit, const Decimal& parent) {
    // For example, 0.333333 per unit for a parent quantity of 3 gives 0.999999 at six decimals,
    // which is then held as 1.000.
    return (perUnit * parent).rounded(bomDecimals).rounded(workingDecimals);
}

class Walk {
public:
    Walk(Catalogue& catalogue, int levels) : catalogue_(catalogue), levels_(levels) {}

    // Goods without a bill stand for themselves; otherwise the direct components become rows and
    // the ordered goods does not.
    void singleLevel(const Need& ordered) {
        const auto& bill = catalogue_.bill(ordered.goods);
        if (bill.empty())
            add(withInHouseMark(ordered));
        for (const Component& component : bill)
            add(componentOf(ordered, component));
    }

    void firstLevel(const Need& ordered) {
        const auto& bill = catalogue_.bill(ordered.goods);
        if (bill.empty()) {
            Need need = withInHouseMark(ordered);
            need.final = true;
            add(need);
        }
        for (const Component& component : bill) {
            Need need = componentOf(ordered, component);
            // Direct components start at 2, so a limit of 1 stops at them, while a limit of 3 lets
            // rows of levels 2 and 3 be expanded and leaves level 4 as the last.
            need.level = 2;
            add(need);
        }
    }

    /// Down to the level limit, over the rows that it adds too.
    void lowerLevels() {
        // Works by index rather than by iterator or reference, because add() appends to the same
        // vector and may move its storage. New rows land behind the current one, so the loop
        // reaches them later and ends once no row adds more.
        for (size_t index = 0; index < rows_.size(); ++index) {
            if (rows_[index].final)
                continue;
            if (rows_[index].level > levels_) {
                rows_[index].final = true;
                continue;
            }
            const auto& bill = catalogue_.bill(rows_[index].goods);
            if (bill.empty()) {
                rows_[index].final = true;
                continue;
            }
            // Checked only for a row about to be expanded. A cycle that would close below the
            // level limit is cut off by that limit instead of being refused.
            refuseCycle(int(index));
            for (const Component& component : bill) {
                Need need = componentOf(rows_[index], component);
                need.level = rows_[index].level + 1;
                need.parent = int(index);
                add(need);
            }
        }
    }

    // `leavesOnly` is the final-level choice: rows that were expanded drop out, so goods and the
    // components they were expanded into are not both bought. The other choices keep every row
    // that is not marked in-house.
    std::vector<Need> selected(bool leavesOnly) const {
        std::vector<Need> selected;
        for (const Need& need : rows_)
            if (!need.inHouse && (need.final || !leavesOnly))
                selected.push_back(need);
        return selected;
    }

private:
    Need withInHouseMark(Need ordered) {
        ordered.inHouse = catalogue_.goods(ordered.goods)[goods::selfmark] == 1;
        return ordered;
    }

    static Need componentOf(const Need& parent, const Component& component) {
        return {.goods = component.goods,
                .order = parent.order,
                .due = parent.due,
                .quantity = componentQuantity(component.quantity, parent.quantity),
                .inHouse = component.inHouse,
                .ordered = parent.ordered};
    }

    void add(const Need& need) {
        if (rows_.size() >= mostRows)
            throw Refusal(QString("組立資料展開超過 %1 筆,請檢查組立資料或降低組立最高階數").arg(mostRows),
                          BoxKind::stop);
        rows_.push_back(need);
    }

    /// A bill that contains its own goods, however far down, would multiply without end.
    void refuseCycle(int index) const {
        const QString& goods = rows_[index].goods;
        QStringList path{goods};
        bool cyclic = false;
        // Climbs the parent links up to a direct component of the ordered goods. If A is ordered,
        // its bill holds B, that of B holds C and that of C holds B, the second B finds the first
        // above it and the message shows A → B → C → B.
        for (int above = rows_[index].parent; above >= 0; above = rows_[above].parent) {
            path.prepend(rows_[above].goods);
            cyclic |= rows_[above].goods == goods;
        }
        // The ordered goods heads every path, though it is no row of its own.
        path.prepend(rows_[index].ordered);
        if (cyclic || rows_[index].ordered == goods)
            throw Refusal("組立資料循環,貨品含有自己,無法展開: " + path.join(" → "), BoxKind::stop);
    }

    Catalogue& catalogue_;
    const int levels_;
    std::vector<Need> rows_;
};

// One future requirement line. The goods, order and due date are taken from `first`; the
// quantities are summed over all needs of the group.
struct Group {
    Need first;
    Decimal quantity;
    Decimal shortage;
};

// Padding also keeps the parts apart: without it, goods A1 with order 23 and goods A12 with order
// 3 would share the key A123.
QString groupKey(const Calculation& calculation, const Need& need) {
    if (!calculation.perOrder)
        return need.goods;
    // Codes and numbers are compared as the fixed-width fields that they are.
    QString key = big5::padRight(need.goods, goods::goodno.width) + big5::padRight(need.order, sitem::salcno.width);
    return calculation.byDueDate ? key + need.due.toDigits() : key;
}

Decimal purchaseQuantity(QuantityRule rule, const Group& group, const Row& item) {
    const Decimal zero;
    switch (rule) {
    case QuantityRule::none:
        return zero;
    case QuantityRule::lessStock:
        // Stock is deducted once from the group's total, and a surplus gives 0. Two needs of 60
        // with a stock of 50 give 120 - 50 = 70.
        return std::max(group.quantity - item[goods::quantity], zero);
    case QuantityRule::lessOverPurchase:
        return std::max(group.quantity - item[goods::mpqty], zero);
    }
    // Reached for setting values outside the enumeration. Here the stock was set against each need
    // by itself, so the same two needs of 60 with a stock of 50 give 10 + 10 = 20.
    return group.shortage;
}

/// The order lines of the requirement's orders, in stored order, as needs of the ordered goods.
std::vector<Need> orderedNeeds(Store& store, const Calculation& calculation) {
    QStringList orders;
    for (const QString& order : calculation.orders)
        if (!order.trimmed().isEmpty())
            orders << order;
    std::vector<Need> needs;
    if (orders.isEmpty())
        return needs;
    store.forEach(from(sitem::table)
                      .select({sitem::salcno, sitem::goodno, sitem::tradeqty, sitem::shipdate})
                      .where(oneOf(sitem::salcno, orders))
                      .orderBy({rowId(sitem::table)}),
                  [&](const Row& line) {
                      needs.push_back({.goods = line[sitem::goodno],
                                       .order = line[sitem::salcno],
                                       .due = calculation.perOrder ? line[sitem::shipdate] : Date(),
                                       .quantity = line[sitem::tradeqty].rounded(workingDecimals),
                                       .ordered = line[sitem::goodno]});
                  });
    return needs;
}

bool hasConvertedLines(const Document& draft) {
    return std::ranges::any_of(draft.lines, [](const Row& line) { return !line[reqitem::pono].isEmpty(); });
}

} // namespace

Calculation Calculation::of(const Row& header, bool perOrder, bool byDueDate) {
    // The level choice is forced into 1 to 3, so a header with 0 counts as 1. Splitting by due
    // date works only together with splitting by order.
    return {.orders = {header[require::salcno1], header[require::salcno2], header[require::salcno3],
                       header[require::salcno4], header[require::salcno5]},
            .explosion = Explosion(std::clamp(header[require::bomtype], 1, 3)),
            .perOrder = perOrder,
            .byDueDate = perOrder && byDueDate};
}

std::vector<Row> explode(Session& session, const Calculation& calculation) {
    Store& store = session.store;
    Transaction reading(store, Transaction::Mode::read);
    Catalogue catalogue(store);
    // A setting of 0 or less is taken as one level.
    Walk walk(catalogue, std::max(int(session.settings[setting::bomLevels]), 1));
    for (const Need& ordered : orderedNeeds(store, calculation)) {
        if (calculation.explosion == Explosion::singleLevel)
            walk.singleLevel(ordered);
        else
            walk.firstLevel(ordered);
    }
    if (calculation.explosion != Explosion::singleLevel)
        walk.lowerLevels();

    const bool withCost = session.settings[setting::requirementTakesCost];
    std::map<QString, Group, big5::Less> groups;
    for (const Need& need : walk.selected(calculation.explosion == Explosion::finalLevel)) {
        const Decimal shortage = std::max(need.quantity - catalogue.goods(need.goods)[goods::quantity], Decimal());
        // `Group{need}` starts with zero totals, so the first need is added below like any later
        // one and is not counted twice.
        auto [group, added] = groups.try_emplace(groupKey(calculation, need), Group{need});
        group->second.quantity += need.quantity;
        group->second.shortage += shortage;
    }

    const auto rule = QuantityRule(session.settings[setting::requirementQuantityRule]);
    std::vector<Row> lines;
    // The groups come in Big5 order of their keys, and the line numbers 1, 2, 3 and so on follow
    // that order.
    for (const auto& [key, group] : groups) {
        const Row& item = catalogue.goods(group.first.goods);
        Row line(reqitem::table);
        line.set(reqitem::line_no, int(lines.size()) + 1)
            .set(reqitem::goodno, group.first.goods)
            .set(reqitem::tradeqty, group.quantity)
            .set(reqitem::shipqty, purchaseQuantity(rule, group, item))
            .set(reqitem::supno, item[goods::supno])
            .set(reqitem::salcno, group.first.order)
            .set(reqitem::saleprice, withCost ? item[goods::cost] : Decimal())
            .set(reqitem::mpmark, item[goods::cobmk]);
        if (calculation.perOrder)
            line.set(reqitem::shipdate, group.first.due).set(reqitem::sshipdate, group.first.due);
        lines.push_back(std::move(line));
    }
    reading.commit();
    return lines;
}

bool calculate(Session& session, Document& draft, const Calculation& calculation) {
    // Converted lines get the stronger question instead of the ordinary one. Otherwise the user is
    // asked only when the first line names goods, so a draft that starts with an empty entry row
    // is replaced without a question.
    if (hasConvertedLines(draft)) {
        if (!session.prompter.confirmRisk("此需求單已有明細轉成採購單,重新計算會清除明細的採購單號,"
                                          "再轉採購時會重複下單。是否仍要刪除明細重新抓入?"))
            return false;
    } else if (!draft.lines.empty() && !draft.lines.front()[reqitem::goodno].isEmpty() &&
               !session.prompter.confirm("此單號之明細檔已有資料,是否刪除重新抓入")) {
        return false;
    }
    // The draft is still untouched here, so a refusal from the explosion leaves it as it was.
    std::vector<Row> lines = explode(session, calculation);
    // Numbers go on from the header's counter, so they do not start again at 1 for the new lines:
    // with a stored 7, three lines get 8, 9 and 10, and the header then keeps 10.
    int last = draft.header[require::imaxno];
    for (Row& line : lines)
        line.set(reqitem::reqno, draft.header[require::reqno]).set(reqitem::pkno, ++last);
    draft.header.set(require::imaxno, last);
    draft.lines = std::move(lines);
    session.prompter.stop("採購數量請依需要自行調整");
    return true;
}

} // namespace qnvex::purchasing::requirements
