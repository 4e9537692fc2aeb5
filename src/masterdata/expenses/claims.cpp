// What the sales staff claim back, and the codes that they claim it under.

#include "framework/forms.h"
#include "masterdata/expenses/expenses.h"
#include "masterdata/references.h"
#include "schema/tables/costi.h"
#include "schema/tables/ecitem.h"
#include "schema/tables/ecost.h"
#include "schema/tables/sales.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

// The list edits costi through the view costi_v, while expenseCodePicker reads costi_sv with the
// same two columns.
CodeTable expenseCodes() {
    return {"費用基本資料", views::costi_v, {field(costi::itemno, "費用代號"), field(costi::itemname, "費用名稱")}};
}

Picker expenseCodePicker() {
    return {
        "費用基本資料瀏覽", views::costi_sv, {field(costi::itemno, "費用代號"), field(costi::itemname, "費用名稱")}};
}

// One claim with its grid of lines. The read-only sums come from total(), which runs when a line's
// amount or tax is left, after a line is deleted and again before saving.
class ExpenseClaimForm : public RecordForm {
public:
    explicit ExpenseClaimForm(FormContext context)
        : RecordForm(std::move(context), {
                                             .caption = "費用申請管理系統",
                                             .source = views::ecost_v,
                                             .key = ecost::tradeno,
                                             .searchForm = "ecostsfrm",
                                             .browseForm = "lookecostbrs",
                                             .printForm = "pecost1",
                                         }) {
        // The layout is built in the constructor body because it uses items_, which is initialised
        // only after the base class.
        arrange(stack({
            rows({{
                mainKey(ecost::tradeno, "申請單號", "seekecost"),
                field(ecost::datadate, "申請日期").todayIfEmpty(),
                combo(ecost::salesno, "業務代號", refer::salespeople),
            }}),
            grid(items_, {.columns = columns(), .required = ecitem::itemno, .afterDelete = [this] { total(); }}),
            totals({
                field(ecost::amount, "未稅合計").amount().readOnly(),
                field(ecost::tax, "稅金合計").amount().readOnly(),
                field(ecost::tamount, "金額合計").amount().readOnly(),
            }),
        }));
    }

private:
    std::vector<Field> columns() {
        // The name is written into the line's own column, not shown through a lookup. The handler
        // does not test whether the code changed, so it reads the name again each time it runs.
        const auto takeName = [this](Entry& at) {
            at.row.set(ecitem::itemname,
                       store.value(costi::itemname, from(costi::table).where(costi::itemno == at.row[ecitem::itemno])));
        };
        return {
            lineNumber(ecitem::line_no),
            key(ecitem::itemno, "費用代號", {costi::itemno, "seekcosti"}).onLeave(takeName),
            field(ecitem::itemname, "費用名稱").readOnly(),
            field(ecitem::rem, "說明").wide(),
            field(ecitem::amount, "未稅金額").amount().onLeave([this] { total(); }),
            field(ecitem::tax, "稅金").onLeave([this] { total(); }),
            field(ecitem::tamount, "小計").amount().readOnly(),
        };
    }

    // Recomputes each line's total and then the header from the lines. Lines of 100 + 5 and 200 +
    // 10 get 105 and 210, and the header gets 300, 15 and 315.
    void total() {
        Decimal amount, tax;
        // The reference matters: the line total is set on the cursor's own row, not on a copy.
        for (Row& line : items_) {
            line.set(ecitem::tamount, line[ecitem::amount] + line[ecitem::tax]);
            amount += line[ecitem::amount];
            tax += line[ecitem::tax];
        }
        header().set(ecost::amount, amount).set(ecost::tax, tax).set(ecost::tamount, amount + tax);
    }

    // Repeats the sums so that the saved header does not depend on a field handler having run.
    void beforeSave() override { total(); }

    // The claim's date and salesperson are named for the lines too, because the period report
    // filters on ecitem's datadate and salesno, not on the header's.
    Cursor& items_ = addLines(views::ecitem_v, ecitem::itemno, {ecost::datadate, ecost::salesno});
};

Picker claimPicker() {
    return {
        "費用申請瀏覽視窗", views::ecost_sv, {field(ecost::tradeno, "申請單號"), field(ecost::salesno, "業務代號")}};
}

DocumentQuery claimQuery() {
    return {
        .caption = "費用申請查詢視窗",
        .number = key(ecost::tradeno, "申請單號", {ecost::tradeno, "seekecost"}),
        .date = field(ecost::datadate, "查詢申請日期範圍 從:"),
        .list = "lookecost",
    };
}

// Shared by foundClaims and allClaims, so a column added here appears in both.
std::vector<Field> claimColumns() {
    return {field(ecost::tradeno, "申請單號"), field(ecost::datadate, "申請日期"), field(ecost::salesno, "業務代號")};
}

Picker foundClaims() {
    return {.caption = "費用申請查詢瀏覽視窗", .columns = claimColumns()};
}

// Extends its own copy of the shared columns. A claim holds only the salesperson's code, so the
// name is looked up through ecost::salesno.
BrowseWindow allClaims() {
    BrowseWindow window{"費用申請資料瀏覽", views::ecost_v, claimColumns()};
    window.columns.push_back(lookedUp(sales::salesname, "業務名稱", ecost::salesno));
    window.columns.push_back(field(ecost::tamount, "金額合計").amount());
    return window;
}

} // namespace

// Forms refer to one another by these strings, as the claim form does to "ecostsfrm" and
// "lookecostbrs", so a renamed entry must be changed in both places.
void registerExpenseClaims(FormRegistry& forms) {
    forms.add("costi", expenseCodes);
    forms.add("seekcosti", expenseCodePicker);
    forms.add<ExpenseClaimForm>("ecost");
    forms.add("seekecost", claimPicker);
    forms.add("ecostsfrm", claimQuery);
    forms.add("lookecost", foundClaims);
    forms.add("lookecostbrs", allClaims);
}

} // namespace qnvex::masterdata
