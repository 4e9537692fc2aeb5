/*
 * Ties key columns to the forms that find their records, and gives three short tables as lists for
 * combos. Boxes elsewhere name these references and so need not repeat the form names.
 */
#include "masterdata/references.h"

#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "schema/tables/currency.h"
#include "schema/tables/dept.h"
#include "schema/tables/dtg.h"
#include "schema/tables/goods.h"
#include "schema/tables/sales.h"
#include "schema/tables/sizegroup.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"

namespace qnvex::refer {

// A constexpr variable is internal to its file by default; the extern declarations in the header
// included above are what let other files link to these.
constexpr Reference customer{ctm::ctmno, "seekctm", "ctmsfmt"};
constexpr Reference supplier{sup::supno, "seeksup", "supssfmt"};
constexpr Reference goodsItem{goods::goodno, "seekgood", "goodsfmt"};
constexpr Reference warehouse{stock::stno, "seekstock"};
constexpr Reference salesperson{sales::salesno, "seeksales"};
constexpr Reference currencyCode{currency::curtype, "seekcur"};
constexpr Reference department{dept::deptno, "seekdept"};
constexpr Reference project{case_::caseno, "seekcase"};
constexpr Reference dataGroup{dtg::dtgno, "seekdtg"};
constexpr Reference sizeGroup{sizegroup::sgroupno, "seeksizegroup"};

// listOf gives a function that still needs a session, and it is called here at once.
Options warehouses(Session& session) {
    return listOf(stock::stno, stock::stname)(session);
}

Options salespeople(Session& session) {
    return listOf(sales::salesno, sales::salesname)(session);
}

Options departments(Session& session) {
    return listOf(dept::deptno, dept::deptname)(session);
}

} // namespace qnvex::refer
