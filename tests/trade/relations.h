/*
 * Builds a list of ready-made cases, each a pair of stored documents of which one depends on the
 * other. allRelations puts the list together, partly from builders in the relations namespace that
 * serve several kinds, and partly from entries written out in place. A test gives a Relations firm
 * to a case's make function, which saves both documents and returns the kind and number of the
 * held one. The test can then load that document, apply an edit to it in memory and try to save
 * it. To see that a refused attempt left nothing behind, it takes everything() before the attempt
 * and passes that to changesSince() afterwards.
 */
#pragma once

// Every relation in which a stored document holds another, made as a firm makes it, with the edits of the held
// document that no longer fit what holds it. A test walks the list by any road that writes documents: the held
// document deleted, and each edit that no longer fits saved, must be refused and leave the store as it was.

#include "schema/catalogue.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/checkin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/gcacc.h"
#include "schema/tables/gcrate.h"
#include "schema/tables/iitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/instock.h"
#include "schema/tables/invoice.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/packing.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/preout.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemg.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/sup.h"
#include "schema/tables/upob.h"
#include "support/transacted.h"
#include "trade/amounts/consignment.h"
#include "trade/invoices/allowance.h"
#include "trade/invoices/invoices.h"
#include "trade/kinds/exports.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/write_off.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {

/// A stored document, by its kind and number.
struct HeldDocument {
    // Kept by value, so the document can still be loaded once the function that made it has
    // returned.
    DocumentKind kind;
    QString number;
};

/// An edit of the held document after which it no longer fits what holds it, and the end of the refusal's words.
struct Misfit {
    const char* what;
    // Changes the document in memory only; saving it, and meeting the refusal, is left to the
    // caller.
    std::function<void(Document&)> edit;
    // A QString because many of these texts are joined from a caption when the list is built.
    QString why;
};

// Declared ahead because make takes the firm, whose class comes after Relation.
class Relations;

/// One relation: what makes the held document and its holder, the edits that no longer fit, and one that still does.
struct Relation {
    /// Letters only: it names a test.
    const char* name;
    // Runs long after the list was built, so what it captures must still be alive then: kinds and
    // columns are copied, and a ledger held by reference has to outlast the list.
    std::function<HeldDocument(Relations&)> make;
    // May stay empty, as for the material issue made into a stock receipt; deletion is then the
    // one attempt left to refuse.
    std::vector<Misfit> misfits = {};
    // May be empty too. Calling an empty std::function throws, so test it before the call.
    std::function<void(Document&)> fits = {};
};

// GoogleTest finds this function through the namespace of Relation and prints the name of a
// failing case instead of its bytes.
inline void PrintTo(const Relation& relation, std::ostream* out) {
    *out << relation.name;
}

/// The firm that the relations are made in: customers C1 and C2, suppliers S1 and S2, and 100 of G in warehouse A.
class Relations : public TradingFirm {
public:
    Relations() {
        for (const char* customer : {"C1", "C2"})
            add(ctm::table, {{ctm::ctmno, customer}});
        for (const char* supplier : {"S1", "S2"})
            add(sup::table, {{sup::supno, supplier}});
        // Received from S2, while partnerOf makes the purchase side's documents for S1. The
        // relations that sell, lend or issue G draw on these 100.
        enter(receiving, 100, {{inp::supno, "S2"}});
    }

    /// Its number, with one line of G in warehouse A; the values go to the header or the line that has their column.
    QString document(const DocumentKind& kind, Decimal quantity, const Values& values = {}) {
        return enter(kind, quantity, values).header[kind.number];
    }

    /// A write-off of the side that pays the slip, perhaps in part by an advance, or by a cheque, and offsets the
    /// return, if one is named.
    QString writeOff(const Ledger& ledger, const QString& slip, Decimal paid, Decimal advance = {},
                     const QString& cheque = {}, const QString& offset = {}) {
        // The columns of cashin, cashtra, checkin and cashtrb are used for both ledgers, so the
        // payment tables must have columns of the same names. The partner column differs by side
        // and is taken from the ledger.
        const DocumentKind kind = writeOffKind(ledger);
        Document document{Row(ledger.writeOffs)};
        document.header.setValue(ledger.partner.name, partnerOf(ledger));
        // What the advance does not cover is paid in cash: 300 paid with an advance of 300 leaves
        // cashpay at 0.
        document.header.set(cashin::datadate, day)
            .set(cashin::totpay, paid)
            .set(cashin::prepay, advance)
            .set(cashin::cashpay, paid - advance);
        // Without a slip there are no payment lines, which is how a write-off that only offsets a
        // return is made.
        if (!slip.isEmpty())
            document.lines = {Row(ledger.slipLines).set(cashtra::tradeno, slip).set(cashtra::tpay, paid)};
        // A cheque takes over the whole amount and sets cash to 0 without regard to an advance, so
        // a caller should name a cheque only with an advance of 0.
        if (!cheque.isEmpty()) {
            document.header.set(cashin::cashpay, 0).set(cashin::checkpay, paid);
            document.cheques = {Row(ledger.cheques).set(checkin::checkno, cheque).set(checkin::amount, paid)};
        }
        // Marking the line with cashmark takes the return whole; no amount is given for it.
        if (!offset.isEmpty())
            document.extraLines = {Row(ledger.returnLines).set(cashtrb::tradeno, offset).set(cashtrb::cashmark, true)};
        return save(session, kind, document).header[kind.number];
    }

    /// An advance of the side's first partner in home currency.
    QString advance(const Ledger& ledger, Decimal amount, const QString& order = {}) {
        const DocumentKind kind = advanceKind(ledger);
        Document document{Row(ledger.advances)};
        document.header.setValue(ledger.partner.name, partnerOf(ledger));
        // Blank by default, which leaves the advance tied to no order.
        document.header.setValue(ledger.order.name, order);
        document.header.set(preout::datadate, day).set(preout::cashpay, amount);
        return save(session, kind, document).header[kind.number];
    }

    /// The side's partner that the documents are made for, and the other one.
    static QString partnerOf(const Ledger& ledger) { return ledger.partners.name == ctm::table.name ? "C1" : "S1"; }
    // The other partner is on file as well, so an edit that names it cannot be refused for an
    // unknown partner.
    static QString otherPartnerOf(const Ledger& ledger) {
        return ledger.partners.name == ctm::table.name ? "C2" : "S2";
    }

    /// The total of a stored document.
    Decimal totalOf(const HeldDocument& held) { return load(store, held.kind, held.number)->header[common::tamount]; }

    /// An invoice number given to a stored slip from book B1.
    QString invoice(const QString& slip) {
        // The book is added on the first call only, so several slips of one firm can draw from it.
        // It runs from 00000001 to 00000099, so KT00000050, used in a misfit below, lies within
        // it.
        if (!store.any(from(recpseq::table)))
            add(recpseq::table, {{recpseq::tradeno, "B1"},
                                 {recpseq::rphead3, "KT"},
                                 {recpseq::init3, "00000001"},
                                 {recpseq::final3, "00000099"}});
        // Takes the last of the numbers that issuing returns, and so relies on at least one having
        // been given.
        return invoices::issue(session, {.book = "B1", .slip = slip}).last();
    }

    /// Every row of every table but the activity log.
    QStringList everything() {
        QStringList rows;
        for (const Database& database : databases())
            for (const TableDef* table : database.tables)
                if (table->name.toString() != "syszrlog")
                    for (const Row& row : store.fetch(from(*table)))
                        rows << table->name.toString() + ":" + QString::number(row.id()) + ":" + rowText(row);
        return rows;
    }

    /// The rows that are gone since (-) and the rows that are new (+): none where nothing changed.
    QStringList changesSince(const QStringList& before) {
        // Reads the store afresh and compares whole texts. A row changed in place therefore
        // appears twice, once with its old text after "-" and once with its new text after "+".
        const QStringList now = everything();
        QStringList changes;
        for (const QString& row : before)
            if (!now.contains(row))
                changes << "-" + row;
        for (const QString& row : now)
            if (!before.contains(row))
                changes << "+" + row;
        return changes;
    }

    // Joins the values in column order, without column names, so that two readings of the same row
    // give the same text.
    static QString rowText(const Row& row) {
        QStringList values;
        for (const Value& value : row.values())
            values << value.toText();
        return values.join("|");
    }

    using TradingFirm::day;
    using TradingFirm::draft;
    using TradingFirm::enter;
    using TradingFirm::receiving;
    using TradingFirm::sale;
};

namespace relations {

// Sets by column name, so one edit can serve the tables of both sides, such as common::curtype on
// a sales slip and on a receiving slip.
inline void setHeader(Document& document, const ColumnDef& column, const Value& value) {
    document.header.setValue(column.name, value);
}
// Needs a document with at least one line.
inline void setFirstLine(Document& document, const ColumnDef& column, const Value& value) {
    document.lines.at(0).setValue(column.name, value);
}
/// The lines replaced by one new line of H.
inline void dropLines(Document& document) {
    Row other(document.lines.at(0).shape());
    // The copy brings the old line's id with it, so the id is cleared afterwards. Otherwise this
    // would be a change of goods on the same line and not a removal of it.
    other.copyFrom(document.lines.at(0)).setId(0);
    other.setValue(common::goodno.name, "H");
    // Some line tables have a pkno, by which other documents can name a line, as a lending return
    // does. The new line must not keep the old one's.
    if (other.has(common::pkno.name))
        other.setValue(common::pkno.name, 0);
    // One line remains, so the refusal cannot come from the document being empty.
    document.lines = {other};
}

/// A slip that a write-off settled: the side's slip of one line of 100.
inline Relation settledSlip(const char* name, const Ledger& ledger, const DocumentKind& kind) {
    // These lambdas outlive the call. The kind is copied into make, while the ledger is held by
    // reference and must last as long as the list.
    return {
        .name = name,
        .make =
            [&ledger, kind](Relations& firm) {
                // The quantity of 1 at 100 leaves room both ways: 0.5 brings the line to 50, below
                // what was paid, and 2 brings it to 200, which still covers the payment.
                const HeldDocument held{
                    kind,
                    firm.document(kind, 1, {{ledger.partner, Relations::partnerOf(ledger)}, {common::saleprice, 100}})};
                // Pays the total as it was stored, not the 100 of the line, so the slip is settled
                // in full whatever saving made of its total.
                firm.writeOff(ledger, held.number, firm.totalOf(held));
                return held;
            },
        .misfits = {{"another partner",
                     [&ledger](Document& slip) { setHeader(slip, ledger.partner, Relations::otherPartnerOf(ledger)); },
                     ledger.partnerCaption + "不可變更"},
                    {"another currency", [](Document& slip) { setHeader(slip, common::curtype, "USD"); },
                     "幣別不可變更"},
                    {"another rate", [](Document& slip) { setHeader(slip, common::exrate, 2); }, "匯率不可變更"},
                    {"a total below what was paid", [](Document& slip) { setFirstLine(slip, common::tradeqty, 0.5_d); },
                     "總計不可小於已沖帳金額"}},
        .fits = [](Document& slip) { setFirstLine(slip, common::tradeqty, 2); }};
}

/// A return that a write-off offset.
inline Relation offsetReturn(const char* name, const Ledger& ledger, const DocumentKind& kind) {
    return {
        .name = name,
        .make =
            [&ledger, kind](Relations& firm) {
                // The return is entered with a line of 100, and its total is then fixed in both
                // directions. A settled slip may grow, but here even a quantity of 2 is refused,
                // so the edit that fits touches only the remark.
                const HeldDocument held{
                    kind,
                    firm.document(kind, 1, {{ledger.partner, Relations::partnerOf(ledger)}, {common::saleprice, 100}})};
                // No slip and nothing paid: the offset line is all that this write-off holds.
                firm.writeOff(ledger, {}, 0, 0, {}, held.number);
                return held;
            },
        .misfits = {{"another partner",
                     [&ledger](Document& slip) { setHeader(slip, ledger.partner, Relations::otherPartnerOf(ledger)); },
                     ledger.partnerCaption + "不可變更"},
                    {"another currency", [](Document& slip) { setHeader(slip, common::curtype, "USD"); },
                     "幣別不可變更"},
                    {"another total", [](Document& slip) { setFirstLine(slip, common::tradeqty, 2); }, "總計不可變更"}},
        .fits = [](Document& slip) { setHeader(slip, outback::remark, "改"); }};
}

/// An advance that a write-off spent whole.
inline Relation spentAdvance(const char* name, const Ledger& ledger, const DocumentKind& slips,
                             const QString& caption) {
    // Here the advance is the held document. The slip is there to give the write-off something to
    // pay, and slips is the kind it is made with.
    return {
        .name = name,
        .make =
            [&ledger, slips](Relations& firm) {
                // The advance has to be stored before the write-off that draws on it. Its 300 is
                // exactly what will be spent, so the balance ends at 0.
                const QString advance = firm.advance(ledger, 300);
                const QString slip =
                    firm.document(slips, 1, {{ledger.partner, Relations::partnerOf(ledger)}, {common::saleprice, 300}});
                // The second 300 says that all of it comes from the advance, so no cash is paid.
                // Lowering the advance to 100 would leave the balance 200 short, while raising it
                // to 400 leaves 100 over.
                firm.writeOff(ledger, slip, 300, 300);
                return HeldDocument{advanceKind(ledger), advance};
            },
        .misfits = {{"less", [](Document& advance) { setHeader(advance, preout::cashpay, 100); }, caption + "餘額不足"},
                    {"another partner",
                     [&ledger](Document& advance) {
                         // Refused in the words for a short balance, not those for a changed
                         // partner: the first partner would have 300 spent and nothing paid in.
                         setHeader(advance, ledger.partner, Relations::otherPartnerOf(ledger));
                     },
                     caption + "餘額不足"}},
        .fits = [](Document& advance) { setHeader(advance, preout::cashpay, 400); }};
}

/// An order that an advance was paid against.
inline Relation orderOfAdvance(const char* name, const Ledger& ledger, const DocumentKind& orders) {
    // An advance binds the order to its partner but sets no floor under its quantity, so cutting
    // the line from 10 to 2 still fits.
    return {.name = name,
            .make =
                [&ledger, orders](Relations& firm) {
                    const QString order = firm.document(orders, 10, {{ledger.partner, Relations::partnerOf(ledger)}});
                    // The order's number goes into the advance's header, so the order must be
                    // saved first.
                    firm.advance(ledger, 100, order);
                    return HeldDocument{orders, order};
                },
            .misfits = {{"another partner",
                         [&ledger](Document& order) {
                             setHeader(order, ledger.partner, Relations::otherPartnerOf(ledger));
                         },
                         ledger.partnerCaption + "不可變更"}},
            .fits = [](Document& order) { setFirstLine(order, common::tradeqty, 2); }};
}

/// The misfits of an order line that another document moved, in the words of what it did.
inline std::vector<Misfit> movedOrderLine(const ColumnDef& partner, const QString& partnerCaption, const QString& how,
                                          bool withFloor) {
    // These edits suit an order with one line of 10 of which 4 were moved. The caller gives the
    // word for the movement in how, and it is built into each refusal but the one for the partner.
    std::vector<Misfit> misfits{
        {"another partner",
         [partner](Document& order) { setHeader(order, partner, partner.name == salc::ctmno.name ? "C2" : "S2"); },
         partnerCaption + "不可變更"},
        {"other goods", [](Document& order) { setFirstLine(order, common::goodno, "H"); },
         "已" + how + "明細的貨品及交貨日期不可變更"},
        {"another due date", [](Document& order) { setFirstLine(order, sitem::shipdate, Date(2025, 4, 1)); },
         "已" + how + "明細的貨品及交貨日期不可變更"},
        {"the line dropped", dropLines, "已" + how + "的明細不可刪除"},
        {"a line of the same goods and date put before it",
         [](Document& order) {
             // A copy of the order's own line matches it in goods and date. What was moved is
             // matched to the first of equal lines, so a new line in front would take it over.
             Row copy = order.lines.at(0);
             // Cleared to make it a new line; otherwise the same stored row would stand in the
             // document twice.
             copy.setId(0);
             order.lines.insert(order.lines.begin(), copy);
         },
         "已" + how + "的明細須在同貨品同交貨日期的明細之前"}};
    // With the floor, a quantity of 2 is refused because 4 were moved. Relations without it use
    // the same 2 as the edit that still fits.
    if (withFloor)
        misfits.push_back({"less than moved", [](Document& order) { setFirstLine(order, common::tradeqty, 2); },
                           "數量不可小於已" + how + "數量"});
    return misfits;
}

/// Lent 10, of which 8 came back.
inline Relation returnedLending() {
    // The return names the lent line itself as well as the slip, so goods, quantity and warehouse
    // are bound along with the customer. A quantity of 8, exactly what came back, is the lowest
    // that fits, and 5 is refused.
    return {.name = "LendingSlipThatAReturnNames",
            .make =
                [](Relations& firm) {
                    const DocumentKind lending = kinds::lending();
                    const Document lent = firm.enter(lending, 10, {{borrow::ctmno, "C1"}});
                    // Drafted and not entered, because its line needs two more values before it
                    // can be saved.
                    Document back =
                        firm.draft(kinds::lendingReturn(), 0,
                                   {{retbor::ctmno, "C1"}, {retbor::otradeno, lent.header[borrow::tradeno]}});
                    // bpkno takes the pkno that the lent line has after entering, which ties the
                    // return to that very line.
                    back.lines[0].set(retitem::returqty, 8).set(retitem::bpkno, lent.lines[0][britem::pkno]);
                    save(firm.session, kinds::lendingReturn(), back);
                    return HeldDocument{lending, lent.header[borrow::tradeno]};
                },
            .misfits = {{"another customer", [](Document& lent) { setHeader(lent, borrow::ctmno, "C2"); },
                         "客戶代號不可變更"},
                        {"less than came back", [](Document& lent) { setFirstLine(lent, britem::tradeqty, 5); },
                         "貨品代號:G 借出數量不可小於已還數量"},
                        {"other goods", [](Document& lent) { setFirstLine(lent, britem::goodno, "H"); },
                         "貨品代號:G 已有還貨資料,不可刪除或更換貨品、批號"},
                        {"the line dropped", dropLines, "貨品代號:G 已有還貨資料,不可刪除或更換貨品、批號"},
                        {"another warehouse", [](Document& lent) { setHeader(lent, borrow::stno, "B"); },
                         "已有還貨資料,庫別不可變更"}},
            .fits = [](Document& lent) { setFirstLine(lent, britem::tradeqty, 8); }};
}

/// A slip that a return of its goods names.
inline Relation returnedSlip(const char* name, const DocumentKind& slips, const DocumentKind& returns,
                             const ColumnDef& partner, const QString& partnerCaption, const ColumnDef& names) {
    // The side is read from the name of the partner column: the customer column means a sale with
    // C1 and C2, and any other a purchase with S1 and S2. The names parameter is the return's
    // column for the slip's number.
    return {
        .name = name,
        .make =
            [slips, returns, partner, names](Relations& firm) {
                const QString own = partner.name == outp::ctmno.name ? "C1" : "S1";
                const QString slip = firm.document(slips, 2, {{partner, own}});
                // One of the two units comes back, so 0.5 is too little and 3 still fits.
                firm.document(returns, 1, {{partner, own}, {names, slip}});
                return HeldDocument{slips, slip};
            },
        .misfits =
            {{"another partner",
              [partner](Document& slip) { setHeader(slip, partner, partner.name == outp::ctmno.name ? "C2" : "S2"); },
              partnerCaption + "不可變更"},
             {"less than came back", [](Document& slip) { setFirstLine(slip, common::tradeqty, 0.5_d); },
              QString("貨品代號:G %1數量不可小於已退數量").arg(partner.name == outp::ctmno.name ? "銷貨" : "進貨")}},
        .fits = [](Document& slip) { setFirstLine(slip, common::tradeqty, 3); }};
}

/// A slip of two units of G that two serial numbers name, by the slip's kind.
inline Relation serialNumbered(const char* name, const DocumentKind& slips, const ColumnDef& partner,
                               const QString& partnerCaption, const ColumnDef& names, const ColumnDef& kindColumn,
                               const QString& kind) {
    // The quantity may not drop below the count of serial numbers: 1 is refused against 2, and 3
    // fits. Changing the goods is refused in the same words, as no unit of G would be left for the
    // two numbers.
    return {
        .name = name,
        .make =
            [=](Relations& firm) {
                // The column's name is what counts, not its table, so a sales return is given
                // customer C1 as a sales slip is.
                const QString own = partner.name == outp::ctmno.name ? "C1" : "S1";
                const QString slip = firm.document(slips, 2, {{partner, own}});
                for (const char* number : {"SN1", "SN2"})
                    transacted(firm.store, [&] {
                        // The number alone does not tell which document is meant: sales slips and
                        // sales returns are both named in otradeno, and the kind written beside it
                        // tells them apart.
                        firm.store.insert(pdsn::table, Row(pdsn::table)
                                                           .set(pdsn::sno, number)
                                                           .set(pdsn::goodno, "G")
                                                           .setValue(names.name, slip)
                                                           .setValue(kindColumn.name, kind));
                    });
                return HeldDocument{slips, slip};
            },
        .misfits = {{"another partner",
                     [partner](Document& slip) {
                         setHeader(slip, partner, partner.name == outp::ctmno.name ? "C2" : "S2");
                     },
                     partnerCaption + "不可變更"},
                    {"fewer units than serial numbers", [](Document& slip) { setFirstLine(slip, common::tradeqty, 1); },
                     "貨品代號:G 已登錄序號2個,數量不可小於序號數"},
                    {"other goods", [](Document& slip) { setFirstLine(slip, common::goodno, "H"); },
                     "貨品代號:G 已登錄序號2個,數量不可小於序號數"}},
        .fits = [](Document& slip) { setFirstLine(slip, common::tradeqty, 3); }};
}

/// A document whose consigned line a commission settlement took: G placed by S1, sold or returned, one of 100.
inline Relation settledCommission(const char* name, const DocumentKind& kind, const ColumnDef& partner,
                                  const ColumnDef& remark) {
    // The settlement fixes the line's quantity, price and goods, so the edit that fits changes
    // only a remark. That column is passed in because it belongs to the header of the kind at
    // hand.
    return {.name = name,
            .make =
                [kind, partner](Relations& firm) {
                    transacted(firm.store, [&] {
                        // Makes S1 the supplier of G, so that the line can be found as consigned;
                        // this has to be stored before the settlement collects its lines.
                        firm.store.update(goods::table, {{goods::supno, "S1"}}, goods::goodno == "G");
                    });
                    // S1's row in gcrate is added only if the table is empty, so a second such
                    // relation can be made in the same firm.
                    if (!firm.store.any(from(gcrate::table)))
                        firm.add(gcrate::table, {{gcrate::supno, "S1"}});
                    const QString number = firm.document(kind, 1, {{partner, "C1"}, {common::saleprice, 100}});
                    Document settlement{Row(gcacc::table).set(gcacc::datadate, firm.day)};
                    // Collects the unsettled lines of that one day, with the other limits left
                    // open, so the document entered just before is among them.
                    settlement.lines = unsettledLines(firm.session, firm.day, firm.day, {}, {});
                    save(firm.session, kinds::commissionSettlement(), settlement);
                    return HeldDocument{kind, number};
                },
            .misfits = {{"another quantity", [](Document& held) { setFirstLine(held, common::tradeqty, 2); },
                         "貨品代號:G 已結算佣金,數量不可變更"},
                        {"another price", [](Document& held) { setFirstLine(held, common::saleprice, 90); },
                         "貨品代號:G 已結算佣金,單價及匯率不可變更"},
                        {"its line dropped", dropLines, "貨品代號:G 已結算佣金,不可刪除或更換貨品"}},
            .fits = [remark](Document& held) { setHeader(held, remark, "改"); }};
}

} // namespace relations

/// The list, each relation once.
inline std::vector<Relation> allRelations() {
    using namespace relations;
    // These locals are gone when a make function runs, so entries capture them by copy or take
    // firm.sale and firm.receiving from the firm they are given.
    const DocumentKind sale = kinds::salesSlip(), receiving = kinds::receiving();
    const DocumentKind customerOrder = kinds::customerOrder(), purchaseOrder = kinds::purchaseOrder();
    return {
        settledSlip("SalesSlipThatAReceiptSettled", receivables(), sale),
        settledSlip("ReceivingSlipThatAPaymentSettled", payables(), receiving),
        offsetReturn("SalesReturnThatAReceiptOffset", receivables(), kinds::salesReturn()),
        offsetReturn("PurchaseReturnThatAPaymentOffset", payables(), kinds::purchaseReturn()),
        spentAdvance("AdvanceReceivedThatAReceiptSpent", receivables(), sale, "預收款"),
        spentAdvance("AdvancePaidThatAPaymentSpent", payables(), receiving, "預付款"),
        orderOfAdvance("CustomerOrderThatAnAdvanceWasPaidAgainst", receivables(), customerOrder),
        orderOfAdvance("PurchaseOrderThatAnAdvanceWasPaidAgainst", payables(), purchaseOrder),
        {.name = "ReceiptWhoseChequeWasCashed",
         .make =
             [](Relations& firm) {
                 // The slip is there for the receipt to pay. The receipt is the held document, and
                 // its cheque is what may not change.
                 const QString slip = firm.document(firm.sale, 1, {{outp::ctmno, "C1"}, {opitem::saleprice, 100}});
                 // The advance is 0, so cheque K1 carries the whole total.
                 const QString number = firm.writeOff(receivables(), slip, firm.totalOf({firm.sale, slip}), 0, "K1");
                 // The empty condition marks every stored cheque, not K1 alone. After this the
                 // cheque's amount and number may not change, while the receipt's remark still
                 // may.
                 transacted(firm.store, [&] { firm.store.update(checkin::table, {{checkin::outchk, 2}}, {}); });
                 return HeldDocument{writeOffKind(receivables()), number};
             },
         .misfits = {{"the cheque for less", [](Document& receipt) { receipt.cheques.at(0).set(checkin::amount, 50); },
                      "不可刪除或變更"},
                     {"another cheque number",
                      [](Document& receipt) { receipt.cheques.at(0).set(checkin::checkno, "K2"); }, "不可刪除或變更"}},
         .fits = [](Document& receipt) { receipt.header.set(cashin::remark, "改"); }},
        {.name = "MaterialIssueMadeIntoAStockReceipt",
         .make =
             [](Relations& firm) {
                 // The issue has only extra lines, 2 of G from warehouse A, so it names no
                 // purchase order.
                 Document issue{Row(smop::table).set(smop::datadate, firm.day)};
                 issue.extraLines = {Row(smpitemg::table)
                                         .set(smpitemg::goodno, "G")
                                         .set(smpitemg::tradeqty, 2)
                                         .set(smpitemg::stno, "A")};
                 const QString number = save(firm.session, kinds::materialIssue(), issue).header[smop::smopno];
                 const QString receipt = firm.document(kinds::stockReceipt(), 2, {{instock::smopno, number}});
                 // The link is stored on both documents: the receipt names the issue in smopno,
                 // and here the issue is given the receipt's number in inpno. This can be done
                 // only once the receipt has its number.
                 transacted(firm.store, [&] {
                     firm.store.update(smop::table, {{smop::inpno, receipt}}, smop::smopno == number);
                 });
                 return HeldDocument{kinds::materialIssue(), number};
             }},
        {.name = "SalesSlipWithAnIssuedInvoice",
         .make =
             [](Relations& firm) {
                 // 20 at 10 makes 200, the figure that the zero-rating misfit puts in taxamount0:
                 // the whole sale changes its tax treatment while the total stays as it was. A
                 // quantity of 25 makes 250.
                 const QString slip =
                     firm.document(firm.sale, 20, {{outp::ctmno, "C1"}, {outp::taxmark, 1}, {opitem::saleprice, 10}});
                 // From here the slip carries an invoice number, and the refusals end by asking
                 // that the invoice be voided first.
                 firm.invoice(slip);
                 return HeldDocument{firm.sale, slip};
             },
         .misfits = {{"another customer", [](Document& slip) { setHeader(slip, outp::ctmno, "C2"); },
                      "客戶代號不可變更,請先作廢發票"},
                     {"more goods", [](Document& slip) { setFirstLine(slip, opitem::tradeqty, 25); },
                      "金額不可變更,請先作廢發票"},
                     {"its taxable part zero-rated, with the same total and tax",
                      [](Document& slip) { setHeader(slip, outp::taxamount0, 200); }, "金額不可變更,請先作廢發票"},
                     {"another tax type", [](Document& slip) { setHeader(slip, outp::taxmark, 2); },
                      "稅別不可變更,請先作廢發票"},
                     {"another date", [](Document& slip) { setHeader(slip, outp::tradedate, Date(2025, 3, 11)); },
                      "日期不可變更,請先作廢發票"},
                     {"the number cleared", [](Document& slip) { setHeader(slip, outp::recpno, ""); },
                      "發票號碼不可變更,請先作廢發票"},
                     {"another number", [](Document& slip) { setHeader(slip, outp::recpno, "KT00000050"); },
                      "發票號碼不可變更,請先作廢發票"}},
         .fits = [](Document& slip) { setHeader(slip, outp::remark, "改"); }},
        {.name = "InvoicedSlipThatAnAllowanceLowers",
         .make =
             [](Relations& firm) {
                 const QString slip =
                     firm.document(firm.sale, 20, {{outp::ctmno, "C1"}, {outp::taxmark, 1}, {opitem::saleprice, 10}});
                 // The allowance is for the same customer as the slip, since the invoice that it
                 // lowers was issued to C1.
                 Document allowance{Row(obrecp::table).set(obrecp::datadate, firm.day).set(obrecp::ctmno, "C1")};
                 allowance.lines = {
                     Row(obritem::table).set(obritem::recpno, firm.invoice(slip)).set(obritem::amount, 50)};
                 save(firm.session, invoices::allowanceKind(), allowance);
                 // The refusals here do not advise voiding the invoice, as they do for a slip
                 // without an allowance, because voiding it is itself one of the refused edits.
                 return HeldDocument{firm.sale, slip};
             },
         .misfits = {{"another customer", [](Document& slip) { setHeader(slip, outp::ctmno, "C2"); },
                      "客戶代號不可變更"},
                     {"more goods", [](Document& slip) { setFirstLine(slip, opitem::tradeqty, 25); }, "金額不可變更"},
                     {"another tax type", [](Document& slip) { setHeader(slip, outp::taxmark, 2); }, "稅別不可變更"},
                     {"the number cleared", [](Document& slip) { setHeader(slip, outp::recpno, ""); },
                      "發票號碼不可變更"},
                     {"its invoice voided", [](Document& slip) { setHeader(slip, outp::outmark, 1); }, "發票不可作廢"}},
         .fits = [](Document& slip) { setHeader(slip, outp::remark, "改"); }},
        {.name = "CustomerOrderThatASalesSlipShipped",
         .make =
             [customerOrder](Relations& firm) {
                 const QString order = firm.document(customerOrder, 10, {{salc::ctmno, "C1"}});
                 // Ships 4 of the 10. An order line of exactly 4 is the lowest that fits, and the
                 // floor is tested with 2.
                 firm.document(firm.sale, 4, {{outp::ctmno, "C1"}, {opitem::salcno, order}});
                 return HeldDocument{customerOrder, order};
             },
         .misfits = movedOrderLine(salc::ctmno, "客戶代號", "出貨", true),
         .fits = [](Document& order) { setFirstLine(order, common::tradeqty, 4); }},
        {.name = "CustomerOrderMadeIntoAPurchaseOrder",
         .make =
             [customerOrder, purchaseOrder](Relations& firm) {
                 const QString order = firm.document(customerOrder, 10, {{salc::ctmno, "C1"}});
                 // Purchasing 4 binds the line's goods, date and place but not its quantity, so
                 // the floor is left out and 2 fits.
                 firm.document(purchaseOrder, 4, {{po::supno, "S1"}, {pitem::salcno, order}});
                 return HeldDocument{customerOrder, order};
             },
         .misfits = movedOrderLine(salc::ctmno, "客戶代號", "採購", false),
         .fits = [](Document& order) { setFirstLine(order, common::tradeqty, 2); }},
        {.name = "PurchaseOrderThatAReceivingSlipReceived",
         .make =
             [purchaseOrder](Relations& firm) {
                 const QString order = firm.document(purchaseOrder, 10, {{po::supno, "S1"}});
                 // As with shipping, the 4 received are a floor: 4 still fits and 2 does not.
                 firm.document(firm.receiving, 4, {{inp::supno, "S1"}, {ipitem::pono, order}});
                 return HeldDocument{purchaseOrder, order};
             },
         .misfits = movedOrderLine(po::supno, "廠商代號", "進貨", true),
         .fits = [](Document& order) { setFirstLine(order, common::tradeqty, 4); }},
        {.name = "PurchaseOrderThatAMaterialIssueIssuedFor",
         .make =
             [purchaseOrder](Relations& firm) {
                 const QString order = firm.document(purchaseOrder, 10, {{po::supno, "S1"}});
                 // The issue names the order on its line. It sets no floor, so the order can go
                 // down to 2 although 4 were issued.
                 firm.document(kinds::materialIssue(), 4, {{smop::supno, "S1"}, {smpitemp::pono, order}});
                 return HeldDocument{purchaseOrder, order};
             },
         .misfits = movedOrderLine(po::supno, "廠商代號", "領料", false),
         .fits = [](Document& order) { setFirstLine(order, common::tradeqty, 2); }},
        returnedLending(),
        returnedSlip("SalesSlipThatAReturnNames", sale, kinds::salesReturn(), outp::ctmno, "客戶代號",
                     outback::otradeno),
        returnedSlip("ReceivingSlipThatAReturnNames", receiving, kinds::purchaseReturn(), inp::supno, "廠商代號",
                     inpback::otradeno),
        {.name = "PlacementThatACounterReturnNames",
         .make =
             [](Relations& firm) {
                 const QString placed = firm.document(kinds::placement(), 10, {{cabinet::ctmno, "C1"}});
                 // The return's header names the placement. The 6 in the edit that fits is below
                 // the 10 placed but still above the 4 that came back.
                 firm.document(kinds::counterReturn(), 4, {{upob::ctmno, "C1"}, {upob::cabino, placed}});
                 return HeldDocument{kinds::placement(), placed};
             },
         .misfits = {{"another customer", [](Document& placed) { setHeader(placed, cabinet::ctmno, "C2"); },
                      "客戶代號不可變更"}},
         .fits = [](Document& placed) { setFirstLine(placed, common::tradeqty, 6); }},
        serialNumbered("SalesSlipThatSerialNumbersName", sale, outp::ctmno, "客戶代號", pdsn::otradeno, pdsn::outype,
                       "銷貨"),
        serialNumbered("ReceivingSlipThatSerialNumbersName", receiving, inp::supno, "廠商代號", pdsn::itradeno,
                       pdsn::intype, "進貨"),
        serialNumbered("SalesReturnThatSerialNumbersName", kinds::salesReturn(), outback::ctmno, "客戶代號",
                       pdsn::otradeno, pdsn::outype, "銷退"),
        settledCommission("SalesSlipThatACommissionSettlementTook", sale, outp::ctmno, outp::remark),
        settledCommission("SalesReturnThatACommissionSettlementTook", kinds::salesReturn(), outback::ctmno,
                          outback::remark),
        {.name = "ExportInvoiceThatAPackingListNames",
         .make =
             [](Relations& firm) {
                 const QString shipped = firm.document(kinds::exportInvoice(), 10, {{invoice::ctmno, "C1"}});
                 // Packs all 10, yet lowering the invoice to 6 still fits: the packing list binds
                 // the customer and not the quantity.
                 firm.document(kinds::packingList(), 10, {{packing::ctmno, "C1"}, {packing::invono2, shipped}});
                 return HeldDocument{kinds::exportInvoice(), shipped};
             },
         .misfits = {{"another customer", [](Document& shipped) { setHeader(shipped, invoice::ctmno, "C2"); },
                      "客戶代號不可變更"}},
         .fits = [](Document& shipped) { setFirstLine(shipped, common::tradeqty, 6); }},
        {.name = "CustomerOrderThatAnExportInvoiceShips",
         .make =
             [customerOrder](Relations& firm) {
                 const QString order = firm.document(customerOrder, 10, {{salc::ctmno, "C1"}});
                 // An export invoice holds the order more loosely than a sales slip does. It takes
                 // 4, and the order line may still drop to 2; of the edits tried here only the
                 // change of customer is refused.
                 firm.document(kinds::exportInvoice(), 4, {{invoice::ctmno, "C1"}, {iitem::salcno, order}});
                 return HeldDocument{customerOrder, order};
             },
         .misfits = {{"another customer", [](Document& order) { setHeader(order, salc::ctmno, "C2"); },
                      "客戶代號不可變更"}},
         .fits = [](Document& order) { setFirstLine(order, common::tradeqty, 2); }},
    };
}

} // namespace qnvex::trade
