// Finding a supplier's quotation, and the notices of a quoted line.

#include "framework/forms.h"
#include "masterdata/references.h"
#include "platform/values/big5.h"
#include "purchasing/supplier_quotes/rules.h"
#include "purchasing/supplier_quotes/supplier_quotes.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/squot.h"
#include "schema/tables/sup.h"

namespace qnvex::purchasing {
namespace {

/// A supplier's code is handed back as it is; without one, the quotations entered within the dates are listed. A list
/// closed without a choice hands back the blank code.
class QuoteSearch : public Dialog {
public:
    explicit QuoteSearch(FormContext context) : Dialog(std::move(context), "廠商詢價單資料查詢") {
        arrange(rows({
            {range(squot::indate, "查詢建檔日期範圍 從", Prefill::today)},
            {key(squot::supno, "廠商代號", refer::supplier)},
            {lookedUp(sup::supname, "廠商名稱", squot::supno, sup::supno).width(30)},
        }));
    }

private:
    void accept() override {
        if (const QString supplier = get(squot::supno); !supplier.isEmpty())
            return finish({supplier});
        const WorkTable entered = quotationsEntered(store, criteriaOf(*this).between(squot::indate));
        finish(ask("looksqut", {.rows = entered}).value_or(Choice()));
    }
};

Picker enteredQuotations() {
    return {"廠商詢價單瀏覽",
            {},
            {field(squot::supno, "廠商代號"), field(squot::indate, "建檔日期"),
             field(sup::supname, "廠商名稱").width(30).wide()}};
}

BrowseWindow allQuotations() {
    const auto named = [](Session&, const ViewArguments&) {
        return from(squot::table).leftJoin(sup::table, sup::supno == squot::supno).alsoSelect({sup::supname});
    };
    const auto remark = [](Entry& at) { return big5::left(at.row[squot::rem], 60); };
    return {"廠商詢價資料瀏覽",
            named,
            {field(squot::supno, "廠商代號"), field(sup::supname, "廠商名稱").width(30),
             field(squot::indate, "建檔日期"), computed(textColumn("rem", 60), "備註", remark).wide()},
            {{"廠商代號", squot::supno}, {"廠商名稱", sup::supname}, {"建檔日期", squot::indate}}};
}

/// The notice of the caller's line, open for a change while the caller is editing.
SubWindow notice(const QString& caption, const ColumnDef& column) {
    return {caption, field(column).lines(8).width(60).wide()};
}

} // namespace

void registerSupplierQuoteLists(FormRegistry& forms) {
    forms.add<QuoteSearch>("squotfrm");
    forms.add("looksqut", enteredQuotations);
    forms.add("looksquotbrs", allQuotations);
    forms.add("gcnoteedit", [] { return notice("託售到期通告記錄", sqitem::gcnote); });
    forms.add("opnoteedit", [] { return notice("銷售通告記錄", sqitem::opnote); });
}

} // namespace qnvex::purchasing
