// The invoice numbers that were voided: a spoilt form, or an invoice taken back.

#include "framework/forms.h"
#include "invoices/register/forms.h"
#include "invoices/register/voiding.h"
#include "schema/tables/badrecp.h"
#include "schema/views.h"
#include "trade/holds/holds.h"

namespace qnvex::invoices {
namespace {

using namespace badrecp;

class VoidsForm : public RecordForm {
public:
    explicit VoidsForm(FormContext context)
        : RecordForm(std::move(context), {
                                             .caption = "發票作廢管理系統",
                                             .source = table,
                                             .key = recpno,
                                             .browseForm = "lookbadrecpbrs",
                                             .adjustable = false,
                                         }) {
        arrange(rows({
            {mainKey(recpno, "發票號碼", "seekbadrecp"), field(datadate, "作廢日期")},
            {field(rem, "作廢原因").wide().lines(4)},
        }));
    }

private:
    void onNew() override { set(datadate, session.today()); }

    void beforeSave() override {
        if (mode() == Mode::add) {
            checkVoidable(store, get(recpno));
            trade::refuseHeldVoid(store, get(recpno));
        }
    }

    /// Again inside the transaction: an allowance saved meanwhile at another workstation keeps the invoice.
    void afterWrite() override {
        trade::refuseHeldVoid(store, get(recpno));
        markVoided(store, get(recpno), true);
    }
    void beforeErase() override { markVoided(store, get(recpno), false); }
};

Picker voidPicker() {
    return {"作廢發票選擇視窗", views::badrecp_sv, {field(recpno, "發票號碼"), field(datadate, "作廢日期")}};
}

BrowseWindow allVoids() {
    return {"作廢發票資料瀏覽",
            table,
            {field(recpno, "發票號碼"), field(datadate, "作廢日期"), field(rem, "作廢原因").width(40)}};
}

} // namespace

void registerVoids(FormRegistry& forms) {
    forms.add<VoidsForm>("badrecp");
    forms.add("seekbadrecp", voidPicker);
    forms.add("lookbadrecpbrs", allVoids);
}

} // namespace qnvex::invoices
