/*
 * Writes one component sheet for the quotation with the lowest number, in a single transaction.
 * Each entry of the components table first gives its category the names and formulas of its
 * values, then becomes a line for the first goods of that category. The lines are worked out one
 * by one and their amounts summed, and the sheet's header is stored last because it carries the
 * totals.
 */
#include "sample/components.h"

#include "core/numbering/numbering.h"
#include "salesdocs/components/calculation.h"
#include "schema/tables/bcitem.h"
#include "schema/tables/bomcal.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/quot.h"

namespace qnvex::sample {
namespace {

// The typed numbers fill the values by position, so values with a blank formula must come before
// the calculated ones.
struct Component {
    const char* category;
    std::vector<std::pair<const char*, const char*>> values; // name and formula, blank where typed
    std::vector<int> typed;
};

// For tea, 1 carton of 6 bottles at a list price of 100 makes the formula 1*6*100 = 600.
const Component components[] = {
    {"休閒食品", {{"盒數", ""}, {"金額", "盒數*定價"}}, {2}},
    {"茶飲", {{"箱數", ""}, {"每箱瓶數", ""}, {"金額", "箱數*每箱瓶數*定價"}}, {1, 6}},
};

} // namespace

void addComponentSheet(Session& session) {
    Store& store = session.store;
    const auto quotation = store.first(from(quot::table).orderBy({quot::quotno}));
    if (!quotation)
        return;
    Transaction transaction(store);
    Row sheet(bomcal::table);
    sheet.set(bomcal::boserno, Numbering(session, Numbered::componentSheet).take())
        .set(bomcal::datadate, (*quotation)[quot::datadate])
        .set(bomcal::quotno, (*quotation)[quot::quotno])
        .set(bomcal::ctmno, (*quotation)[quot::ctmno])
        .set(bomcal::note, "中秋禮盒");
    Decimal quoted, cost;
    int line = 0;
    for (const Component& component : components) {
        std::vector<Selected> formulas;
        // The counter moves on only after the formula, so a name and its formula share one column
        // number, starting at 1.
        for (int i = 1; const auto& [name, formula] : component.values) {
            formulas.emplace_back(kind::table.numbered("cname", i), Term(QString(name)));
            formulas.emplace_back(kind::table.numbered("cfun", i++), Term(QString(formula)));
        }
        // Stored before the goods are looked up, so a category without goods still gets its
        // formulas, and before takeFormulas is given the store.
        store.update(kind::table, formulas, kind::kindno == component.category);
        const auto item =
            store.first(from(goods::table).where(goods::kindno == component.category).orderBy({goods::goodno}));
        if (!item)
            continue;
        // Counted after the check above, so a skipped category leaves no gap in the line numbers.
        ++line;
        Row row(bcitem::table);
        row.set(bcitem::boserno, sheet[bomcal::boserno])
            .set(bcitem::line_no, line)
            .set(bcitem::pkno, line)
            .set(bcitem::kindno, component.category)
            .set(bcitem::goodno, (*item)[goods::goodno])
            .set(bcitem::listprice, (*item)[goods::listprice]);
        // The typed values go to a1, a2 and so on, and must be in the row before workOutLine
        // calculates it.
        for (int i = 1; int value : component.typed)
            row.setValue(Name("a" + QString::number(i++)), Decimal(value));
        salesdocs::takeFormulas(store, row);
        const salesdocs::ComponentAmounts amounts = salesdocs::workOutLine(session, row);
        quoted += amounts.quoted;
        cost += amounts.cost;
        store.insert(bcitem::table, row);
    }
    const int decimals = session.decimals().price;
    // The totals are rounded once, after summing: with two decimals, 10.004 and 10.004 give 20.01.
    // imaxno is the last line number used, or 0 without lines.
    store.insert(bomcal::table, sheet.set(bomcal::qamt, quoted.rounded(decimals))
                                    .set(bomcal::tcost, cost.rounded(decimals))
                                    .set(bomcal::imaxno, line));
    transaction.commit();
}

} // namespace qnvex::sample
