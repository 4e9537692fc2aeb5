/*
 * Builds the header fields that fill one another: customer, salesperson, delivery address and
 * quotation. Leaving the customer box reads the customer's record and copies its defaults into the
 * order; leaving the quotation box can supply the customer. The address box turns a short code
 * into one of the customer's three addresses, read afresh from the customer now in the header.
 */
#include "core/lookup/lookup.h"
#include "core/settings/data_groups.h"
#include "masterdata/partners/records.h"
#include "masterdata/references.h"
#include "platform/values/big5.h"
#include "salesdocs/orders/order_form.h"
#include "salesdocs/refusals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"

namespace qnvex::salesdocs {
namespace {

/// What "#1" to "#3" stand for in the delivery address.
constexpr Column<QString> addresses[] = {ctm::addresss, ctm::addresss2, ctm::addresss3};

} // namespace

Item OrderForm::customerField() {
    const auto query = [this] {
        if (const auto chosen = ask("ctmsfmt"); chosen && !chosen->key.isEmpty())
            set(salc::ctmno, chosen->key);
        // The cursor returns to the customer box even when nothing was chosen, and leaving that
        // box is what brings in the customer's defaults.
        moveTo(salc::ctmno);
    };
    return beside({key(salc::ctmno, "客戶代號", refer::customer).onLeave([this] { takeCustomerDefaults(); }),
                   button(Icon::more, "按此鈕可查詢客戶資料", query).named("ctmsfmt").whileEditing(), keyHint("F5")});
}

Item OrderForm::salespersonFields() {
    // The order's data group follows the salesperson only when the setting says so; otherwise it
    // stays as it was.
    const auto takeGroup = [this] {
        if (settings[setting::groupFollowsSalesperson])
            set(salc::dtgno, getfldname(store, sales::dtgno, sales::salesno, get(salc::salesno)));
    };
    return beside({combo(salc::salesno, "業務代號", refer::salespeople).width(6).skipped().onChange(takeGroup),
                   lookedUp(sales::salesname, "", salc::salesno).width(7).tip("業務名稱"), keyHint("F9")});
}

Item OrderForm::addressField() {
    const auto expand = [this] {
        const QString typed = get(salc::addresss);
        // Only the start of the text is tested, and the whole text is replaced: "#2 rear door"
        // becomes the customer's addresss2. Text that starts with none of the codes is kept.
        for (int i = 0; i < int(std::size(addresses)); ++i)
            if (typed.startsWith("#" + QString::number(i + 1)))
                return set(salc::addresss, customer()[addresses[i]]);
    };
    return field(salc::addresss, "送貨地址").width(34).phrases().skipped().onLeave(expand);
}

Field OrderForm::quotationField() {
    const auto takeCustomer = [this] {
        const auto quotation = store.first(rowsWith({{quot::quotno, get(salc::quotno)}}).select({quot::ctmno}));
        // A customer already entered is never replaced, and an unknown quotation number changes
        // nothing.
        if (quotation && get(salc::ctmno).isEmpty())
            set(salc::ctmno, (*quotation)[quot::ctmno]);
    };
    return key(salc::quotno, "報價單號", {quot::quotno, "seekquot"}).skipped().onLeave(takeCustomer);
}

/// A blank one when the order has none.
Row OrderForm::customer() {
    return store.firstOrBlank(rowsWith({{ctm::ctmno, get(salc::ctmno)}}));
}

/// Each time the box is left: terms and department afresh, salesperson and address only where they are blank. The
/// packing form takes the terms and the address alone.
void OrderForm::takeCustomerDefaults() {
    const Row record = customer();
    if (record[ctm::ctmno].isEmpty())
        return;
    // A customer without a group is open to everyone. The refusal comes before any default is
    // copied, so the order takes nothing from a customer outside the user's groups.
    if (!record[ctm::dtgno].isEmpty() && !session.user.groups.admits(record[ctm::dtgno], GroupTest::wholeItem))
        throw Refusal(refusals::outsideGroup);
    if (profile_.inPacks) {
        takePackedCustomerTerms(record);
    } else {
        set(salc::payment, masterdata::customerTerms(record));
        if (get(salc::salesno).isEmpty())
            set(salc::salesno, record[ctm::salesno]);
        set(salc::deptno, record[ctm::deptno]);
        takeTaxType(record[ctm::taxmark], false);
    }
    QString hint;
    // The tip pairs each code with the start of its address, using the same numbering as the
    // address box: index 0 is shown as #1.
    for (int i = 0; i < int(std::size(addresses)); ++i)
        hint += "#" + QString::number(i + 1) + big5::left(record[addresses[i]], 15);
    control("addresss")->widget()->setToolTip(hint);
    if (get(salc::addresss).isEmpty())
        set(salc::addresss, record[ctm::addresss]);
}

} // namespace qnvex::salesdocs
