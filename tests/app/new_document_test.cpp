// Where a new document puts the cursor, on every document form: one rule, which the forms keep unless they say
// otherwise.

#include "app/forms.h"
#include "core/settings/numbering_purchasing.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/numbering_stock.h"
#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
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

// Where the header goes on after the lines, Enter after the last line goes: to what the document names next.
TEST(NewDocument, EnterAfterTheLastLineGoesToTheBoxThatFollowsTheLines) {
    TestFirm firm;
    firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "永和水電"}});
    firm.add(sup::table, {{sup::supno, "S1"}, {sup::supname, "大同五金行"}});
    firm.add(stock::table, {{stock::stno, "W1"}});
    firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "不鏽鋼螺絲"}, {goods::cost, 100}});
    firm.add(case_::table, {{case_::caseno, "K1"}});
    Clerk clerk{firm, registerForms};
    const struct {
        const char* form;
        const char* header; // keys from a new document to its first line
        const char* following;
        const char* typed;
        const TableDef* table;
        Column<QString> stored;
    } cases[] = {
        // An order is where a project's sales or purchases start.
        {"salc", "{Alt+A}{Home}C1{Enter}{F6}", "caseno", "K1", &salc::table, salc::caseno},
        {"po", "{Alt+A}{Home}S1{Enter}{F6}", "caseno", "K1", &po::table, po::caseno},
        // The bill of lading comes with the goods.
        {"input", "{Alt+A}{Enter}S1{Enter}{Enter}W1{Enter}", "sgateno", "BL7", &inp::table, inp::sgateno},
    };
    for (const auto& [form, header, following, typed, table, stored] : cases) {
        SCOPED_TRACE(form);
        clerk.open(form).keys(header).keys("G1{Enter}").fill("tradeqty", "2");
        for (int stroke = 0; stroke < 12 && clerk.cursor().contains('@'); ++stroke)
            clerk.keys("{Enter}");
        EXPECT_EQ(clerk.cursor(), following);
        clerk.keys(QString(typed) + "{Enter}");
        clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
        EXPECT_EQ(firm.store.value(stored, from(*table)), typed);
    }
}

} // namespace
} // namespace qnvex::app
