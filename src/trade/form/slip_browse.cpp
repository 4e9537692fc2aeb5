/*
 * Assembles the browse window shared by priced slips from a source and the leading columns of one
 * kind. The shared columns follow the leading ones, and the sort orders are taken partway through,
 * before the later columns are added.
 */
#include "trade/form/slip_browse.h"

#include "framework/controls/criteria_fields.h"
#include "schema/tables/case.h"
#include "schema/tables/dept.h"
#include "schema/tables/inp.h"

namespace qnvex::trade {

BrowseWindow slipBrowse(const QString& caption, Source source, std::vector<Field> first, const QString& totalCaption,
                        AmountDecimals decimals) {
    // The decimals rule is resolved once and copied into the helper, so the three amount columns
    // show a slip alike.
    const auto amount = [ofSlip = documentAmountDecimals(decimals)](const ColumnDef& column, const QString& title) {
        return guardedAmount(field(column, title)).decimals(ofSlip);
    };
    // The table comes from the first leading column, so `first` must not be empty, and it is read
    // here before `first` is moved into the window.
    const auto own = [table = first.front().column.table](auto column) { return in(table, column); };
    const auto taxKind = [](Entry& at) { return invoiceKindText(at.row[inp::taxmark]); };
    BrowseWindow window{caption, std::move(source), std::move(first)};
    std::vector<Field>& columns = window.columns;
    columns.insert(columns.end(), {field(own(inp::monthsec), "帳款月份"), field(own(inp::recpno), "發票號碼")});
    // This must run before the next insert: with four leading columns it gives six orders, and
    // amounts, names and the rest get none.
    for (const Field& column : columns)
        window.sorts.push_back({column.caption, column.column});
    columns.insert(columns.end(), {
                                      field(inp::stno, "出貨庫別"),
                                      computed(textColumn("taxkind", 4), "加值稅", taxKind),
                                      field(inp::curtype, "幣別"),
                                      field(inp::exrate, "匯率").width(6),
                                      amount(inp::amount, "金額小計"),
                                      amount(inp::tax, "營業稅"),
                                      amount(inp::tamount, totalCaption),
                                      field(inp::caseno, "專案代號"),
                                      lookedUp(case_::casename, "專案名稱", inp::caseno).width(16),
                                      field(inp::deptno, "部門代號"),
                                      lookedUp(dept::deptname, "部門名稱", inp::deptno).width(16),
                                  });
    return window;
}

} // namespace qnvex::trade
