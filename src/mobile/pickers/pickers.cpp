/*
 * Builds the windows in which several codes are ticked, and the boxes and tests that work with the
 * resulting lists. One static table describes the windows: registerPickers turns its entries into
 * forms, and codeList consults the same entry before it opens one. The ticked codes end up as
 * comma-separated text in a column, which passes tests against a single code in memory and passing
 * turns into a query condition.
 */
#include "mobile/pickers/pickers.h"

#include "framework/kinds/multi_picker.h"
#include "masterdata/shared/search.h"
#include "mobile/forms.h"
#include "mobile/window/companion_window.h"
#include "platform/values/text.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dept.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/sales.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"

namespace qnvex::mobile {
namespace {

/// The values of a goods column, each once, without the blank.
Source distinct(const ColumnDef& column) {
    // The column is copied into the closure, because the Source is kept in the static table below
    // and runs long after this call.
    return [column](Session&, const ViewArguments&) {
        return from(goods::table).select({column}).where(column != QString()).groupBy({column});
    };
}

Source ordered(const TableDef& table, std::vector<SortKey> order) {
    // The table is held by reference and must outlive the Source; the sort order is copied.
    return [&table, order](Session&, const ViewArguments&) { return from(table).orderBy(order); };
}

// One window: its registered name, its caption, the query for its rows and the columns it shows.
struct Member {
    const char* name;
    const char* caption;
    Source candidates;
    std::vector<Field> columns;
};

const std::vector<Member>& members() {
    // Built on the first call and not changed afterwards, so references to its elements stay valid
    // for the rest of the program.
    static const std::vector<Member> all{
        {"mgkindform",
         "貨品類別選擇視窗",
         ordered(kind::table, {kind::sortno, kind::line_no}),
         {field(kind::kindno, "類別名稱").wide()}},
        {"msupform",
         "廠商選擇視窗",
         ordered(sup::table, {sup::supno}),
         {field(sup::supno, "廠商代號"), field(sup::supname, "廠商名稱").wide()}},
        {"mstocksform", "存放位置選擇視窗", distinct(goods::stocks), {field(goods::stocks, "存放位置").wide()}},
        {"mgoodform",
         "貨品選擇視窗",
         ordered(goods::table, {goods::goodno}),
         {field(goods::goodno, "貨品代號"), field(goods::goodname, "貨品名稱").wide()}},
        {"mmodelform", "貨品廠牌選擇視窗", distinct(goods::model), {field(goods::model, "廠牌").wide()}},
        {"msize1form", "貨品型別選擇視窗", distinct(goods::size1), {field(goods::size1, "型別").wide()}},
        // Customers as the user's data groups let them be seen.
        {"mctmform",
         "客戶選擇視窗",
         [](Session& session, const ViewArguments& arguments) {
             return masterdata::visibleCustomers(session, arguments).orderBy({ctm::ctmno});
         },
         {field(ctm::ctmno, "客戶代號"), field(ctm::ctmname, "客戶名稱").wide()}},
        {"msalesform",
         "業務選擇視窗",
         ordered(sales::table, {sales::salesno}),
         {field(sales::salesno, "業務代號"), field(sales::salesname, "業務名稱").wide()}},
        {"mstockform",
         "庫別選擇視窗",
         ordered(stock::table, {stock::stno}),
         {field(stock::stno, "庫別代號"), field(stock::stname, "庫別名稱").wide()}},
        {"mdeptform",
         "部門選擇視窗",
         ordered(dept::table, {dept::deptno}),
         {field(dept::deptno, "部門代號"), field(dept::deptname, "部門名稱").wide()}},
    };
    return all;
}

// The name must be one from members(), since the found position is dereferenced directly. A window
// used by codeList therefore needs its entry there first.
const Member& member(const QString& name) {
    return *std::ranges::find(members(), name, [](const Member& m) { return QString(m.name); });
}

} // namespace

bool passes(const QString& code, const QString& list) {
    if (list.trimmed().isEmpty())
        return true;
    const QString trimmed = code.trimmed();
    // With the list "A01,B7" the code "B7 " passes after trimming, while "B" does not, as it is no
    // whole item. A blank code is turned down before the items are looked at.
    return !trimmed.isEmpty() && commaSeparated(list).contains(trimmed);
}

Condition passing(const Term& code, const QString& list) {
    // An empty list yields a default Condition, which a caller can join to its others with && like
    // a filled one.
    return list.trimmed().isEmpty() ? Condition() : oneOf(code, commaSeparated(list));
}

Item codeList(const ColumnDef& column, const QString& caption, const QString& picker) {
    const auto choose = [column, picker](Entry& at) {
        // Runs the window's own query under the current session, so a button with nothing to offer
        // does nothing.
        if (!at.session.store.any(member(picker).candidates.query(at.session)))
            return;
        // The test for a leading comma gives 1 or 0, which serves as the start position: ",A01,B7"
        // becomes "A01,B7", and "A01" stays whole. A cancel or a lone "," leaves an empty text,
        // and then the column keeps its list.
        const auto chosen = at.form.ask(picker);
        // The pickers hand back ",A01,B7"; a list here reads "A01,B7".
        if (const QString list = chosen ? chosen->key.mid(chosen->key.startsWith(u',')) : QString(); !list.isEmpty())
            at.form.set(column, list);
    };
    return beside({field(column, caption).width(14).wide(), button("多選", choose).named(picker + "btn")});
}

void registerPickers(FormRegistry& forms) {
    // Capturing m by reference is sound because members() returns a static vector. The screen size
    // is read when the form is made, giving 8 or 14 as the last value.
    for (const Member& m : members())
        forms.add(m.name, [&m](Session& session) {
            return MultiPicker{m.caption, m.candidates, m.columns, {}, isSmallScreen(session.settings) ? 8 : 14};
        });
}

} // namespace qnvex::mobile
