// 應收帳齡分析表: the sales that customers still owed at a cut-off date, spread over buckets of their age. The
// balances are those of the cut-off: what write-offs dated after it settled is counted as open again. They are in home
// currency, valued as the summary of receivables values them, so that a customer who buys in several currencies owes
// one sum in each bucket, and the same sum as in every other report.

#include "accounts/receivable_reports/aging.h"
#include "accounts/receivable_reports/home_amounts.h"
#include "accounts/refusals.h"

#include "accounts/shared/period_criteria.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "platform/store/cells.h"
#include "platform/store/store.h"
#include "platform/values/big5.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace qnvex::accounts {
namespace {

constexpr auto cutOff = dateColumn("edate");
constexpr auto firstDays = integerColumn("bday");
constexpr auto interval = integerColumn("section");
constexpr auto yearlyRate = numberColumn("rate", 8, 4);
constexpr auto order = integerColumn("ptype");
constexpr auto layoutKind = integerColumn("ktype");
constexpr auto addsInvoice = logicalColumn("addrecp");
constexpr auto withReturns = logicalColumn("bmark");
enum Order { bySalesDate = 1, byCustomer };
enum LayoutKind { detail = 1, totals };

constexpr Column<Decimal> amounts[] = {numberColumn("amount1", 13, 3), numberColumn("amount2", 13, 3),
                                       numberColumn("amount3", 13, 3), numberColumn("amount4", 13, 3),
                                       numberColumn("amount5", 13, 3), numberColumn("amount6", 13, 3),
                                       numberColumn("amount7", 13, 3)};
constexpr auto totamo = numberColumn("totamo", 13, 3);
constexpr auto ctmno = textColumn("ctmno", 10);
constexpr auto recpno = textColumn("recpno", 10);
constexpr auto tradedate = dateColumn("tradedate");
constexpr auto days = numberColumn("days", 5, 0);

constexpr int stored = 3;

/// The bucket of an age, from 1 to `count`: the first up to `first` days, then one for each `step` days, and the
/// last for every older debt.
int bucketOf(int age, int first, int step, int count) {
    if (age <= first)
        return 1;
    for (int bucket = 2; bucket < count; ++bucket)
        if (age >= first + (bucket - 2) * step + 1 && age <= first + (bucket - 1) * step)
            return bucket;
    return count;
}

struct Request {
    Date cutOff;
    QString firstCustomer, lastCustomer, firstSalesperson, lastSalesperson;
    QStringList customers;
    int first = 30, step = 30;
    bool detail = true, addsInvoice = true, withReturns = false, byCustomer = false;
};

/// The write-off's customer is in the range and on the list, and its date after the cut-off.
Condition laterWriteOff(const Request& request) {
    Condition wanted = within(cashin::ctmno, request.firstCustomer, request.lastCustomer) &&
                       comparison(cashin::datadate, ">", request.cutOff);
    if (!request.customers.isEmpty())
        wanted = wanted && oneOf(cashin::ctmno, request.customers);
    return wanted;
}

/// What the walk needs of a slip or a return: what it still owed at the cut-off, in home currency.
struct Owed {
    QString number, customer, invoice;
    Date date;
    Decimal unpaid;
};

/// A document as it is read: what the walk keeps of it, and its figures in its own currency.
struct Read {
    Owed owed;
    OwnFigures figures;
    int paymark = 0;
};

/// The documents of a table that the ranges, the list and the cut-off admit, with no data group to narrow them, each
/// made by `make` from what was read of it, on as many threads as the store reads at once, and added to `owed` in the
/// order of the file. A firm has a hundred thousand slips, so none is kept, nor even made, as a row; nor is a column
/// read that the home amounts do not take, since a column far along a slip's record costs every row.
void readDocuments(Session& session, const Request& request, const HomeAmounts& home, const TableDef& table,
                   const std::function<void(Read&)>& make, std::vector<Owed>& owed) {
    const Column<QString> customer = in(table.name, outp::ctmno);
    // A customer's slips lie all over the file: a range of more than one reads most of its pages in any case, and so
    // does a cut-off, which leaves out only the slips after it.
    const Term ranged = request.firstCustomer == request.lastCustomer ? Term(customer) : unindexed(customer);
    Condition wanted = within(ranged, request.firstCustomer, request.lastCustomer) &&
                       within(in(table.name, outp::salesno), request.firstSalesperson, request.lastSalesperson) &&
                       comparison(unindexed(in(table.name, outp::tradedate)), "<=", request.cutOff);
    if (!request.customers.isEmpty())
        wanted = wanted && oneOf(customer, request.customers);
    // In this order, which the reading below counts on.
    std::vector<ColumnDef> columns{outp::tradeno, outp::ctmno,    outp::tradedate, outp::recpno,
                                   home.total(),  outp::moneypay, outp::discount,  outp::exrate};
    const bool isReturn = &table == &outback::table;
    if (isReturn)
        columns.push_back(outback::paymark);
    std::vector<Selected> selected;
    for (ColumnDef column : columns) {
        column.table = table.name;
        selected.push_back(column);
    }
    // In the order of the file, which is quicker to read than that of the numbers: the walk sorts them anyway. The
    // whole file is read in stretches at once; one customer, or a list of them, through the index of customers.
    const Query query = from(table).select(selected).where(wanted);
    Store& store = session.store;
    const bool byIndex = (!request.firstCustomer.isEmpty() && request.firstCustomer == request.lastCustomer) ||
                         !request.customers.isEmpty();
    const std::vector<Query> stretches =
        byIndex ? std::vector<Query>{query} : store.inStretches(query, stretchesAtOnce());
    // Each value made once from where the engine holds it, as a row would hold it.
    const auto text = [&](const Cells& row, int at) { return row.valueAs(columns[at], at).toText(); };
    const auto number = [&](const Cells& row, int at) { return row.valueAs(columns[at], at).toDecimal(); };
    std::vector<std::vector<Owed>> parts(stretches.size());
    store.forEachCellsAtOnce(stretches, [&](int part, const Cells& row) {
        Read read{.owed = {text(row, 0), text(row, 1), text(row, 3), row.valueAs(columns[2], 2).toDate(), {}},
                  .figures = {number(row, 4), number(row, 5), number(row, 6), number(row, 7)},
                  .paymark = isReturn ? int(number(row, 8).toInt()) : 0};
        make(read);
        parts[size_t(part)].push_back(std::move(read.owed));
    });
    size_t count = owed.size();
    for (const std::vector<Owed>& part : parts)
        count += part.size();
    owed.reserve(count);
    for (std::vector<Owed>& part : parts) {
        std::ranges::move(part, std::back_inserter(owed));
        std::vector<Owed>().swap(part);
    }
}

/// The slips as they stood at the cut-off: what later write-offs settled is open again.
void slipsAtCutOff(Session& session, const Request& request, const HomeAmounts& home, std::vector<Owed>& owed) {
    std::unordered_map<QString, std::pair<Decimal, Decimal>> undone;
    const Query later = from(cashtra::table)
                            .join(cashin::table, cashin::cashino == cashtra::cashino)
                            .select({cashtra::tradeno, cashtra::tpay, cashtra::tdis})
                            .where(laterWriteOff(request));
    for (const Row& line : session.store.fetch(later)) {
        auto& [paid, discount] = undone[line[cashtra::tradeno]];
        paid += line[cashtra::tpay];
        discount += line[cashtra::tdis];
    }
    // On the reading's threads: the write-offs undone are only looked up.
    readDocuments(
        session, request, home, outp::table,
        [&](Read& slip) {
            OwnFigures& figures = slip.figures;
            if (const auto found = undone.find(slip.owed.number); found != undone.end()) {
                const auto& [paid, allowed] = found->second;
                figures.received -= paid - allowed;
                figures.discount -= allowed;
            }
            slip.owed.unpaid = home.unpaid(figures);
        },
        owed);
}

/// The returns as negative documents: an open one, or one offset after the cut-off, owes its whole total back; one
/// offset by then owes nothing.
void returnsAtCutOff(Session& session, const Request& request, const HomeAmounts& home, std::vector<Owed>& owed) {
    std::set<QString> reopened;
    const Query later = from(cashtrb::table)
                            .join(cashin::table, cashin::cashino == cashtrb::cashino)
                            .select({cashtrb::tradeno})
                            .where(laterWriteOff(request) && cashtrb::cashmark == true);
    for (const Row& line : session.store.fetch(later))
        reopened.insert(line[cashtrb::tradeno]);
    readDocuments(
        session, request, home, outback::table,
        [&](Read& back) {
            const bool offset = back.paymark == 2 && !reopened.contains(back.owed.number);
            back.owed.unpaid = offset ? Decimal() : -home.whole(back.figures);
        },
        owed);
}

/// Slips and returns by number, a slip before a return of the same number.
void inNumberOrder(std::vector<Owed>& owed) {
    // Each number is read once, and the file mostly holds them in order already.
    const auto before = [](const Owed& a, const Owed& b) { return big5::compare(a.number, b.number) < 0; };
    if (!std::ranges::is_sorted(owed, before))
        std::ranges::stable_sort(owed, before);
}

/// A row of the report as the walk adds it up.
struct Aged {
    QString customer, invoice;
    Date date;
    int days;
    Decimal buckets[std::size(amounts)];
};

WorkTable agingOf(Session& session, const Request& request) {
    const HomeAmounts home(session, trade::receivables());
    std::vector<Owed> owed;
    // The write-offs and the documents as they stood at one moment, which the reading on several threads needs too.
    Transaction reading(session.store, Transaction::Mode::read);
    slipsAtCutOff(session, request, home, owed);
    if (request.withReturns)
        returnsAtCutOff(session, request, home, owed);
    reading.commit();
    inNumberOrder(owed);
    const int count = request.detail ? 5 : 7;
    const bool adds = !request.detail || request.addsInvoice;
    // A detail row is an invoice; slips without one are a row per customer. A totals row is a customer.
    std::vector<Aged> aged;
    // Qt's own hash compares the keys at every probe, which a hundred thousand documents feel.
    const auto hash = [](const std::pair<QString, QString>& key) { return size_t(qHash(key)); };
    std::unordered_map<std::pair<QString, QString>, size_t, decltype(hash)> index(1024, hash);
    for (const Owed& document : owed) {
        const auto key = request.detail
                             ? std::pair(document.invoice, document.invoice.isEmpty() ? document.customer : QString())
                             : std::pair(document.customer, QString());
        const int age = document.date.daysTo(request.cutOff);
        const auto [at, isNew] = index.try_emplace(key, aged.size());
        if (isNew)
            aged.push_back({document.customer, document.invoice, document.date, age, {}});
        Decimal& bucket = aged[at->second].buckets[bucketOf(age, request.first, request.step, count) - 1];
        bucket = ((adds ? bucket : Decimal()) + document.unpaid).rounded(stored);
    }
    std::vector<ColumnDef> columns(std::begin(amounts), std::end(amounts));
    columns.insert(columns.end(), {totamo, ctmno, recpno, tradedate, days});
    WorkTable rows(columns);
    for (const Aged& each : aged) {
        Decimal total;
        for (int bucket = 0; bucket < count; ++bucket)
            total += each.buckets[bucket];
        if (total.isZero())
            continue;
        Row& row = rows.append()
                       .set(ctmno, each.customer)
                       .set(recpno, each.invoice)
                       .set(tradedate, each.date)
                       .set(days, each.days)
                       .set(totamo, total);
        for (int bucket = 0; bucket < count; ++bucket)
            row.set(amounts[bucket], each.buckets[bucket]);
    }
    rows.sort({request.detail && !request.byCustomer ? ColumnDef(tradedate) : ColumnDef(ctmno)});
    return rows;
}

Report aging(Session& session, const Criteria& criteria) {
    const Request request{.cutOff = criteria[cutOff],
                          .firstCustomer = criteria[ctm::ctmno],
                          .lastCustomer = criteria.end(ctm::ctmno),
                          .firstSalesperson = criteria[outp::salesno],
                          .lastSalesperson = criteria.end(outp::salesno),
                          .customers = criteria.codes(ctm::ctmno),
                          .first = criteria[firstDays],
                          .step = criteria[interval],
                          .detail = criteria[layoutKind] == detail,
                          .addsInvoice = criteria[addsInvoice],
                          .withReturns = criteria[withReturns],
                          .byCustomer = criteria[order] == byCustomer};
    std::map<QString, Value> variables = decimalsOf(session);
    variables.merge(std::map<QString, Value>{{"dEdate", request.cutOff},
                                             {"nBday", request.first},
                                             {"nSection", request.step},
                                             {"nRate", criteria[yearlyRate]},
                                             {"nPtype", criteria[order]},
                                             {"nKtype", criteria[layoutKind]},
                                             {"lAddrecp", request.addsInvoice},
                                             {"lBmark", request.withReturns},
                                             {"cBctmno", request.firstCustomer},
                                             {"cEctmno", request.lastCustomer},
                                             {"cBsalesno", request.firstSalesperson},
                                             {"cEsalesno", request.lastSalesperson}});
    return {.rows = agingOf(session, request), .variables = std::move(variables)};
}

ReportKind agingReport() {
    const auto isDetail = [](Entry& at) { return at.row[layoutKind] == detail; };
    return {
        .caption = "應收帳齡分析表",
        .criteria = rows({
            {range(
                key(ctm::ctmno, "客戶代號 從", refer::customer).tip("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"))},
            {range(outp::salesno, "業務代號 從", refer::salesperson)},
            {field(cutOff, "計算終止日").initially([](Session& session) { return Value(session.today()); })},
            {beside({field(firstDays, "起始天數").initially(30), field(interval, "間隔天數").initially(30)})},
            {field(yearlyRate, "年利率％").decimals(4)},
            {options(order, "資料排列", {"依銷貨日期", "依客戶代號"}).initially(bySalesDate)},
            {beside({options(layoutKind, "報表類型", {"明細表", "總計表"}).initially(detail),
                     check(addsInvoice, "發票加總").initially(true).shownIf(isDetail)})},
            {check(withReturns, "加入退貨")},
            {masterdata::customerList(ctm::ctmno)},
        }),
        .layout =
            [](Session&, const Criteria& criteria) {
                return QString(criteria[layoutKind] == totals ? "rpoutday1" : "rpoutday");
            },
        .run = aging,
        .whenEmpty = {BoxKind::information, refusals::nothingInPeriod},
    };
}

} // namespace

void registerAging(FormRegistry& forms) {
    forms.add("poutday", agingReport);
}

} // namespace qnvex::accounts
