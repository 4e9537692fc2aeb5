// A customer's commission agreement: up to five sharers, each at a percent of the slips' amount before tax, earned on
// the sales or on what is collected of them. The sales slip copies it at its save, so that a later change leaves the
// saved slips as they were. And the mode in which the customer's goods are priced by quantity tiers, with the tiers.

#include "masterdata/commissions/commissions.h"
#include "core/lookup/lookup.h"
#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/search.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmcomm.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/goods.h"
#include "schema/tables/sales.h"
#include "schema/views.h"

#include <array>

namespace qnvex::masterdata {
namespace {

struct Sharer {
    Column<QString> name, salesno, salesname;
    Column<Decimal> rate;
};

constexpr std::array<Sharer, 5> sharers{{
    {ctmcomm::idname1, ctmcomm::salesno1, ctmcomm::salesname1, ctmcomm::rate1},
    {ctmcomm::idname2, ctmcomm::salesno2, ctmcomm::salesname2, ctmcomm::rate2},
    {ctmcomm::idname3, ctmcomm::salesno3, ctmcomm::salesname3, ctmcomm::rate3},
    {ctmcomm::idname4, ctmcomm::salesno4, ctmcomm::salesname4, ctmcomm::rate4},
    {ctmcomm::idname5, ctmcomm::salesno5, ctmcomm::salesname5, ctmcomm::rate5},
}};

Query agreements(Session& session, const ViewArguments&) {
    return from(ctmcomm::table).where(oneOf(ctmcomm::ctmno, visibleCustomers(session).select({ctm::ctmno})));
}

/// A salesperson chosen for a share names it, unless it has a name already.
Handler nameSharer(const Sharer& sharer) {
    return [sharer](Entry& at) {
        const QString name = getfldname(at.session.store, sales::salesname, sales::salesno, at.row[sharer.salesno]);
        at.row.set(sharer.salesname, name);
        if (at.row[sharer.name].isEmpty())
            at.row.set(sharer.name, name);
    };
}

/// The sharers' rates together, which the box below them shows as they are typed.
void addUpRates(Entry& at) {
    Decimal total;
    for (const Sharer& sharer : sharers)
        total += at.row[sharer.rate];
    at.row.set(ctmcomm::totrate, total);
}

/// Each rate belongs to a named sharer, and together they are at most the whole of the amount.
void settleRates(Entry& at) {
    for (const Sharer& sharer : sharers) {
        const Decimal rate = at.row[sharer.rate];
        if (rate < 0)
            throw Refusal("佣金率不可為負數");
        if (rate != 0 && at.row[sharer.name].isEmpty())
            throw blankBox({.column = sharer.name.name.toString(), .naming = "已設定佣金率,%1不可空白"}, "分攤人員");
    }
    addUpRates(at);
    if (at.row[ctmcomm::totrate] > 100)
        throw Refusal("佣金率合計不可超過100%");
    if (at.row[ctmcomm::rmode] == 0)
        at.row.set(ctmcomm::rmode, 1);
}

RecordEditor sharingRates() {
    using namespace ctmcomm;
    std::vector<Items> shares;
    for (const Sharer& sharer : sharers)
        shares.push_back({field(sharer.name, QString("分攤人員%1").arg(shares.size() + 1)).width(20),
                          key(sharer.salesno, "業務代號", refer::salesperson).onChange(nameSharer(sharer)),
                          field(sharer.salesname, "業務名稱").readOnly(),
                          field(sharer.rate, "佣金率%").decimals(2).onLeave(addUpRates)});
    return {
        .caption = "佣金分攤比例設定",
        .source = agreements,
        .key = ctmno,
        .searchForm = "seekctmcomm",
        .body = stack({
            rows({
                {ofVisibleCustomer(mainKey(ctmno, "客戶代號", refer::customer.picker)),
                 lookedUp(ctm::ctmname, "客戶名稱", ctmno).wide()},
                {field(datadate, "建檔日期").todayIfEmpty(),
                 options(rmode, "計佣方式", {"依銷貨(銷貨日計佣,銷退扣回)", "依收款(收款日計佣,沖抵銷退扣回)"})},
            }),
            rows(shares),
            rows({
                {field(totrate, "合計佣金率%").decimals(2).readOnly(), key(caseno, "專案代號", refer::project)},
                {field(rem, "備    註").lines(2).wide()},
                {label("*佣金率為銷貨金額(未稅)之百分比;銷貨單存檔時帶入本設定,日後修改不影響已存檔之單據")},
            }),
        }),
        .onNew = [](Entry& at) { at.row.set(datadate, at.session.today()).set(rmode, 1); },
        .beforeSave = settleRates,
    };
}

Picker agreementPicker() {
    return {"佣金分攤比例選擇視窗",
            views::ctmcomm_sv,
            {field(ctmcomm::ctmno, "客戶代號"), lookedUp(ctm::ctmname, "客戶名稱", ctmcomm::ctmno),
             field(ctmcomm::totrate, "合計佣金率%")}};
}

/// The tier price that the slip's commission button gives a line at this tier.
Value tierPrice(Entry& at) {
    return (at.row[cgitem::saleprice2] * at.row[cgitem::corate] * 0.01_d).rounded(at.form.decimals.price);
}

RecordEditor goodsCommissions() {
    using namespace ctmgood;
    return {
        .caption = "客戶貨品佣金設定",
        .source = views::ctmgood_v,
        .key = ctmno,
        .searchForm = refer::customer.picker,
        .body = stack({
            rows({
                {ofVisibleCustomer(mainKey(ctmno, "客戶代號", refer::customer.picker)),
                 lookedUp(ctm::ctmname, "客戶名稱", ctmno).wide()},
                {options(setmode, "佣金模式", {"單一批量", "平均", "累進"}), field(chkqty, "最低訂購量")},
                {field(indate, "建檔日期").todayIfEmpty()},
            }),
            lines(
                views::cgitem_v,
                {.columns = {key(cgitem::goodno, "貨品代號", refer::goodsItem).width(16),
                             lookedUp(goods::goodname, "貨品名稱", cgitem::goodno).width(24),
                             field(cgitem::maxqty, "批量(起)").quantity(),
                             field(cgitem::saleprice2, "標準單價").price(), field(cgitem::corate, "折數%"),
                             computed(cgitem::saleprice, "批量單價", tierPrice).price(), field(cgitem::remark, "說明")},
                 .required = cgitem::goodno}),
            label("*平均:訂購總量達最低訂購量時,全部以該總量所到批量之單價計價;累進:各段數量依其批量單價計價"),
        }),
        .onNew = [](Entry& at) { at.row.set(indate, at.session.today()).set(setmode, 1); },
    };
}

} // namespace

void registerCommissions(FormRegistry& forms) {
    forms.add("ctmcomm", sharingRates);
    forms.add("seekctmcomm", agreementPicker);
    forms.add("ctmgood2", goodsCommissions);
}

} // namespace qnvex::masterdata
