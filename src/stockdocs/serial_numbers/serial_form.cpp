// 產品序號建立系統: from the menu, one serial number at a time, typed or found; from a receiving or sales slip, the
// slip's units, one serial number each, as a scanner types them.

#include "core/lookup/lookup.h"
#include "core/session/refusals.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/small_forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/sup.h"
#include "schema/views.h"
#include "stockdocs/refusals.h"
#include "stockdocs/serial_numbers/serial_numbers.h"
#include "trade/serials/serials.h"

namespace qnvex::stockdocs {
namespace serials = trade::serials;
namespace {

using namespace pdsn;

// The blank choice comes first, so that a record with no slip on that side has an entry to stand
// on. Each kind serves as both the stored value and its caption; one kind gives a list of two.
Options slipKinds(std::initializer_list<QString> kinds) {
    Options list{{QString(), " "}};
    for (const QString& kind : kinds)
        list.push_back({kind, kind});
    return list;
}

class SerialForm : public RecordForm {
public:
    // The strings for the search and browse windows, and the picker named at the serial number
    // field, must match the names registered at the end of this file; the compiler does not check
    // them. The three lambdas below hold what one field's change does to others.
    explicit SerialForm(FormContext context)
        : RecordForm(std::move(context), {
                                             .caption = "產品序號建立系統",
                                             .source = views::pdsn_v,
                                             .key = sno,
                                             .searchForm = "pdsnfmt",
                                             .browseForm = "lookpdsnbrs",
                                         }) {
        // Name and spec are looked up by the code just chosen and written over what the two fields
        // held, including anything typed by hand.
        const auto goodsChosen = [this] {
            set(goodname, getfldname(store, goods::goodname, goods::goodno, get(goodno)));
            set(spec, getfldname(store, goods::spec, goods::goodno, get(goodno)));
        };
        // Clearing the customer code leaves the buyer's details as they stand. A chosen code
        // passes header() itself to be filled in, with the purchase date already on the form as
        // the day of sale.
        const auto customerChosen = [this] {
            if (!get(ctmno).isEmpty())
                serials::takeSale(session, header(), get(ctmno), get(buydate));
        };
        // Attached to both the start date and the months, so a change of either works out the end
        // again. An end date typed by hand lasts until the next such change.
        const auto warrantyChanged = [this] { set(wddate, serials::warrantyEnd(get(swddate), get(watype))); };
        arrange(stack({
            rows({
                {mainKey(sno, "產品序號", "seekpdsn").width(30), field(datadate, "建檔日期").todayIfEmpty()},
                {key(goodno, "貨品代號", refer::goodsItem).onChange(goodsChosen), field(goodname, "貨品名稱").wide()},
                {field(spec, "規        格").wide()},
                {field(model, "型        號"), field(lotno, "批        號"), field(size1, "尺        寸")},
            }),
            tabs({
                {"客戶及保固",
                 rows({
                     {key(ctmno, "客戶代號", refer::customer).onChange(customerChosen),
                      field(ctmname, "客戶名稱").wide()},
                     {field(tel1, "電        話"), field(mobtel, "行動電話"), field(fax1, "傳        真")},
                     {field(addresss, "地        址").wide()},
                     {field(email, "E - Mail ").wide()},
                     {field(buydate, "購買日期"), field(swddate, "保固起日").onChange(warrantyChanged),
                      field(watype, "保固月數").width(4).onChange(warrantyChanged), field(wddate, "保固到期")},
                 })},
                {"進出單據",
                 // The slips are recorded from each slip's 序號 button, which keeps the unit's every movement.
                 rows({
                     {key(supno, "廠商代號", refer::supplier), field(itradeno, "進貨單號").readOnly(),
                      dropDown(intype, "進貨單別", slipKinds({serials::received})).readOnly()},
                     {field(otradeno, "出貨單號").readOnly(),
                      dropDown(outype, "出貨單別",
                               slipKinds({serials::sold, serials::returned, serials::returnedToSupplier}))
                          .readOnly(),
                      field(recpno, "發票號碼")},
                     {field(saleprice, "售        價").price(), key(salesno, "業務代號", refer::salesperson)},
                     {check(pmark, "已列印保固證書"), field(prndate, "列印日期")},
                 })},
                {"備註", field(rem).wide().lines(0)},
            }),
        }));
    }

private:
    // Starting a record, editing and deleting are each refused here, before the user has typed
    // anything that would be lost.
    void onNew() override { serials::refuseWhileLinked(session); }
    void beforeEdit() override { serials::refuseWhileLinked(session); }
    void beforeDelete() override { serials::refuseWhileLinked(session); }
    // Hands over the serial number as the form shows it, before the erase itself takes place.
    void beforeErase() override { serials::forget(store, get(sno)); }

    // The last check before a record is written, for new and edited records alike. A refusal
    // thrown here keeps the record from being saved.
    void beforeWrite() override {
        serials::refuseWhileLinked(session);
        // The stored row is found by row id and not by serial number, because the number itself
        // may have been edited: the new one would find nothing, or another record. A record being
        // added has no stored row yet.
        const auto stored = mode() == Mode::add
                                ? std::nullopt
                                : store.first(from(pdsn::table).where(rowId(pdsn::table) == header().id()));
        // A null pointer stands for a new record. Otherwise the pointer leads into the local
        // optional, so it must not be kept beyond this call.
        serials::refuseConflicts(store, header(), stored ? &*stored : nullptr);
    }
};

/// The units of the slip that the form was opened for, one serial number each; Enter goes on to the next unit, as a
/// scanner types a number and its Enter.
class SlipSerials : public Dialog {
public:
    // The order matters: the slip is read from the arguments first, the units come from the slip,
    // and the takeable numbers depend on the goods of those units. The grids are laid out last,
    // over the filled tables.
    explicit SlipSerials(FormContext context) : Dialog(std::move(context), "產品序號建立系統") {
        const auto option = [this](const char* name) { return arguments.option(name); };
        // Without a "slip" option the slip's number is the key that the dialog was opened with.
        // The remaining fields come straight from their options.
        slip_ = {.kind = option("kind").toText(),
                 .number = option("slip").toText().isEmpty() ? arguments.key : option("slip").toText(),
                 .partner = option("partner").toText(),
                 .date = option("date").toDate(),
                 .line = RowId(option("line").toDecimal().toInt())};
        // A working copy of the slip's units. What is typed into the grid stays in this table
        // until the dialog is accepted.
        units_ = serials::unitsOf(session, slip_);
        takeable_ = serials::takeable(session, slip_, goodsShown());
        acceptsWhileBrowsing = true;
        const QString partnerCaption = slip_.kind == serials::received ? "廠商" : "客戶";
        // The heading borrows columns of the serial number table as places for computed values:
        // the kind is shown through otradeno and the number through itradeno, and neither is a
        // record's slip number here. In the units grid just the serial number can be typed. A
        // receiving slip has no second grid, so its units get 14 lines; for other kinds the 9
        // lines of units and 5 of takeable numbers add up to the same 14.
        arrange(stack({
            rows({{computed(pdsn::otradeno, "單據類別", [this](Entry&) { return slip_.kind; }).readOnly(),
                   computed(pdsn::itradeno, "單據號碼", [this](Entry&) { return slip_.number; }).readOnly(),
                   computed(pdsn::buydate, "單據日期", [this](Entry&) { return slip_.date; }).readOnly()},
                  {computed(pdsn::ctmno, partnerCaption, [this](Entry&) { return slip_.partner; }).readOnly(),
                   computed(pdsn::ctmname, "名稱", [this](Entry&) { return partnerName(); }).readOnly()}}),
            grid(units_, {.columns = {field(goodno, "貨品代號").readOnly(), field(goodname, "貨品名稱").readOnly(),
                                      field(lotno, "批號").readOnly(), field(sno, "產品序號").width(30)},
                          .use = GridSpec::Use::cells,
                          .shownLines = slip_.kind == serials::received ? 14 : 9}),
            // Which serial numbers the units may take; a receiving slip brings in new ones.
            slip_.kind == serials::received
                ? gap()
                : grid(takeable_, {.columns = {field(sno, "可用序號").width(30), field(lotno, "批號"),
                                               field(slip_.kind == serials::returned ? otradeno : itradeno,
                                                     slip_.kind == serials::returned ? "出貨單號" : "進貨單號")},
                                   .name = "xbrowse2",
                                   .use = GridSpec::Use::list,
                                   .shownLines = 5}),
        }));
    }

private:
    /// The goods of the units shown, where they are of one goods.
    QString goodsShown() const {
        // Units of goods A, A give A; units of A, B give an empty string, and so does a slip
        // without units. The empty check comes first because units_[0] needs a row.
        const QString goods = units_.empty() ? QString() : units_[0][goodno];
        return std::ranges::all_of(units_, [&](const Row& unit) { return unit[goodno] == goods; }) ? goods : QString();
    }

    // Tests the kind in the same way as the caption in the constructor, so that the caption, the
    // code and the name speak of the same partner. Change the two together.
    QString partnerName() {
        return slip_.kind == serials::received ? getfldname(store, sup::supname, sup::supno, slip_.partner)
                                               : getfldname(store, ctm::ctmname, ctm::ctmno, slip_.partner);
    }

    // The dialog closes after the units are recorded. If recording is refused, the exception
    // passes over finish and the typed numbers are still in units_.
    void accept() override {
        serials::recordSlip(session, slip_, units_);
        finish({});
    }

    // Set once in the constructor; the heading's lambdas and accept read it later through this.
    serials::Slip slip_;
    // Shared by the grid, which edits it, and accept, which records it.
    WorkTable units_;
    // Filled once on opening, so it does not follow what is typed into the units afterwards.
    WorkTable takeable_;
};

// One registered name opens two windows. The presence of a "kind" option decides, even if its
// value is empty: with it the slip's units, without it the single record. The test must come
// before context is moved.
std::unique_ptr<Form> serialNumbers(FormContext context) {
    if (context.arguments.options.contains("kind"))
        return std::make_unique<SlipSerials>(std::move(context));
    return std::make_unique<SerialForm>(std::move(context));
}

Picker serialPicker() {
    return {"產品序號選擇視窗",
            views::pdsn_sv,
            {field(sno, "產品序號").width(24), field(goodno, "貨品代號"), field(goodname, "貨品名稱").width(24),
             field(ctmname, "客戶名稱").width(30), field(wddate, "保固到期")}};
}

// A number can be typed without the picker, so the key is tested once entered; when keepStoredKey
// returns false, the prompt stops with the message that there is no such data.
Prompt serialQuery() {
    return {"產品序號查詢處理", key(sno, "產品序號", {sno, "seekpdsn"}), [](Entry& at) {
                if (!masterdata::keepStoredKey(at, sno))
                    at.session.prompter.stop(refusals::noSuchData);
            }};
}

BrowseWindow allSerials() {
    return {"產品序號資料瀏覽",
            views::pdsn_sv,
            {field(sno, "產品序號").width(24), field(goodno, "貨品代號"), field(goodname, "貨品名稱").width(24),
             field(ctmno, "客戶代號"), field(ctmname, "客戶名稱").width(30), field(buydate, "購買日期"),
             field(wddate, "保固到期"), field(itradeno, "進貨單號"), field(otradeno, "出貨單號"),
             field(outype, "單別")}};
}

} // namespace

// The first name needs a factory, since which class it opens depends on the arguments. The other
// three are the names that SerialForm and the serial number keys refer to as plain strings.
void registerSerialNumberForm(FormRegistry& forms) {
    forms.addFactory("pdsn", serialNumbers);
    forms.add("seekpdsn", serialPicker);
    forms.add("pdsnfmt", serialQuery);
    forms.add("lookpdsnbrs", allSerials);
}

} // namespace qnvex::stockdocs
