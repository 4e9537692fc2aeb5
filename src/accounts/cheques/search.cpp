// Finding a cheque: the search of either register, which hands back a typed number or one chosen from the cheques of
// a period; the pickers of the cheque-number and company boxes; and the browse windows of every cheque.

#include "accounts/cheques/cheques.h"
#include "accounts/cheques/registers.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/account.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sup.h"
#include "schema/views.h"

namespace qnvex::accounts::cheques {
namespace {

/// By due date (1) or by the date of the cheque (2).
constexpr auto basis = integerColumn("qtype");

// The texts and form names in which the two registers' searches differ; one dialog class serves
// both. The registrations fill it by position, and two neighbouring QStrings could be swapped
// without a compile error, so keep the order of members and of both lists in step. `book` and
// `partner` are references and must outlive every copy.
struct Search {
    const Register& book;
    QString caption;
    QString numberCaption;
    const char* picker;
    QString partnerCaption, nameCaption;
    const Reference& partner;
    /// The partner's query dialog behind a "..." button, where there is one.
    const char* partnerQuery;
    QString accountCaption;
    // Name of the registered form that accept() opens over the cheques it found.
    const char* list;

    std::unique_ptr<Form> make(FormContext context) const;
};

class ChequeSearch : public Dialog {
public:
    ChequeSearch(FormContext context, Search search) : Dialog(std::move(context), search.caption), search_(search) {
        const Register& book = search_.book;
        // A number with more than blanks in it overrides the other criteria. accept() makes the
        // same test, so the partner, period and account boxes are enabled exactly when their
        // values will be used.
        const auto withoutNumber = [this] { return typedNumber().trimmed().isEmpty(); };
        Field partner = key(book.partner, search_.partnerCaption, search_.partner).enabledIf(withoutNumber);
        // The boxes go by the name of the due date whichever date is searched; found() applies
        // their bounds to the chosen column. They get no prefill because opened() fills them.
        Range period = range(book.cashdate, "查詢期間 從", Prefill::nothing);
        period.from = std::move(period.from).enabledIf(withoutNumber);
        period.to = std::move(period.to).enabledIf(withoutNumber);
        arrange(rows({
            {key(book.checkno, search_.numberCaption, {book.checkno, search_.picker}).acceptsUnknown().onTyping(true)},
            {search_.partnerQuery ? withQueryButton(std::move(partner), search_.partnerQuery, "按此鈕可查詢客戶資料")
                                  : Item(std::move(partner)),
             lookedUp(search_.book.partnerName, search_.nameCaption, book.partner).width(30)},
            {period},
            {combo(book.accno, search_.accountCaption,
                   listOf(from(account::table).select({account::accno, account::accname})))
                 .enabledIf(withoutNumber)},
            {options(basis, "查詢方式", {"到期日", "開票日"}).initially(1).onChange([this] { resetPeriod(); })},
        }));
    }

private:
    QString typedNumber() { return entries().value(search_.book.checkno.name).toText(); }
    // Only 2 selects the date of the cheque; any other value falls back to the due date.
    Column<Date> dateOfBasis() { return get(basis) == 2 ? search_.book.datadate : search_.book.cashdate; }

    void opened() override { resetPeriod(); }

    /// The period runs from the earliest to the latest date of the chosen kind that any cheque has; today where none.
    void resetPeriod() {
        const Column<Date> date = dateOfBasis();
        // Cheques with an empty date are left out, or that empty date could become a bound of the
        // period.
        const Query dated = from(search_.book.table).select({date}).where(date != Date());
        // The first row in the query's order gives the bound: ascending the earliest date,
        // reversed the latest. Cheques dated 3 May, 10 May and 2 June make the period 3 May to 2
        // June; with no dated cheque both ends are today.
        const auto bound = [&](const Query& query) {
            const auto found = store.first(query);
            return found ? found->value(date.name).toDate() : session.today();
        };
        set(search_.book.cashdate, bound(dated.orderBy({date})));
        set(rangeEnd(search_.book.cashdate), bound(dated.orderBy({date}).reversed()));
        refresh();
    }

    // A typed number goes back trimmed but without a look in the register, so the caller may get a
    // number that no cheque has. Otherwise the found cheques are listed, and leaving the list
    // without a choice finishes the search with an empty Choice.
    void accept() override {
        const QString number = typedNumber().trimmed();
        if (!number.isEmpty())
            return finish(Choice{number});
        finish(ask(search_.list, {.rows = found()}).value_or(Choice()));
    }

    /// The cheques of the period, of the account and of the partner, each where one is given, by due date.
    WorkTable found() {
        const Register& book = search_.book;
        const Criteria criteria = criteriaOf(*this);
        // The bounds come from the boxes named after the due date, but are compared with the
        // chosen date. With 開票日 picked and 1 to 31 March entered, a cheque dated 20 March is found
        // even if it falls due in June.
        Condition wanted = criteria.between(book.cashdate, dateOfBasis());
        if (criteria.isFilled(book.accno))
            wanted &= book.accno == criteria[book.accno];
        if (criteria.isFilled(book.partner))
            wanted &= book.partner == criteria[book.partner];
        // Left joins keep a cheque whose partner or account has no record.
        return store.fetch(from(book.table)
                               .leftJoin(book.partners, book.partnerCode == book.partner)
                               .leftJoin(account::table, account::accno == book.accno)
                               .alsoSelect({book.partnerName, account::accname})
                               .where(wanted)
                               .orderBy({book.cashdate}));
    }

    Search search_;
};

// The dialog takes its own copy, so it does not depend on this Search living on.
std::unique_ptr<Form> Search::make(FormContext context) const {
    return std::make_unique<ChequeSearch>(std::move(context), *this);
}

// The second member, where the seek pickers name a view, stays empty because accept() hands the
// rows over.
Picker chequeList(const QString& caption, const Register& book, Field fourth, Field fifth) {
    return {caption,
            {},
            {field(book.cashdate, "兌現日期"), field(book.checkno, "支票號碼"), field(book.datadate, "開票日期"),
             std::move(fourth), std::move(fifth), field(book.amount, "票面金額").amount()},
            book.checkno};
}

BrowseWindow allCheques(const QString& caption, const Register& book, const QString& dateCaption,
                        std::vector<Field> partnerColumns) {
    // The third state reads 退票 for received cheques and 作廢 for issued ones. The register is told
    // by the address of its table, so book.table must refer to checkin::table itself; a copy would
    // get the issued wording.
    std::vector<Field> columns{
        field(book.checkno, "支票號碼"), field(book.datadate, dateCaption), field(book.cashdate, "兌現日期"),
        field(book.amount, "票面金額").amount(),
        options(book.outchk, "狀況", {"未兌", "兌現", &book.table == &checkin::table ? "退票" : "作廢"})};
    std::ranges::move(partnerColumns, std::back_inserter(columns));
    columns.push_back(field(account::accname, "銀行名稱").width(16));
    columns.push_back(field(book.cashino, "沖帳單號"));
    return {caption,
            [&book](Session&, const ViewArguments&) { return everyCheque(book); },
            columns,
            {{"支票號碼", book.checkno},
             {"兌現日期", book.cashdate},
             {dateCaption, book.datadate},
             {"沖帳單號", book.cashino},
             {"代號", book.partner}}};
}

} // namespace

void registerChequeSearches(FormRegistry& forms) {
    forms.add("chkinsfmt", [] {
        return Search{received(), "應收票據查詢",  "支票號碼", "seekchkin", "客戶代號",
                      "客戶名稱", refer::customer, "ctmsfmt",  "託收銀行",  "lookchkin"};
    });
    // The nullptr means no partner query dialog, so the supplier box is laid out without a button.
    forms.add("chkoutsfmt", [] {
        return Search{issued(),   "應付票據資料查詢", "票據號碼", "seekchkout", "廠商代號",
                      "廠商名稱", refer::supplier,    nullptr,    "付款銀行",   "lookchkout"};
    });
    forms.add("lookchkin", [] {
        return chequeList("應收票據流覽", received(), field(ctm::ctmname, "客戶名稱").width(24),
                          field(account::accname, "託收銀行").width(16));
    });
    forms.add("lookchkout", [] {
        return chequeList("應付票據流覽", issued(), field(checkout::chksname, "支票抬頭").width(24),
                          field(account::accname, "付款銀行").width(16));
    });
    forms.add("seekchkin", [] {
        using namespace checkin;
        return Picker{"應收票據瀏覽",
                      views::checkin_sv,
                      {field(checkno, "支票號碼"), field(cashdate, "兌現日期"), field(amount, "票面金額").amount(),
                       field(ctmno, "客戶代號"), field(ctm::ctmname, "客   戶  名  稱").width(24)}};
    });
    forms.add("seekchkout", [] {
        using namespace checkout;
        return Picker{"應付票據瀏覽",
                      views::checkout_sv,
                      {field(checkno, "支票號碼"), field(cashdate, "兌現日期"), field(amount, "票面金額").amount(),
                       field(supno, "廠商代號"), field(chksname, "支票抬頭").width(24)}};
    });
    forms.add("seekcomp", [] {
        return Picker{"公司資料查詢視窗",
                      views::company_sv,
                      {field(company::titleno, "公司代號"), field(company::titlename, "公  司  名  稱").wide()}};
    });
    forms.add("lookchkinbrs", [] {
        return allCheques("應收票據資料瀏覽", received(), "收票日期",
                          {field(checkin::ctmno, "客戶代號"), field(ctm::ctmname, "客戶名稱").width(20)});
    });
    forms.add("lookchkoutbrs", [] {
        return allCheques("應付票據資料瀏覽", issued(), "開票日期",
                          {field(checkout::supno, "廠商代號"), field(checkout::chksname, "支票抬頭").width(20)});
    });
}

} // namespace qnvex::accounts::cheques
