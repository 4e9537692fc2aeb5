/*
 * Lays out and runs the entry form of advances, the money received from customers or paid to
 * suppliers ahead of time, as one class that a profile turns to either side. The boxes' callbacks
 * fill in what follows from an entry: the number from the date, the total from cash and cheque, a
 * cheque's particulars from its number. beforeEdit keeps the record as it stood in opened_, onNew
 * clears that, and storeRecord hands it to trade::save beside the header. A form opened with a
 * partner among its options starts a new advance at once.
 */
#include "accounts/advances/advance_form.h"

#include "accounts/advances/advances.h"
#include "accounts/refusals.h"
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "masterdata/references.h"
#include "schema/tables/account.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/po.h"
#include "schema/tables/prein.h"
#include "schema/tables/preout.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/sup.h"
#include "trade/document/document.h"
#include "trade/saving/save.h"
#include "trade/settlement/advance.h"

namespace qnvex::accounts {
namespace {

const Reference company{company::titleno, "seekcompany"};

// Made at the first call and kept until the program ends, so the reference stays good for every
// form built on it.
const AdvanceProfile& customerAdvance() {
    static const AdvanceProfile profile{
        .ledger = trade::receivables(),
        .editor = {"預收款管理系統", preout::table, preout::cashino, "preoutsfmt", "lookpreoutbrs", "ppreout"},
        .picker = "seekpreout",
        .numberCaption = "收款單號",
        .cashCaption = "預收現金",
        .chequeCaption = "預收期票",
        .totalCaption = "合計預收",
        .partner = {ctm::ctmno, refer::customer.picker, "ctmsfmt"},
        .contact = ctm::attention,
        .nameCaption = "客戶名稱",
        .contactCaption = "聯絡人",
        .order = {salc::salcno, "seeksalc", "salcsfmt"},
        .orderCaption = "訂單單號",
        .ofCustomers = true,
    };
    return profile;
}

// Unlike the customers' profile, this one gives its partner and order no query dialog, and
// ofCustomers leaves out the salesperson, the department and the order's buttons.
const AdvanceProfile& supplierAdvance() {
    static const AdvanceProfile profile{
        .ledger = trade::payables(),
        .editor = {"預付款管理系統", prein::table, prein::cashino, "preinsfmt", "lookpreinbrs", "pprein"},
        .picker = "seekprein",
        .numberCaption = "付款單號",
        .cashCaption = "預付現金",
        .chequeCaption = "預付期票",
        .totalCaption = "合計預付",
        .partner = {sup::supno, refer::supplier.picker},
        .contact = sup::attention,
        .nameCaption = "廠商名稱",
        .contactCaption = "聯  絡  人",
        .order = {po::pono, "seekpo"},
        .orderCaption = "採購單號",
        .ofCustomers = false,
    };
    return profile;
}

} // namespace

// kind_ and numbering_ are made from ledger_, so ledger_ must be declared before them in the
// class. The layout comes last, since body() reads the profile, the ledger and the settings.
AdvanceForm::AdvanceForm(FormContext context, const AdvanceProfile& profile)
    : RecordForm(std::move(context), profile.editor), profile_(profile), ledger_(profile.ledger),
      kind_(trade::advanceKind(ledger_)), numbering_(session, ledger_.advanceNumbering) {
    decimals.amount = trade::amountDecimals(session, ledger_.decimals, header());
    arrange(body());
}

// Both sides are laid out from the columns of preout: those that the two tables share go through
// own(), which a new shared box must do too. A column of preout without it belongs to a part that
// only the customers' form has.
Item AdvanceForm::body() {
    const bool hasCurrency = settings[setting::documentsHaveCurrency];
    const auto amount = [this](const Column<Decimal>& column, const QString& caption) {
        return field(own(column), caption).amount().width(14);
    };
    Items titles{key(own(preout::titleno), "公司代號", company).skipped()};
    if (profile_.ofCustomers) {
        titles.push_back(combo(preout::deptno, "部門代號", refer::departments).skipped());
        titles.push_back(combo(preout::salesno, "業務人員", refer::salespeople).skipped());
    }
    return rows({
        {mainKey(own(preout::cashino), profile_.numberCaption, profile_.picker).enabledIf(false),
         beside({field(own(preout::datadate), ledger_.advanceDateCaption).onLeave([this](Entry& at) {
                     return previewNumber(at);
                 }),
                 calendar(own(preout::datadate))})},
        partnerRow(),
        {combo(own(preout::curtype), "幣　　別", listOf(currency::curtype, currency::exrate)).width(4).onLeave([this] {
             takeCurrency();
         }),
         field(own(preout::exrate), "匯率NT$").width(10).shownIf(hasCurrency), gap()},
        {amount(preout::cashpay, profile_.cashCaption).onLeave([this] { total(); }),
         amount(preout::chkpay, profile_.chequeCaption).onLeave([this] { total(); }),
         amount(preout::preamt, profile_.totalCaption).readOnly()},
        orderRow(),
        titles,
        {framed("票據資料", chequeFields())},
        {field(own(preout::rem), "備　　註").width(60).lines(3).phrases().skipped()},
    });
}

Items AdvanceForm::partnerRow() {
    const Column<QString> code = own(ledger_.partner);
    Field typed = key(code, ledger_.partnerCaption, profile_.partner).onChange([this] { takePartner(); });
    Item partner = typed;
    // Only a partner with a query dialog gets the button beside its box; otherwise the box stands
    // alone.
    if (profile_.partner.queryDialog)
        partner = beside({typed, button(Icon::more, "查詢客戶資料", [this] { findPartner(); })
                                     .named(profile_.partner.queryDialog)
                                     .whileEditing()});
    return {partner, lookedUp(ledger_.partnerName, profile_.nameCaption, code).width(24),
            lookedUp(profile_.contact, profile_.contactCaption, code).width(12)};
}

Items AdvanceForm::orderRow() {
    const Column<QString> number = own(ledger_.order);
    if (!profile_.ofCustomers)
        return {key(number, profile_.orderCaption, profile_.order)};
    return {
        beside({key(number, profile_.orderCaption, profile_.order),
                button(Icon::more, "按此鈕可查詢訂單資料", [this] { findOrder(); })
                    .named(profile_.order.queryDialog)
                    .whileEditing(),
                button("帶訂單", [this] { bringOrderLines(); })
                    .named("orderlines")
                    .hotKey('Q')
                    .tip("按此鈕可帶訂單資料")
                    .whileEditing()}),
        lookedUp(salc::ctmpo, "客戶訂單", number).width(20),
        field(preout::otradeno, "銷貨單號").readOnly().shownIf(settings[setting::salesShowsAdvanceReceipt]),
    };
}

Item AdvanceForm::chequeFields() {
    const Field number =
        field(own(preout::checkno), "支票號碼").onChange([this](Entry& at) { return checkCheque(at); });
    // Entering the box offers the sum of the cheque, but only while the face amount is zero. With
    // a cheque sum of 2,000 an empty face becomes 2,000; if the sum is then changed to 2,500, the
    // face stays at 2,000.
    const Field face = field(own(preout::amount), "票面金額").amount().width(14).onEnter([this] {
        if (get(preout::amount).isZero())
            set(own(preout::amount), get(preout::chkpay));
    });
    const Item due = beside({field(own(preout::cashdate), "兌現日期").todayIfEmpty(), calendar(own(preout::cashdate))});
    const Field account = combo(own(preout::accno), profile_.ofCustomers ? "託收銀行" : "付款銀行",
                                listOf(account::accno, account::accname))
                              .width(10);
    const Item bank = beside({account, lookedUp(account::accname, "/", own(preout::accno)).width(20)});
    if (profile_.ofCustomers)
        return rows({{number, face, due, check(preout::outplace, "外地")},
                     {field(preout::paybank, "付款銀行").width(20), bank}});
    // The payee is the supplier, whose name the box takes each time it is entered; the clerk may type over it.
    const Field payee = field(prein::chksname, "支票抬頭").width(40).onEnter([this] {
        // A supplier that is empty or not on file leaves the payee as it is, where a lookup that
        // finds nothing could not give a name.
        const QString supplier = get(prein::supno);
        if (!supplier.isEmpty() && store.any(from(sup::table).where(sup::supno == supplier)))
            set(prein::chksname, getfldname(store, sup::supname, sup::supno, supplier));
    });
    return rows({{number, face, due}, {bank, check(prein::outplace, "外        地")}, {payee}});
}

// The column is captured by value, since the button is pressed long after this call has returned.
// The dialog is given the present date as ISO text and answers in the same form; no answer, or an
// empty one, leaves the date alone. The button is named after its column, which tells the form's
// calendars apart.
Command AdvanceForm::calendar(const ColumnDef& date) {
    const auto pick = [this, date] {
        const auto day = ask("zrcalendar", {.key = header().value(date.name).to<Date>().toIso()});
        if (day && !day->key.isEmpty())
            set(date, Date::fromIso(day->key));
    };
    return button(Icon::calendar, "萬年曆", pick).named("calendar" + date.name.toString()).whileEditing();
}

/// A customer's salesperson and department become the advance's, when the customer is typed or changed: passing the
/// box leaves what the clerk chose.
void AdvanceForm::takePartner() {
    if (!profile_.ofCustomers)
        return;
    // A code that is empty or not on file changes nothing, so the salesperson and department
    // already shown stay.
    const auto customer = store.first(from(ctm::table).where(ctm::ctmno == get(preout::ctmno)));
    if (!customer || get(preout::ctmno).isEmpty())
        return;
    set(preout::salesno, (*customer)[ctm::salesno]);
    set(preout::deptno, (*customer)[ctm::deptno]);
}

// The currency's rate is filled in only where the rate is zero. A rate that is already there stays
// when the currency changes, be it typed by the clerk or the 1 that onNew sets.
void AdvanceForm::takeCurrency() {
    if (get(preout::exrate).isZero())
        set(own(preout::exrate), getfldname(store, currency::exrate, currency::curtype, get(preout::curtype)));
}

// Runs on leaving either the cash or the cheque box, as the total itself is read-only: cash of
// 3,000 and a cheque of 2,000 make 5,000.
void AdvanceForm::total() {
    set(own(preout::preamt), get(preout::cashpay) + get(preout::chkpay));
}

/// A new advance shows the number that its date gives. An empty date is asked about: OK goes back to it.
bool AdvanceForm::previewNumber(Entry& at) {
    // An advance already on file keeps its number, even when its date is changed.
    if (mode() != Mode::add)
        return true;
    // With any answer but OK the clerk goes on, and the number is then previewed from the empty
    // date.
    if (at.row[preout::datadate].isEmpty() &&
        prompter.show({BoxKind::stopOrCancel, ledger_.advanceDateMissing}) == Answer::ok)
        return false;
    set(own(preout::cashino), numbering_.preview(get(preout::datadate)));
    return true;
}

/// A number on file may be typed, once confirmed, and brings its cheque's particulars. The save writes the advance's
/// own row of it: another document's cheque is never changed.
bool AdvanceForm::checkCheque(Entry& at) {
    const auto found = trade::chequeNumbered(session, ledger_, at.row[preout::checkno]);
    if (!found)
        return true;
    // Refusing either question returns before anything is copied, so the cheque boxes keep what
    // they had.
    if (!prompter.confirm("此支票號碼已存在,確認嗎?"))
        return false;
    // Asked only when the cheque found belongs to a partner other than the one on the form, so
    // such a cheque takes two confirmations.
    if (ledger_.partnerOf(*found) != get(own(ledger_.partner)) && !prompter.confirm(ledger_.chequeOfAnotherPartner))
        return false;
    // The ledger lists which columns come over; each is looked up by its name in the row found.
    for (const ColumnDef& column : ledger_.advanceCheque)
        set(column, found->value(column.name));
    return true;
}

void AdvanceForm::findPartner() {
    if (const auto chosen = ask(profile_.partner.queryDialog); chosen && !chosen->key.trimmed().isEmpty())
        set(own(ledger_.partner), chosen->key);
    // The cursor goes back to the partner's box whether or not one was chosen.
    moveTo(own(ledger_.partner));
}

// Here a blank key is taken as well and empties the order number; only a dialog left without an
// answer changes nothing.
void AdvanceForm::findOrder() {
    if (const auto chosen = ask(profile_.order.queryDialog))
        set(own(ledger_.order), chosen->key.trimmed());
}

/// The remark becomes the order's lines, one to a line: code, name and quantity.
void AdvanceForm::bringOrderLines() {
    const int places = session.decimals().quantity;
    QString lines;
    // Read in the order of the row ids, so that the remark lists the lines as they were stored.
    // With two decimals, 3 of the goods A1 named 螺絲 become "A1,螺絲,3.00", ended by a carriage
    // return. The result replaces the whole remark, and an order without lines empties it.
    for (const Row& line : store.fetch(from(sitem::table)
                                           .select({sitem::goodno, sitem::tradeqty})
                                           .where(sitem::salcno == get(preout::salcno))
                                           .orderBy({rowId(sitem::table)})))
        lines += line[sitem::goodno].trimmed() + "," +
                 getfldname(store, goods::goodname, goods::goodno, line[sitem::goodno]).trimmed() + "," +
                 line[sitem::tradeqty].toFixed(places).trimmed() + "\r";
    set(preout::rem, lines);
}

void AdvanceForm::opened() {
    RecordForm::opened();
    if (!arguments.options.contains("partner"))
        return;
    // Has to come before the options are set, so that they stand over the defaults of a new
    // advance and are not overwritten by them.
    add();
    set(own(ledger_.partner), arguments.option("partner"));
    takePartner();
    if (profile_.ofCustomers)
        set(preout::otradeno, arguments.option("slip"));
    // A currency or rate that is missing or blank leaves the default, which onNew sets to the home
    // currency at a rate of 1.
    if (!arguments.option("curtype").toText().isEmpty())
        set(own(preout::curtype), arguments.option("curtype"));
    if (!arguments.option("exrate").isBlank())
        set(own(preout::exrate), arguments.option("exrate"));
    refresh();
    takeAsOpened();
}

void AdvanceForm::onNew() {
    // Otherwise the save of a new advance would be handed the record of an earlier edit as the one
    // it was opened from.
    opened_.reset();
    set(own(preout::datadate), session.today());
    set(own(preout::cashino), numbering_.preview(session.today()));
    if (profile_.ofCustomers)
        set(preout::psalesno, session.user.code);
    set(own(preout::curtype), settings[setting::homeCurrency]);
    set(own(preout::exrate), 1);
    moveTo(own(preout::datadate));
}

void AdvanceForm::beforeEdit() {
    trade::checkEditable(session, kind_, header());
    // Taken before the clerk changes anything, so that storeRecord can give the save the header as
    // it was beside the header as it is now.
    opened_ = std::make_shared<const trade::Document>(trade::Document{.header = header()});
}

bool AdvanceForm::storeRecord() {
    const trade::Document saved = trade::save(session, kind_, {.header = header(), .opened = opened_});
    // What the save returns goes back into the form, so that it shows the advance as stored. The
    // id is set in a step of its own, and ties the header to its row on file.
    header().copyFrom(saved.header).setId(saved.header.id());
    return true;
}

bool AdvanceForm::eraseRecord() {
    return trade::erase(session, kind_, recordKey());
}

bool AdvanceForm::goesOn(Mode saved) {
    // The question comes only after a new advance; saving an edited one returns false without
    // asking.
    return saved == Mode::add && prompter.confirm(refusals::savedGoOn);
}

// One class serves both names, and the profile alone decides which table and partner the form
// works on.
void registerAdvanceForms(FormRegistry& forms) {
    forms.addFactory("preout", [](FormContext context) {
        return std::make_unique<AdvanceForm>(std::move(context), customerAdvance());
    });
    forms.addFactory("prein", [](FormContext context) {
        return std::make_unique<AdvanceForm>(std::move(context), supplierAdvance());
    });
    registerAdvancePrint(forms);
}

} // namespace qnvex::accounts
