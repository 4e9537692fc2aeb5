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
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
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

/// The bytes of the texts of a stretch's documents, where they stay put while the documents are walked: a block at a
/// time, so that the reading makes no text, nor anything else of its own, for each of a hundred thousand slips.
class Texts {
public:
    std::string_view keep(QByteArrayView bytes) {
        const auto size = size_t(bytes.size());
        if (size == 0)
            return {};
        if (size > room_) {
            room_ = std::max(blockSize, size);
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
            free_ = blocks_.back().get();
        }
        char* const at = free_;
        std::memcpy(at, bytes.data(), size);
        free_ += size;
        room_ -= size;
        return {at, size};
    }

private:
    static constexpr size_t blockSize = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    size_t room_ = 0;
};

QString textOf(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

/// What the walk needs of a slip or a return: what it still owed at the cut-off, in home currency. Its texts are in
/// UTF-8, as a row would hold them, among the `Texts` of its stretch.
struct Owed {
    std::string_view number, customer, invoice;
    Date date;
    Decimal unpaid;
};

/// A document as it is read: what the walk keeps of it, and its figures in its own currency.
struct Read {
    Owed owed;
    OwnFigures figures;
    int paymark = 0;
};

/// The documents that the walk goes over, and where their texts are.
struct Documents {
    std::vector<Owed> owed;
    std::vector<Texts> texts;
};

/// A table of texts found by the bytes of a document's number, as the write-offs after the cut-off are.
struct ByBytes {
    using is_transparent = void;
    size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
};
template <class T>
using ByNumber = std::unordered_map<std::string, T, ByBytes, std::equal_to<>>;

std::string bytesOf(const QString& text) {
    return text.toUtf8().toStdString();
}

/// The documents of a table that the ranges, the list and the cut-off admit, with no data group to narrow them, each
/// made by `make` from what was read of it, on as many threads as the store reads at once, and added to `documents` in
/// the order of the file. A firm has a hundred thousand slips, so none is kept, nor even made, as a row, and none of
/// their texts is made: each is kept as the engine's bytes; nor is a column read that the home amounts do not take,
/// since a column far along a slip's record costs every row.
void readDocuments(Session& session, const Request& request, const HomeAmounts& home, const TableDef& table,
                   const std::function<void(Read&)>& make, Documents& documents) {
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
    const auto number = [&](const Cells& row, int at) { return row.numberAs(columns[at], at); };
    struct Part {
        std::vector<Owed> owed;
        Texts texts;
        // The customer of the document before, whose slips often follow each other.
        std::string_view customer;
    };
    std::vector<Part> parts(stretches.size());
    store.forEachCellsAtOnce(stretches, [&](int at, const Cells& row) {
        Part& part = parts[size_t(at)];
        QByteArray made;
        const auto text = [&](int column) { return row.textBytesAs(columns[column], column, made); };
        const QByteArrayView customer = text(1);
        if (part.customer != std::string_view(customer.data(), size_t(customer.size())))
            part.customer = part.texts.keep(customer);
        Read read{.owed = {part.texts.keep(text(0)),
                           part.customer,
                           part.texts.keep(text(3)),
                           row.valueAs(columns[2], 2).toDate(),
                           {}},
                  .figures = {number(row, 4), number(row, 5), number(row, 6), number(row, 7)},
                  .paymark = isReturn ? int(number(row, 8).toInt()) : 0};
        make(read);
        part.owed.push_back(read.owed);
    });
    size_t count = documents.owed.size();
    for (const Part& part : parts)
        count += part.owed.size();
    documents.owed.reserve(count);
    for (Part& part : parts) {
        documents.owed.insert(documents.owed.end(), part.owed.begin(), part.owed.end());
        std::vector<Owed>().swap(part.owed);
        documents.texts.push_back(std::move(part.texts));
    }
}

/// The slips as they stood at the cut-off: what later write-offs settled is open again.
void slipsAtCutOff(Session& session, const Request& request, const HomeAmounts& home, Documents& documents) {
    ByNumber<std::pair<Decimal, Decimal>> undone;
    const Query later = from(cashtra::table)
                            .join(cashin::table, cashin::cashino == cashtra::cashino)
                            .select({cashtra::tradeno, cashtra::tpay, cashtra::tdis})
                            .where(laterWriteOff(request));
    for (const Row& line : session.store.fetch(later)) {
        auto& [paid, discount] = undone[bytesOf(line[cashtra::tradeno])];
        paid += line[cashtra::tpay];
        discount += line[cashtra::tdis];
    }
    // On the reading's threads: the write-offs undone are only looked up.
    readDocuments(
        session, request, home, outp::table,
        [&](Read& slip) {
            OwnFigures& figures = slip.figures;
            if (!undone.empty())
                if (const auto found = undone.find(slip.owed.number); found != undone.end()) {
                    const auto& [paid, allowed] = found->second;
                    figures.received -= paid - allowed;
                    figures.discount -= allowed;
                }
            slip.owed.unpaid = home.unpaid(figures);
        },
        documents);
}

/// The returns as negative documents: an open one, or one offset after the cut-off, owes its whole total back; one
/// offset by then owes nothing.
void returnsAtCutOff(Session& session, const Request& request, const HomeAmounts& home, Documents& documents) {
    ByNumber<bool> reopened;
    const Query later = from(cashtrb::table)
                            .join(cashin::table, cashin::cashino == cashtrb::cashino)
                            .select({cashtrb::tradeno})
                            .where(laterWriteOff(request) && cashtrb::cashmark == true);
    for (const Row& line : session.store.fetch(later))
        reopened.emplace(bytesOf(line[cashtrb::tradeno]), true);
    readDocuments(
        session, request, home, outback::table,
        [&](Read& back) {
            const bool offset = back.paymark == 2 && !reopened.contains(back.owed.number);
            back.owed.unpaid = offset ? Decimal() : -home.whole(back.figures);
        },
        documents);
}

/// Slips and returns by number, a slip before a return of the same number.
void inNumberOrder(std::vector<Owed>& owed) {
    // The file mostly holds them in order already.
    const auto before = [](const Owed& a, const Owed& b) { return big5::compareUtf8(a.number, b.number) < 0; };
    if (!std::ranges::is_sorted(owed, before))
        std::ranges::stable_sort(owed, before);
}

/// A row of the report as the walk adds it up.
struct Aged {
    std::string_view customer, invoice;
    Date date;
    int days;
    Decimal buckets[std::size(amounts)];
};

WorkTable agingOf(Session& session, const Request& request) {
    const HomeAmounts home(session, trade::receivables());
    Documents documents;
    // The write-offs and the documents as they stood at one moment, which the reading on several threads needs too.
    Transaction reading(session.store, Transaction::Mode::read);
    slipsAtCutOff(session, request, home, documents);
    if (request.withReturns)
        returnsAtCutOff(session, request, home, documents);
    reading.commit();
    std::vector<Owed>& owed = documents.owed;
    inNumberOrder(owed);
    const int count = request.detail ? 5 : 7;
    const bool adds = !request.detail || request.addsInvoice;
    // A detail row is an invoice; slips without one are a row per customer. A totals row is a customer.
    std::vector<Aged> aged;
    using Key = std::pair<std::string_view, std::string_view>;
    const auto hash = [](const Key& key) {
        const std::hash<std::string_view> of;
        return of(key.first) * 31 + of(key.second);
    };
    std::unordered_map<Key, size_t, decltype(hash)> index(1024, hash);
    for (const Owed& document : owed) {
        const Key key = request.detail
                            ? Key(document.invoice, document.invoice.empty() ? document.customer : std::string_view())
                            : Key(document.customer, std::string_view());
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
                       .set(ctmno, textOf(each.customer))
                       .set(recpno, textOf(each.invoice))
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
