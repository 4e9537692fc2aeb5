// What a clerk waits for at the forms of the documents that came after the sales slip and the orders: opening each
// form, and its browse window from it. Every timing includes the painting.

#include "desk.h"
#include "measure.h"

#include "platform/values/text.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/goods.h"
#include "schema/tables/outrecp.h"
#include "stockdocs/material_issues/rules.h"
#include "stockdocs/receipts/receipt_form.h"
#include "stockdocs/stocktaking/stocktaking.h"
#include "trade/kinds/kinds.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/write_off.h"

namespace qnvex::bench {
namespace {

/// Where a kind of document is stored.
struct Stored {
    const TableDef* header;
    Name number;
    Name date;
    std::vector<const TableDef*> lines = {};
};

Stored storedAs(const trade::DocumentKind& kind) {
    Stored stored{kind.table, kind.number.name, kind.date.name};
    for (const trade::LineTable* lines : {&kind.lines, &kind.extraLines})
        if (lines->table)
            stored.lines.push_back(lines->table);
    return stored;
}

/// The documents that each firm has at least, in proportion to its sales: the sample firm makes few of some kinds.
int documentsOf(Firm& firm) {
    return &firm == &Firm::large() ? 20'000 : 20;
}

constexpr int linesPerDocument = 3;

/// Writes a document of the kind with its lines of goods on file.
void write(Store& store, const Stored& stored, const QString& number, const Date& date, const WorkTable& goods,
           int made) {
    store.insert(*stored.header, Row(*stored.header).setValue(stored.number, number).setValue(stored.date, date));
    for (const TableDef* table : stored.lines)
        for (int line = 1; line <= linesPerDocument; ++line) {
            Row row(*table);
            row.setValue(stored.number, number);
            for (const auto& [name, value] : std::initializer_list<std::pair<Name, Value>>{
                     {stored.date, date},
                     {"goodno", goods[(made * linesPerDocument + line) % goods.size()][goods::goodno]},
                     {"line_no", line},
                     {"pkno", line},
                     {"tradeqty", 1}})
                if (row.has(name))
                    row.setValue(name, value);
            store.insert(*table, row);
        }
}

/// Tops the firm up to its documents of the kind, dated over the last 450 days, with numbers that begin with Z, which
/// no numbering of the sample firm gives. A form opens on its first or its last document, and those are made here too,
/// the same in either firm, so that what is timed grows with the firm and not with the lines of the document shown.
void topUp(Firm& firm, const Stored& stored) {
    Store& store = firm.session().store;
    const int wanted = documentsOf(firm);
    const int had = int(store.count(from(*stored.header)));
    const Date today = firm.session().today();
    const std::pair<QString, Date> shown[] = {{"0000000000", Date(2000, 1, 1)}, {"Z999999999", today}};
    const auto isThere = [&](const QString& number) {
        return store.count(from(*stored.header).where(*stored.header->column(stored.number) == number)) > 0;
    };
    if (had >= wanted && std::ranges::all_of(shown, [&](const auto& document) { return isThere(document.first); }))
        return;
    const WorkTable goods = store.fetch(from(goods::table).select({goods::goodno}).limit(500));
    Transaction transaction(store);
    for (const auto& [number, date] : shown)
        if (!isThere(number))
            write(store, stored, number, date, goods, 0);
    for (int made = had; made < wanted; ++made)
        write(store, stored, "Z" + zeroFilled(made + 1, 9), today.addDays(-(wanted - made) * 450 / wanted), goods,
              made);
    transaction.commit();
    if (store.count(from(*stored.header)) < wanted)
        throw Error(stored.header->name.toString() + ": the documents were not made");
}

struct DocumentForm {
    const char* caption;
    const char* function;
    std::function<Stored()> stored;
};

Stored ofKind(trade::DocumentKind (*kind)()) {
    return storedAs(kind());
}

const DocumentForm forms[] = {
    {"transfer", "tran", [] { return ofKind(trade::kinds::transfer); }},
    {"lending", "borrow", [] { return ofKind(trade::kinds::lending); }},
    {"lending return", "retbor", [] { return ofKind(trade::kinds::lendingReturn); }},
    {"stocktaking", "chkstock", [] { return ofKind(stockdocs::stocktaking); }},
    {"material issue", "smop", [] { return ofKind(stockdocs::materialIssue); }},
    {"stock receipt", "instock", [] { return ofKind(stockdocs::stockReceipt); }},
    {"exchange", "change", [] { return ofKind(trade::kinds::exchange); }},
    {"customer quotation", "quot", [] { return ofKind(trade::kinds::customerQuotation); }},
    {"purchase order", "po", [] { return ofKind(trade::kinds::purchaseOrder); }},
    {"requisition", "prepo", [] { return ofKind(trade::kinds::requisition); }},
    {"receivable write-off", "cashin", [] { return storedAs(trade::writeOffKind(trade::receivables())); }},
    {"payable write-off", "cashout", [] { return storedAs(trade::writeOffKind(trade::payables())); }},
    {"customer advance", "preout", [] { return storedAs(trade::advanceKind(trade::receivables())); }},
    {"supplier advance", "prein", [] { return storedAs(trade::advanceKind(trade::payables())); }},
    {"received cheque", "checkin",
     [] {
         return Stored{&checkin::table, checkin::checkno.name, checkin::datadate.name};
     }},
    {"issued cheque", "checkout",
     [] {
         return Stored{&checkout::table, checkout::checkno.name, checkout::datadate.name};
     }},
    {"issued invoice", "outrecp",
     [] {
         return Stored{&outrecp::table, outrecp::recpno.name, outrecp::recpdate.name};
     }},
};

void opening(benchmark::State& state, Firm& firm, const DocumentForm& form) {
    topUp(firm, form.stored());
    Desk desk(firm, form.function);
    for (auto _ : state) {
        untimed(state, [&] { desk.close(); });
        desk.open();
    }
}

void browsing(benchmark::State& state, Firm& firm, const DocumentForm& form) {
    topUp(firm, form.stored());
    Desk desk(firm, form.function);
    for (auto _ : state)
        desk.press(Qt::Key_M, Qt::AltModifier);
    if (desk.dialogsShown == 0)
        throw Error(QString(form.function) + ": the browse window did not open");
}

using Timing = void (*)(benchmark::State&, Firm&, const DocumentForm&);

std::vector<Measure> bySize() {
    const std::pair<const char*, Timing> timings[] = {{"open the %1 form", opening},
                                                      {"open the %1 browse window", browsing}};
    std::vector<Measure> measures;
    for (const DocumentForm& form : forms)
        for (const auto& [what, timing] : timings) {
            const std::string name = QString(what).arg(form.caption).toStdString() + ", large firm against small";
            const Timing run = timing;
            measures.emplace_back(
                name, 1.5, [&form, run](auto& state) { run(state, Firm::large(), form); },
                [&form, run](auto& state) { run(state, Firm::small(), form); });
        }
    return measures;
}

const std::vector<Measure> measures = bySize();

} // namespace
} // namespace qnvex::bench
