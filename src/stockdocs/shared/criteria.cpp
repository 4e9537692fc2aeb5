/*
 * Builds the criteria fields that stock reports share and applies their answers to the rows. The
 * goods fields end up as a condition or a movement filter, the yes-or-no answers decide which rows
 * are dropped, and the unit answer picks an entry of `levels`, by which PrintedUnit divides
 * quantities. Choices count from 1, so the order of the captions in a field and the numbers tested
 * here must stay in step.
 */
#include "stockdocs/shared/criteria.h"

#include "framework/controls/button.h"
#include "framework/form/form.h"
#include "masterdata/references.h"
#include "schema/tables/goods.h"

namespace qnvex::stockdocs {
namespace {

constexpr int no = 2;

struct Level {
    const char* caption;
    Column<QString> name;
    std::optional<Column<Decimal>> factor = {};
};
// In the order of the choices in unitLevels(): level 1 reads index 0, and `baseUnitLevel`, 3,
// reads the last, which has no factor column and so counts as 1.
constexpr Level levels[] = {
    {"大單位", goods::punit1, goods::pquan1}, {"中單位", goods::punit2, goods::pquan2}, {"單位", goods::unit}};

} // namespace

Range goodsRange(Prefill prefill, const QString& tip) {
    return range(key(goods::goodno, "貨品代號 從", refer::goodsItem).tip(tip), prefill);
}

Condition chosenGoods(const Criteria& criteria, const Term& code) {
    return goodsFilter(criteria).admitting(code);
}

trade::MovementFilter goodsFilter(const Criteria& criteria) {
    return {criteria[goods::goodno], criteria.end(goods::goodno), criteria.codes(goods::goodno)};
}

Item supplierBox(const QString& caption) {
    const auto find = [](Entry& at) {
        at.form.set(goods::supno, at.form.ask(refer::supplier.queryDialog).value_or(Choice()).key);
        at.form.moveTo(goods::supno);
    };
    return beside({key(goods::supno, caption, refer::supplier),
                   button(Icon::more, "綜合查詢廠商資料", find).needsForm(refer::supplier.queryDialog)});
}

Field yesOrNo(const Column<int>& column, const QString& caption) {
    return options(column, caption, {"是", "否"});
}

// Run after PrintedUnit::convert(), this also drops items that lack the chosen unit, since
// convert() gives them 0.
void dropUnwantedZeros(const Criteria& criteria, WorkTable& rows) {
    if (criteria[printsZeros] == no)
        rows.removeIf([](const Row& row) { return row[goods::quantity].isZero(); });
}

void dropUnwantedStopped(const Criteria& criteria, WorkTable& rows) {
    if (criteria[printsStopped] == no)
        rows.removeIf([](const Row& row) { return row[goods::stopmark] == 1; });
}

Field unitLevels() {
    return options(unitLevel, "單位種類", {"大單位", "中單位", "單 位"}).initially(baseUnitLevel);
}

QString PrintedUnit::caption() const {
    return levels[level_ - 1].caption;
}

Decimal PrintedUnit::factor(const Row& item) const {
    const auto& column = levels[level_ - 1].factor;
    return column ? item[*column] : 1;
}

void PrintedUnit::convert(Row& item) const {
    // Base quantity 30 with 12 to the unit becomes 2.5. The zero test keeps an item without
    // contents from dividing by zero. A second call on the same row would divide again.
    const Decimal contents = factor(item);
    item.set(goods::quantity, contents.isZero() ? Decimal() : item[goods::quantity] / contents);
    item.set(goods::gwunit, item[levels[level_ - 1].name]);
}

std::vector<ColumnDef> PrintedUnit::reads() const {
    const Level& level = levels[level_ - 1];
    std::vector<ColumnDef> columns{goods::quantity, goods::gwunit, level.name};
    if (level.factor)
        columns.push_back(*level.factor);
    return columns;
}

} // namespace qnvex::stockdocs
