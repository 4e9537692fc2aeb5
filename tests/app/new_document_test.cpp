// Where a new document puts the cursor, on every document form: one rule, which the forms keep unless they say
// otherwise.

#include "app/forms.h"
#include "core/settings/numbering_purchasing.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/numbering_stock.h"
#include "support/clerk.h"

namespace qnvex::app {
namespace {

TEST(NewDocument, StartsInItsNumberWhenTheClerkTypesItAndInItsDateOtherwise) {
    TestFirm firm;
    Clerk clerk{firm, registerForms};
    const struct {
        const char* form;
        const Setting<int>* numbering;
        int mode;
        const char* first;
    } cases[] = {
        {"output", nullptr, 0, "tradedate"},
        {"output", &setting::salesSlipNumbering, 1, "tradeno"},
        {"output", &setting::salesSlipNumbering, 3, "tradedate"},
        {"outpback", nullptr, 0, "tradedate"},
        {"input", nullptr, 0, "tradedate"},
        {"inpback", nullptr, 0, "tradedate"},
        {"quot", nullptr, 0, "datadate"},
        {"quot", &setting::quotationNumbering, 1, "quotno"},
        {"salc", nullptr, 0, "datadate"},
        {"salc", &setting::orderNumbering, 1, "salcno"},
        {"salc", &setting::orderNumbering, 2, "datadate"},
        {"po", nullptr, 0, "datadate"},
        {"po", &setting::purchaseOrderNumbering, 1, "pono"},
        {"prepo", nullptr, 0, "datadate"},
        {"tran", nullptr, 0, "tradedate"},
        {"tran", &setting::transferNumbering, 1, "tradeno"},
        {"chkstock", nullptr, 0, "tradedate"},
        {"smop", nullptr, 0, "datadate"},
        {"instock", nullptr, 0, "datadate"},
        {"borrow", nullptr, 0, "tradedate"},
        {"retbor", nullptr, 0, "pretdate"},
        {"change", nullptr, 0, "chadate"},
        {"change", &setting::exchangeNumbering, 1, "tradeno"},
        {"cashin", nullptr, 0, "datadate"},
        {"cashout", nullptr, 0, "datadate"},
        // The supplier's quotations start at the supplier, their date being the day they are typed.
        {"squot", nullptr, 0, "supno"},
    };
    for (const auto& [form, numbering, mode, first] : cases) {
        if (numbering)
            firm.settings.set(*numbering, mode);
        EXPECT_EQ(clerk.open(form).keys("{Alt+A}").cursor(), first) << form << " " << mode;
        clerk.keys("{Alt+U}{Esc}");
        if (numbering)
            firm.settings.set(*numbering, 0);
    }
}

} // namespace
} // namespace qnvex::app
