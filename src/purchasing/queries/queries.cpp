/*
 * Builds the search, result list, picker and browse window of receiving slips and of purchase
 * returns from one set of functions. A Slips value carries what differs between the two; queryOf,
 * listOf and browseOf turn it into forms, and registerSlipQueries files them for both. Columns are
 * written on `inp` and, where a query needs it, moved to the table at hand by own().
 */
#include "purchasing/queries/queries.h"

#include "core/output/criteria.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "trade/form/slip_browse.h"
#include "trade/kinds/kinds.h"

namespace qnvex::purchasing {
namespace {

/// All in which finding a return differs from finding a receiving slip.
struct Slips {
    QString noun; // begins the captions
    const TableDef& table;
    const TableDef& history;
    const ViewDef& fromKey;
    const char *query, *list, *picker, *browse;
    QString queryCaption, listCaption, pickerCaption, browseCaption, periodCaption;
    std::vector<SortKey> order;
    trade::AmountDecimals decimals; // the kind's, which its save rounds by

    // Gives the column of the same name in this kind's table: for returns, `inp::tradeno` becomes
    // `tradeno` of the returns table. It works only for columns that both tables name alike.
    template <class T>
    Column<T> own(const Column<T>& column) const {
        return in(table.name, column);
    }

    // A left join, so that a slip whose supplier is not on file is still found, with an empty
    // name.
    Query withSupplier(const Query& slips) const {
        return slips.leftJoin(sup::table, sup::supno == own(inp::supno)).alsoSelect({sup::supname});
    }

    // The caller passes the supplier's name, as it is either joined into the rows or looked up,
    // depending on the window. The other captions grow from the noun: "退貨" gives "退貨單號" and
    // "退貨日期".
    std::vector<Field> columns(Field supplierName) const {
        return {field(own(inp::tradeno), noun + "單號"), field(own(inp::tradedate), noun + "日期"),
                field(own(inp::supno), "廠商代號"), std::move(supplierName).width(30)};
    }

    std::vector<Field> listColumns(Field supplierName) const {
        std::vector<Field> all = columns(std::move(supplierName));
        all.insert(all.end(), {guardedAmount(field(inp::tamount, noun + "金額")), field(inp::recpno, "發票號碼")});
        return all;
    }
};

// The values are matched to the members of Slips by position alone. Many neighbours are plain
// texts, so two of them exchanged would still compile and open the wrong form or show the wrong
// caption.
Slips receivingSlips() {
    return {"進貨",
            inp::table,
            filedIn(inp::table, Filed::carriedForward),
            views::inp_sv,
            "inpsfmt",
            "lookinp",
            "seekinp",
            "lookinpbrs",
            "廠商進貨查詢處理",
            "進貨單據瀏覽",
            "廠商進貨單查詢視窗",
            "廠商進貨資料瀏覽",
            "查詢進貨日期範圍 從:",
            {withHistory, inp::tradedate},
            trade::kinds::receiving().decimals};
}

// The sort keys stand the other way round than for receiving slips: the date ranks before the
// history key here, after it there.
Slips purchaseReturns() {
    return {"退貨",
            inpback::table,
            filedIn(inpback::table, Filed::carriedForward),
            views::inpback_sv,
            "ibpsfmt",
            "lookibp",
            "seekibp",
            "lookinpbbrs",
            "廠商退貨查詢處理",
            "退貨單據瀏覽",
            "廠商退貨單查詢視窗",
            "廠商退貨資料瀏覽",
            "查詢進退日期範圍 從:",
            {inpback::tradedate, withHistory},
            trade::kinds::purchaseReturn().decimals};
}

// For the search and the picker, whose rows do not carry the name; the list and the browse window
// get it from withSupplier.
Field lookedUpSupplier() {
    return lookedUp(sup::supname, "廠商名稱", inp::supno);
}

// The address given as history is that of the table definition which the member refers to, not of
// a part of this Slips, so it does not hang on how long the Slips lives. The widening function
// keeps a copy of its own for the same reason.
DocumentQuery queryOf(const Slips& slips) {
    const auto number = slips.own(inp::tradeno);
    return {
        .caption = slips.queryCaption,
        .number = key(number, slips.noun + "單號", {number, slips.picker}),
        .date = field(slips.own(inp::tradedate), slips.periodCaption),
        .partner = key(slips.own(inp::supno), "廠商代號", refer::supplier),
        .partnerTip = "按此鈕可查詢廠商資料",
        .further = {{lookedUpSupplier()}},
        .list = slips.list,
        .widen = [slips](Session&, const Criteria&, const Query& found) { return slips.withSupplier(found); },
        .history = &slips.history,
        .order = slips.order,
    };
}

// The history mark is added here and not in listColumns, because the picker shares those columns
// and goes without the mark.
Picker listOf(const Slips& slips) {
    Picker list{.caption = slips.listCaption, .columns = slips.listColumns(field(sup::supname, "廠商名稱"))};
    list.columns.push_back(historyMark());
    return list;
}

BrowseWindow browseOf(const Slips& slips) {
    const auto all = [slips](Session&, const ViewArguments&) { return slips.withSupplier(from(slips.table)); };
    return trade::slipBrowse(slips.browseCaption, all, slips.columns(field(sup::supname, "廠商名稱").width(22)),
                             slips.noun + "總計", slips.decimals);
}

} // namespace

void registerSlipQueries(FormRegistry& forms) {
    // The two values live only as long as the loop, while the functions filed are called later;
    // each therefore captures its Slips by copy, and a capture by reference would dangle.
    for (const Slips& slips : {receivingSlips(), purchaseReturns()}) {
        forms.add(slips.query, [slips] { return queryOf(slips); });
        forms.add(slips.list, [slips] { return listOf(slips); });
        forms.add(slips.picker, [slips] {
            return Picker{slips.pickerCaption, slips.fromKey, slips.listColumns(lookedUpSupplier())};
        });
        forms.add(slips.browse, [slips] { return browseOf(slips); });
    }
}

} // namespace qnvex::purchasing
