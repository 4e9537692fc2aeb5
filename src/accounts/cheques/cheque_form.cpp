// The registers of cheques received and issued, one cheque at a time. Either register shows and changes any of its
// cheques, whichever receipt or payment recorded it; nothing here is carried back into that receipt or payment.

#include "accounts/cheques/cheques.h"
#include "accounts/cheques/registers.h"
#include "accounts/refusals.h"
#include "core/lookup/lookup.h"
#include "core/settings/system.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/account.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sup.h"
#include "schema/tables/tbank.h"
#include "trade/holds/holds.h"

namespace qnvex::accounts::cheques {
namespace {

const Reference companyTitle{company::titleno, "seekcomp"};

auto accountList() {
    return listOf(from(account::table).select({account::accno, account::accname, account::bkaccno}));
}

/// What the screen of one register adds to the form that both share.
struct Screen {
    QString caption;
    const char* searchForm;
    const char* browseForm;
    const char* printForm;
};

class ChequeForm : public RecordForm {
public:
    ChequeForm(FormContext context, const Register& book, const Screen& screen)
        : RecordForm(std::move(context),
                     {
                         .caption = screen.caption,
                         .source = book.table,
                         .key = book.checkno,
                         .searchForm = screen.searchForm,
                         .browseForm = screen.browseForm,
                         .printForm = screen.printForm,
                     }),
          book_(book) {}

protected:
    /// The expected cash date follows the due date and the days whenever either is confirmed.
    Handler expectedCashDate() {
        return [this](Entry&) { set(book_.pcashdate, get(book_.cashdate).addDays(get(book_.cashday))); };
    }

    /// The due date, and the expected cash date that follows it.
    Item dates() {
        return beside({field(book_.cashdate, "兌現日期").todayIfEmpty().onLeave(expectedCashDate()),
                       field(book_.cashday, "預計兌現天數").onLeave(expectedCashDate()),
                       field(book_.pcashdate, "預估兌現日期").readOnly()});
    }

    Items company() {
        return {key(book_.titleno, "公  司  別", companyTitle),
                lookedUp(company::titlename, "公司名稱", book_.titleno).width(30)};
    }

    Field states(const QString& last) { return options(book_.outchk, "票據狀況", {"未兌", "兌現", last}); }

private:
    /// A cheque entered by hand is in hand, or outstanding, until it is cashed, returned or voided: one saved without
    /// a state would never come up for cashing.
    void onNew() override {
        set(book_.cashino, "0000");
        set(book_.outchk, outstanding);
        moveTo(book_.checkno);
    }

    void beforeEdit() override { checkClosingDate(refusals::closedForEdit); }
    void beforeDelete() override { checkClosingDate(refusals::closedForDelete); }
    void beforeSave() override { checkClosingDate(refusals::closedForSave); }
    /// A cashed cheque stays as the receipt, payment or advance that it belongs to paid it, as stored now.
    void beforeWrite() override {
        if (header().id() == 0)
            return;
        if (const auto stored = store.first(from(book_.table).where(rowId(book_.table) == header().id())))
            trade::refuseHeldEdit(store, book_.table, header(), *stored);
    }

    /// An empty date counts as before any closing date.
    void checkClosingDate(const char* refusal) {
        const Date closing = settings[setting::closingDate];
        if (!closing.isEmpty() && get(book_.datadate) <= closing)
            throw Refusal(QString(refusal).arg(session.format(closing)));
    }

    /// A number that is not on file, or none, shows the last cheque.
    std::optional<QString> search() override {
        const auto answer = RecordForm::search();
        if (!answer)
            return std::nullopt;
        if (!answer->trimmed().isEmpty() && store.any(from(book_.table).where(book_.checkno == *answer)))
            return answer;
        const auto last = store.first(from(book_.table).orderBy({book_.checkno}).reversed());
        return last ? std::optional((*last)[book_.checkno]) : std::nullopt;
    }

    const Register& book_;
};

class ReceivedChequeForm : public ChequeForm {
public:
    explicit ReceivedChequeForm(FormContext context)
        : ChequeForm(std::move(context), received(), {"應收票據處理", "chkinsfmt", "lookchkinbrs", nullptr}) {
        using namespace checkin;
        arrange(rows({
            {mainKey(checkno, "支票號碼", "seekchkin"), field(datadate, "收票日期")},
            {dates()},
            {field(amount, "票面金額").price()},
            {beside({key(ctmno, "客戶代號", refer::customer),
                     button(Icon::more, "按此鈕查詢客戶資料", [this] { queryCustomer(); })
                         .named("ctmsfmt")
                         .whileEditing()}),
             lookedUp(ctm::ctmname, "客戶名稱", ctmno).width(30)},
            {combo(accno, "託收銀行", accountList()), lookedUp(account::accname, "銀行名稱", accno).width(30),
             field(wdatadate, "託收日期")},
            {states("退票")},
            {beside({field(paybank, "付款銀行").width(30),
                     button(Icon::more, "查詢全省銀行資料", [this] { pickBank(); }).named("tbanksfmt").whileEditing()}),
             field(bkaccno, "銀行帳號")},
            {field(cashino, "沖帳單號"), field(outplace, "外        地")},
            {company()},
            {field(rem, "備        註").phrases().wide().lines(3)},
        }));
    }

private:
    /// A customer chosen in the query goes into the box; none leaves it as it was.
    void queryCustomer() {
        if (const auto chosen = ask("ctmsfmt"); chosen && !chosen->key.isEmpty())
            set(checkin::ctmno, chosen->key);
        refresh();
        moveTo(checkin::ctmno);
    }

    /// 付款銀行 takes the name of the bank that the bank query chooses, or nothing.
    void pickBank() {
        const auto chosen = ask("tbanksfmt");
        const QString bank = chosen ? chosen->key : QString();
        set(checkin::paybank, bank.isEmpty() ? QString() : getfldname(store, tbank::bankname, tbank::bankno, bank));
        refresh();
        moveTo(checkin::paybank);
    }
};

class IssuedChequeForm : public ChequeForm {
public:
    explicit IssuedChequeForm(FormContext context)
        : ChequeForm(std::move(context), issued(), {"應付票據處理", "chkoutsfmt", "lookchkoutbrs", "pcheckout"}) {
        using namespace checkout;
        arrange(rows({
            {field(datadate, "開票日期").todayIfEmpty(), mainKey(checkno, "票據號碼", "seekchkout")},
            {dates()},
            {field(amount, "票面金額").price()},
            {beside({key(supno, "廠商代號", refer::supplier).onLeave([this] { takeSupplier(); }),
                     button(Icon::more, "", [this] { querySupplier(); }).named("supssfmt").whileEditing()}),
             lookedUp(sup::supname, "廠商名稱", supno).width(30)},
            {field(chksname, "支票抬頭").wide()},
            {combo(accno, "付款銀行", accountList()), lookedUp(account::accname, "帳號簡稱", accno).width(30),
             field(indate, "轉帳日期")},
            {states("作廢")},
            {field(cashino, "沖帳單號"), field(outplace, "外        地")},
            {company()},
            {field(remark, "備        註").phrases().wide().lines(3)},
        }));
    }

private:
    /// The query's answer goes into the box as it comes, blank when it was closed without a choice; a supplier's
    /// name becomes the payee at once.
    void querySupplier() {
        const auto chosen = ask("supssfmt");
        const QString code = chosen ? chosen->key : QString();
        set(checkout::supno, code);
        if (const auto supplier = store.first(from(sup::table).where(sup::supno == code)))
            set(checkout::chksname, (*supplier)[sup::supname]);
        refresh();
        moveTo(checkout::supno);
    }

    /// The payee is the supplier's name, and nothing when the code is not a supplier's.
    void takeSupplier() { set(checkout::chksname, getfldname(store, sup::supname, sup::supno, get(checkout::supno))); }
};

} // namespace

void registerChequeForms(FormRegistry& forms) {
    forms.add<ReceivedChequeForm>("checkin");
    forms.add<IssuedChequeForm>("checkout");
    // A write-off's cheque goes with its write-off, before the question and again inside the delete's transaction.
    for (const TableDef* book : {&received().table, &issued().table})
        forms.refusesErase(*book,
                           [book](Store& store, const Row& stored) { trade::refuseHeldErase(store, *book, stored); });
}

} // namespace qnvex::accounts::cheques
