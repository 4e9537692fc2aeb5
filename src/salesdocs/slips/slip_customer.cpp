/*
 * Handles the customer side of the sales slip: the fields for customer, address, contact and
 * salesperson, and the defaults a customer brings. Leaving the customer number runs
 * takeCustomerDefaults, which reads the customer's record and spreads it over the header through
 * takeTerms and takeAddressAndMonth; the simple layouts call the latter directly. The record is
 * not cached: customer() fetches it by the number now in the header, so the pick lists follow a
 * changed number at once.
 */
#include "core/calendar/accounts_month.h"
#include "core/lookup/lookup.h"
#include "core/settings/data_groups.h"
#include "core/settings/operation.h"
#include "masterdata/partners/records.h"
#include "masterdata/references.h"
#include "platform/values/big5.h"
#include "salesdocs/refusals.h"
#include "salesdocs/slips/slip_form.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmaddri.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "trade/kinds/stamp.h"

namespace qnvex::salesdocs {
namespace {

/// What "#1" to "#3" stand for in the delivery address.
constexpr Column<QString> addresses[] = {ctm::addresss, ctm::addresss2, ctm::addresss3};

// Counts from 0 in the array but from 1 for the clerk: index 0 is "#1".
QString shortcutOf(int address) {
    return "#" + QString::number(address + 1);
}

// Up to three addresses from the customer's own record come first, under the customer's name, then
// the further ones in line order. Blank addresses are removed at the end, so a customer with one
// own address and two further ones gives three rows.
WorkTable addressesOf(Store& store, const Row& customer) {
    WorkTable rows({outp::addresss, ctmaddri::rctmname, ctmaddri::attention, ctmaddri::tel1});
    for (const auto& address : addresses)
        rows.append(customer).set(outp::addresss, customer[address]).set(ctmaddri::rctmname, customer[ctm::ctmname]);
    rows.append(store.fetch(rowsWith({{ctmaddri::ctmno, customer[ctm::ctmno]}}).orderBy({ctmaddri::line_no})));
    rows.removeIf([](const Row& row) { return row[outp::addresss].isEmpty(); });
    return rows;
}

WorkTable contactsOf(const Row& customer) {
    WorkTable rows({outp::attention, ctm::tel1});
    rows.append(customer);
    // The first contact sits in columns without a number; the others are read by names built here,
    // "attention2" with "atel2" up to "attention10" with "atel10". A telephone without a contact
    // name is dropped below.
    for (int number = 2; number <= 10; ++number)
        rows.append()
            .set(outp::attention, customer.value(QString("attention%1").arg(number)))
            .set(ctm::tel1, customer.value(QString("atel%1").arg(number)));
    rows.removeIf([](const Row& row) { return row[outp::attention].isEmpty(); });
    return rows;
}

} // namespace

Item SlipForm::customerField() {
    const auto query = [this] {
        if (const auto chosen = ask("ctmsfmt"); chosen && !chosen->key.isEmpty())
            set(outp::ctmno, chosen->key);
        moveTo(outp::ctmno);
    };
    // The defaults fill only an empty address, so after a change from one customer to another the
    // old address is still there. It is then compared with the former customer's main address and
    // replaced if equal.
    const auto takeCustomer = [this](Entry& at) {
        takeCustomerDefaults();
        // An address that was typed stays, but nothing is to be sent to the former customer's door.
        if (at.changed && get(outp::addresss) == getfldname(store, ctm::addresss, ctm::ctmno, at.before.toText()))
            set(outp::addresss, customer()[ctm::addresss]);
    };
    return beside({key(outp::ctmno, "客戶代號", refer::customer).onLeave(takeCustomer),
                   button(Icon::more, "按此鈕可查詢客戶資料", query).named("ctmsfmt").whileEditing(), keyHint("F5")});
}

Item SlipForm::addressField() {
    // Only the start of the text is compared, and the whole field is replaced: "#2 back door"
    // becomes the second address, without the words after it.
    const auto expand = [this] {
        for (int i = 0; i < int(std::size(addresses)); ++i)
            if (get(outp::addresss).startsWith(shortcutOf(i)))
                return set(outp::addresss, customer()[addresses[i]]);
    };
    const auto pick = [this] {
        const auto chosen = ask("getoctmaddr", {.rows = addressesOf(store, customer())});
        if (isEditing() && chosen && !chosen->key.isEmpty())
            set(outp::addresss, chosen->key);
    };
    return beside({field(outp::addresss, "送貨地址").width(34).phrases().skipped().onLeave(expand),
                   button(Icon::more, "選擇送貨地址", pick).named("getoctmaddr")});
}

Field SlipForm::contactField() {
    return field(outp::attention)
        .named("contact")
        .width(12)
        .skipped()
        .tip("按滑鼠右鍵可查其他聯絡人")
        .onRightClick([this] {
            const auto chosen = ask("Gattention", {.rows = contactsOf(customer())});
            if (isEditing() && chosen && !chosen->key.isEmpty())
                set(outp::attention, chosen->key);
        });
}

Item SlipForm::salespersonFields() {
    const auto takeGroup = [this] {
        if (settings[setting::groupFollowsSalesperson])
            set(outp::dtgno, getfldname(store, sales::dtgno, sales::salesno, get(outp::salesno)));
    };
    return beside({combo(outp::salesno, "業務人員", refer::salespeople).width(6).skipped().onChange(takeGroup),
                   lookedUp(sales::salesname, "", outp::salesno).width(7).tip("業務名稱")});
}

/// A blank one when the slip has none.
Row SlipForm::customer() {
    return store.firstOrBlank(rowsWith({{ctm::ctmno, get(outp::ctmno)}}));
}

void SlipForm::takeCustomerDefaults() {
    const Row record = customer();
    const QString code = record[ctm::ctmno];
    if (code.isEmpty())
        return;
    // Checked before anything is written, so a refused customer leaves the header's other fields
    // as they were. A customer without a group is open to everyone.
    if (!record[ctm::dtgno].isEmpty() && !session.user.groups.admits(record[ctm::dtgno], GroupTest::wholeItem))
        throw Refusal(refusals::outsideGroup);

    takeTerms(record);
    takeAddressAndMonth(record);
    // These two replace what the slip had, whereas address, accounts month and remark are filled
    // only where empty.
    header().copyFrom(record, {ctm::salesno, ctm::deptno});
    // 0 copies nothing, 1 puts the customer's note in remark and any other number puts it in rem.
    if (const int where = switches["paddremark"].to<int>(); where != 0) {
        const Column<QString>& remark = where == 1 ? outp::remark : outp::rem;
        if (get(remark).isEmpty())
            set(remark, record[ctm::rem]);
    }
    takeTaxType(record[ctm::taxmark], true);

    // Advances are looked up by customer and currency together, so the slip's currency decides
    // which one is found.
    const Query advance = rowsWith({{cprepay::ctmno, code}, {cprepay::curtype, get(outp::curtype)}});
    if (settings[setting::salesShowsAdvanceReceipt] && store.any(advance))
        set(outp::fprepay, store.value(cprepay::prepay, advance));
    if (const QString note = isOn("pshowcgrem") ? getfldname(store, ctmgood::rem, ctmgood::ctmno, code) : QString();
        !note.trimmed().isEmpty())
        ask("remark", {.key = note, .options = {{"readOnly", true}}});
}

void SlipForm::takeTerms(const Row& customer) {
    set(outp::payment, masterdata::customerTerms(customer));
    // Both dates count from the slip's date as it stands now; a later change of that date needs
    // them worked out again.
    const trade::DueDates due = trade::dueDatesOf(session, customer, get(outp::tradedate));
    set(outp::paymdate, due.payment);
    set(outp::pcashdate, due.cashing);
}

void SlipForm::takeAddressAndMonth(const Row& customer) {
    if (customer[ctm::ctmno].isEmpty())
        return;
    QString hint;
    // The tooltip lists the shortcuts with the start of each address, and shows a bare "#3" where
    // the third is blank.
    for (int i = 0; i < int(std::size(addresses)); ++i)
        hint += shortcutOf(i) + big5::left(customer[addresses[i]], 15);
    control("addresss")->widget()->setToolTip(hint);
    if (get(outp::addresss).isEmpty())
        set(outp::addresss, customer[ctm::addresss]);
    // Worked out from the customer's debtday and the slip's date, but only for an empty field, so
    // a month that was typed stays.
    if (get(outp::monthsec).isEmpty())
        set(outp::monthsec, getdebtm(session, customer[ctm::debtday], get(outp::tradedate)));
}

} // namespace qnvex::salesdocs
