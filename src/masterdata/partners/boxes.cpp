#include "masterdata/partners/boxes.h"

#include "core/output/criteria.h"
#include "core/session/refusal.h"
#include "masterdata/partners/records.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/search.h"
#include "schema/catalogue.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmkind.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sup.h"
#include "schema/tables/supkind.h"

namespace qnvex::masterdata {
namespace {

/// The customers' codes that the sales slips and returns name, live or carried forward, each of the table that holds
/// it.
const std::vector<ColumnDef>& namedBySlipsAndReturns() {
    static const std::vector<ColumnDef> named = [] {
        std::vector<ColumnDef> codes;
        for (const Filed filed : {Filed::live, Filed::carriedForward})
            for (ColumnDef code : {outp::ctmno, outback::ctmno}) {
                code.table = filedIn(tableOf(code), filed).name;
                codes.push_back(code);
            }
        return codes;
    }();
    return named;
}

/// The least or the greatest code of the customers on file and of those that the slips and returns name, as the till's
/// walk-in customer, whom the file does not keep: in the order in which the store compares codes, so that a range from
/// the one to the other takes them all. Each is found through an index that leads with the code.
Value everyCustomerNamed(Session& session, bool isEnd) {
    std::optional<QString> found;
    const bool inBig5 = session.store.ordersTextsInBig5();
    const auto before = [inBig5](const QString& one, const QString& other) {
        return inBig5 ? Value(one) < Value(other) : one < other;
    };
    std::vector<ColumnDef> codes{ctm::ctmno};
    codes.insert(codes.end(), namedBySlipsAndReturns().begin(), namedBySlipsAndReturns().end());
    for (const ColumnDef& code : codes) {
        const auto row = session.store.first(
            from(tableOf(code)).select({code}).where(Term(code) != QString()).orderBy({{code, isEnd}}));
        const QString named = row ? row->at(0).toText() : QString();
        if (!named.isEmpty() && (!found || (isEnd ? before(*found, named) : before(named, *found))))
            found = named;
    }
    return found.value_or(QString());
}

/// Whether a sales slip or return names the code in the box, which a range may then hold though it is not on file.
Handler namedBySlips(const ColumnDef& box) {
    return [box](Entry& at) {
        const QString code = at.row.value(box.name).toText();
        return std::ranges::any_of(namedBySlipsAndReturns(), [&](const ColumnDef& named) {
            return at.session.store.any(from(tableOf(named)).where(Term(named) == code));
        });
    };
}

} // namespace

Item paymentTerms() {
    return beside(
        {options(ctm::paytype, "付款方式", {"貨到", "月結"}), field(ctm::payday).between(0, 999), label("天")});
}

Field taxKind() {
    return options(ctm::taxmark, "加  值  稅", {"三聯", "二聯", "零稅"});
}

Field businessNumber(const Column<QString>& column, const QString& caption) {
    return field(column, caption).onLeave([column](Entry& at) {
        checkBusinessNumber(at.session.settings, at.row[column]);
    });
}

Item invoiceTitle() {
    return beside({field(ctm::ctmnamer, "發票抬頭").phrases().wide(), label("空白表以客戶名稱為主")});
}

Field customerCategory(const QString& caption) {
    return combo(ctm::ctmkname, caption,
                 listOf(from(ctmkind::table).select({ctmkind::ctmkname}).orderBy({ctmkind::line_no})));
}

Field supplierCategory(const QString& caption) {
    return combo(sup::supkname, caption, listOf(from(supkind::table).select({supkind::supkname})));
}

Range customerRange() {
    return customerRange(ctm::ctmno);
}

Range customerRange(const ColumnDef& column) {
    Range customers =
        range(key(column, "客戶代號 從", refer::customer).tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"));
    for (auto [box, isEnd] : {std::pair{&customers.from, false}, {&customers.to, true}}) {
        box->firstValue = [isEnd](Session& session) { return everyCustomerNamed(session, isEnd); };
        box->unknownTest = namedBySlips(box->column);
    }
    return customers;
}

Range supplierRange() {
    return range(sup::supno, "廠商代號 從", refer::supplier);
}

Field ofVisibleCustomer(Field box) {
    const Column<QString> code{box.column};
    return std::move(box).onLeave([code](Entry& at) {
        const QString typed = at.row[code];
        if (!typed.isEmpty() && !at.session.store.any(visibleCustomers(at.session).where(ctm::ctmno == typed)))
            throw Refusal(refusals::notOnFile, BoxKind::stop);
    });
}

} // namespace qnvex::masterdata
