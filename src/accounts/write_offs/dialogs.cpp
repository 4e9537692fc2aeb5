// The small dialogs of the write-off: the details of the remittance and of the two other payments, and the bank query
// of the cheque page.

#include "accounts/refusals.h"
#include "accounts/write_offs/write_off_form.h"
#include "framework/kinds/picker.h"
#include "framework/kinds/query_dialog.h"
#include "schema/tables/cashin.h"
#include "schema/tables/tbank.h"

namespace qnvex::accounts {
namespace {

// The fields are columns of `cashin`, the same table from which the write-off form takes its
// payment figures.
SubWindow remittance() {
    return {"匯款明細", rows({{field(cashin::ttno, "匯款單號").width(25)},
                              {field(cashin::ttdate, "匯款日期")},
                              {field(cashin::ttrem, "匯款說明").width(60)}})};
}

// Returns a function that builds the window later. It captures by copy because the caption is a
// temporary made for the call in registerWriteOffDialogs; a captured reference would dangle once
// that call ends.
auto otherPayment(const QString& caption, const ColumnDef& remark) {
    return [=] { return SubWindow{caption, rows({{field(remark, "說明").width(60)}})}; };
}

QueryDialog bankQuery() {
    const auto find = [](Session& session, const Criteria& criteria) {
        // A bank has to match both the number and the name typed; the matches come in order of
        // number.
        return session.store.fetch(from(tbank::table)
                                       .where(criteria.contains(tbank::bankno) && criteria.contains(tbank::bankname))
                                       .orderBy({tbank::bankno}));
    };
    return {
        .caption = "銀行資料查詢",
        .criteria = rows({{field(tbank::bankno, "銀行代號")}, {field(tbank::bankname, "銀行名稱").width(30)}}),
        .find = find,
        .key = tbank::bankno,
        .list = "looktbank",
        .whenEmpty = refusals::noSuchRecordFound,
    };
}

// The columns in which bankQuery's matches are chosen from.
Picker bankList() {
    return {.caption = "銀行資料",
            .columns = {field(tbank::bankno, "銀行代號").width(10), field(tbank::bankname, "銀行名稱").wide(),
                        field(tbank::tel, "電話").width(14)}};
}

} // namespace

// "looktbank" is also the list that bankQuery names, so the two have to change together.
// otherPayment is called here, once per remark column, while the others are passed uncalled.
void registerWriteOffDialogs(FormRegistry& forms) {
    forms.add("getttrem", remittance);
    forms.add("geto1rem", otherPayment("其它1明細", cashin::oth1rem));
    forms.add("geto2rem", otherPayment("其它2明細", cashin::oth2rem));
    forms.add("tbanksfmt", bankQuery);
    forms.add("looktbank", bankList);
}

} // namespace qnvex::accounts
