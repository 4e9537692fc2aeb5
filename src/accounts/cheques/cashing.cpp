// Tick lists over the registers: cashing the outstanding cheques due by a date, and handing received cheques to a
// bank for collection. Each save writes every ticked cheque in one transaction.

#include "accounts/cheques/cheques.h"
#include "accounts/cheques/registers.h"
#include "accounts/refusals.h"
#include "framework/forms.h"
#include "schema/tables/account.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sup.h"

namespace qnvex::accounts::cheques {
namespace {

using refusals::savedGoOn;
// One box with two uses: query() takes its date as the last due date to list, and save() hands the
// same box to cash() as the day of cashing. With the 15th typed, a cheque due on the 15th is
// listed and one due on the 16th is not.
constexpr auto cutOff = dateColumn("chkdate");

/// The save of a list: refused whole when the store fails, and telling which cheques it passed over.
template <class Writes>
bool saveList(Prompter& prompter, Writes writes) {
    QStringList passedOver;
    try {
        passedOver = writes();
    } catch (const StoreError& failure) {
        // Only a StoreError becomes the refusal of the save; other exceptions pass through
        // unchanged. Either way the caller is left before it empties its list, so the ticks stay
        // in list_.
        throw saveFailed(failure);
    }
    // By now the other cheques are written: of five ticked with one changed by someone else, four
    // are saved and the message names the fifth.
    if (!passedOver.isEmpty())
        prompter.show(
            {BoxKind::information, "下列支票已被其他使用者變更,未予處理:\n" + passedOver.join("\n"), "訊息視窗"});
    // True lets the caller empty its list and go on; false makes it close the form.
    return prompter.confirm(savedGoOn);
}

/// What the cashing list of one register shows of the partner and of the account.
struct Cashing {
    // Held by reference, so the register must outlive the forms built from it; received() and
    // issued() return static objects, which do.
    const Register& book;
    QString caption;
    Field partnerCode, partnerName;
    Field handedOn;
    QString accountCaption;

    std::unique_ptr<Form> make(FormContext context) const;
};

// query() fills list_, the user unticks what is not to be cashed, and save() passes the list to
// cash(), which skips the unticked rows. Every grid column but the tick is read-only, so the
// choice of cheques is all that can change there.
class CashingForm : public Form {
public:
    // `cashing` is needed only while the form is being built: the handlers capture just `this`,
    // and book_ refers to the register itself.
    CashingForm(FormContext context, const Cashing& cashing)
        : Form(std::move(context), cashing.caption), book_(cashing.book) {
        arrange(stack({
            beside({field(cutOff, "兌現日期").initially([](Session& session) -> Value { return session.today(); }),
                    okButton([this] { query(); }).hotKey('O')}),
            grid(list_, {.columns = {field(book_.checkno, "支票號瑪").readOnly(), Field(cashing.partnerCode).readOnly(),
                                     Field(cashing.partnerName).width(20).readOnly(),
                                     field(book_.amount, "票面金額").amount().readOnly(),
                                     field(book_.cashdate, "兌現日期").readOnly(), Field(cashing.handedOn).readOnly(),
                                     field(book_.accno, cashing.accountCaption).readOnly(), check(ticked, "是否兌現")},
                         .use = GridSpec::Use::cells,
                         .shownLines = 14}),
            beside({gap(), saveButton([this] { save(); }).tip("存檔").enabledIf([this] { return canSave_; }),
                    closeButton([this] { cancel(); })}),
        }));
    }

private:
    void query() {
        list_ = dueForCashing(store, book_, get(cutOff));
        // Set before the refusal below, so a search that finds nothing also turns saving off when
        // an earlier one had filled the list.
        canSave_ = !list_.empty();
        toFirstRow();
        if (list_.empty()) {
            moveTo(cutOff);
            throw Refusal(refusals::nothingInPeriod, BoxKind::stop);
        }
        moveTo(Grid::of(*this));
    }

    void save() {
        // Cleared before the write, so a refused save stays off until query() lists the cheques
        // afresh. toFirstRow() refreshes the form with the flag already down.
        canSave_ = false;
        toFirstRow();
        if (!saveList(prompter, [this] { return cash(store, book_, list_, get(cutOff)); }))
            return cancel();
        // Drops the rows but keeps the columns that the grid reads, so a second save has nothing
        // left to write.
        list_ = WorkTable(list_.shape());
        refresh();
    }

    void toFirstRow() {
        // An empty list has no row 0 to select, but the refresh is still needed to show the
        // changed list and flag.
        if (!list_.empty())
            Grid::of(*this).select(0);
        refresh();
    }

    const Register& book_;
    // Fetched for its columns alone, so the grid knows the joined names and the tick before the
    // first query. book_ must stay declared above this, because members are initialised in order
    // of declaration.
    WorkTable list_ = WorkTable(dueForCashing(store, book_, Date()).shape());
    bool canSave_ = false;
};

// Defined down here because make_unique needs the complete CashingForm.
std::unique_ptr<Form> Cashing::make(FormContext context) const {
    return std::make_unique<CashingForm>(std::move(context), *this);
}

// A box of the form, separate from checkin::wdatadate, which belongs to the rows. print() hands
// its date on under the same name, the option that the printed list reads.
constexpr auto collectionDate = dateColumn("wdatadate");

// The account and the date play no part in what query() lists. They are read when save() or
// print() runs, so they can be typed before or after the list is brought in.
class CollectionForm : public Form {
public:
    explicit CollectionForm(FormContext context) : Form(std::move(context), "應收票據託收處理") {
        using namespace checkin;
        arrange(stack({
            rows({
                {key(accno, "託收帳號", {account::accno, "seekaccount"}).onLeave([this] { takeAccount(); }),
                 field(account::bkaccno, "帳       號").readOnly()},
                {field(account::accname, "銀行名稱").width(28).readOnly(), field(collectionDate, "託收日期")},
            }),
            beside({gap(), okButton([this] { query(); }, "代入").hotKey('O').tip("代入資料")}),
            grid(list_, {.columns = {field(datadate, "收票日期").readOnly(), field(checkno, "支票號碼").readOnly(),
                                     field(paybank, "付款銀行").width(16).readOnly(),
                                     field(ctm::ctmname, "客戶名稱").width(20).readOnly(),
                                     field(amount, "票面金額").amount().readOnly(), check(ticked, "託收")},
                         .use = GridSpec::Use::cells,
                         .shownLines = 14}),
            beside({gap(), saveButton([this] { save(); }).tip("存檔").enabledIf([this] { return canSave_; }),
                    button("列印", [this] { print(); })
                        .named("printbtn")
                        .hotKey('P')
                        .icon(Icon::print)
                        .tip("列印")
                        .enabledIf([this] { return canPrint_; })
                        .needsForm("pckcasha"),
                    closeButton([this] { cancel(); })}),
        }));
    }

private:
    // The name is cut to its first 14 characters, so one of 20 loses its last 6, and print()
    // passes on the shortened name.
    void takeAccount() {
        const auto found = store.first(from(account::table).where(account::accno == get(checkin::accno)));
        if (!found)
            return;
        set(account::bkaccno, (*found)[account::bkaccno]);
        set(account::accname, (*found)[account::accname].left(14));
    }

    void query() {
        list_ = awaitingCollection(store);
        canSave_ = canPrint_ = !list_.empty();
        toFirstRow();
        if (list_.empty()) {
            moveTo(collectionDate);
            throw Refusal(refusals::nothingInPeriod, BoxKind::stop);
        }
        moveTo(Grid::of(*this));
    }

    void save() {
        canSave_ = false;
        toFirstRow();
        if (!saveList(prompter, [this] { return collect(store, list_, get(checkin::accno), get(collectionDate)); }))
            return cancel();
        list_ = WorkTable(list_.shape());
        refresh();
    }

    /// The ticked rows as the list stands, in due-date order, with the account and date as typed.
    void print() {
        // A separate table, so the sort below leaves the order of the grid alone. Because rows are
        // passed, the print form lists exactly these instead of running its own query, whether or
        // not the ticks have been saved.
        WorkTable chosen = list_.filtered([](const Row& row) { return row[ticked]; });
        chosen.sort({checkin::cashdate});
        ask("pckcasha", {.key = get(checkin::accno),
                         .rows = std::move(chosen),
                         .options = {{"wdatadate", get(collectionDate)}, {"bankname", get(account::accname)}}});
    }

    void toFirstRow() {
        if (!list_.empty())
            Grid::of(*this).select(0);
        refresh();
    }

    WorkTable list_ = WorkTable(awaitingCollection(store).shape());
    bool canSave_ = false, canPrint_ = false;
};

} // namespace

// Both cashing forms are one class fed with different data. Each Cashing is filled by position, so
// the values must follow the order of the struct's fields.
void registerCashingForms(FormRegistry& forms) {
    forms.add("ckcashin", [] {
        return Cashing{received(),
                       "應收票據兌現處理",
                       field(checkin::ctmno, "客戶代號"),
                       field(ctm::ctmname, "客戶名稱"),
                       field(checkin::wdatadate, "託收日期"),
                       "託收帳號"};
    });
    forms.add("ckcashou", [] {
        // For issued cheques the date shown here, indate, is also the one that cash() fills when
        // it is empty.
        return Cashing{issued(),
                       "應付票據兌現處理",
                       field(checkout::supno, "廠商代號"),
                       field(sup::supname, "廠商名稱"),
                       field(checkout::indate, "轉帳日期"),
                       "付款帳號"};
    });
    forms.add<CollectionForm>("ckcasha");
}

} // namespace qnvex::accounts::cheques
