#include "masterdata/partners/boxes.h"

#include "core/session/refusal.h"
#include "masterdata/partners/records.h"
#include "masterdata/partners/search.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmkind.h"
#include "schema/tables/sup.h"
#include "schema/tables/supkind.h"

namespace qnvex::masterdata {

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
    return range(key(column, "客戶代號 從", refer::customer).tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"));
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
