// Projects: the documents that name a project hold it.

#include "trade/holds/families.h"

#include "schema/tables/borrow.h"
#include "schema/tables/case.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/instock.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/po.h"
#include "schema/tables/prepo.h"
#include "schema/tables/quot.h"
#include "schema/tables/retbor.h"
#include "schema/tables/salc.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/smop.h"

namespace qnvex::trade::holds {

/// A project is a master row that documents name, and that the orders and purchase orders charge: a document names
/// one on file, and a project that one names stays.
void addProjects(std::vector<Hold>& holds) {
    // Each row of the list becomes one hold on the same project table and number, so a further
    // kind of document needs only its own row and its table's header. The list is deduced from its
    // elements, so every tuple must have the same types; the captions may differ in length because
    // the tuple keeps them as pointers. No misfit or fits is given, so these holds add no
    // comparison of their own between a project's fields and the document's.
    for (const auto& [holder, names, number, caption] : {
             // The order within a tuple matters: the column that names the project comes before
             // the document's own number, and both are text columns, so swapping them would still
             // compile. Here an order whose caseno is a project's number holds that project,
             // listed by its salcno as 訂單. Captions need not be unique: outback and inpback share
             // 退貨單 and differ by their table.
             std::tuple{&salc::table, salc::caseno, salc::salcno, "訂單"},
             std::tuple{&quot::table, quot::caseno, quot::quotno, "報價單"},
             std::tuple{&outp::table, outp::caseno, outp::tradeno, "銷貨單"},
             std::tuple{&outback::table, outback::caseno, outback::tradeno, "退貨單"},
             std::tuple{&prepo::table, prepo::caseno, prepo::prepono, "請購單"},
             std::tuple{&po::table, po::caseno, po::pono, "採購單"},
             std::tuple{&inp::table, inp::caseno, inp::tradeno, "進貨單"},
             std::tuple{&inpback::table, inpback::caseno, inpback::tradeno, "退貨單"},
             std::tuple{&borrow::table, borrow::caseno, borrow::tradeno, "借貨單"},
             std::tuple{&retbor::table, retbor::caseno, retbor::tradeno, "還貨單"},
             std::tuple{&smop::table, smop::caseno, smop::smopno, "領料單"},
             std::tuple{&instock::table, instock::caseno, instock::itradeno, "入庫單"},
             std::tuple{&sgoods::table, sgoods::caseno, sgoods::tradeno, "盤點單"},
             std::tuple{&cashin::table, cashin::caseno, cashin::cashino, "收款單"},
             std::tuple{&cashout::table, cashout::caseno, cashout::cashino, "付款單"},
         })
        holds.push_back({.held = &case_::table,
                         .heldNumber = case_::caseno,
                         .heldCaption = "專案",
                         .holder = holder,
                         .names = names,
                         .holderNumber = number,
                         .holderCaption = caption,
                         .how = "使用"});
}

} // namespace qnvex::trade::holds
