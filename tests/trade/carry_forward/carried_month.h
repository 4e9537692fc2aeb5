/*
 * Enters a small set of linked documents through the ordinary saves and boils the resulting books
 * down to lines of text that can be compared. Constructing a Month stores the goods, partners and
 * warehouses; make() then enters the documents, sets the closing date and re-totals, and has to
 * run before the document numbers mean anything. figures() takes a snapshot, everything() gives
 * the criteria for a carry-forward, and listed() and carried() read what came of it. All of it
 * works on the one Session handed in, so changes made elsewhere to its store or settings show up
 * here.
 */
#pragma once

// A month of a small firm to carry forward, and the figures that the re-totals and the stock reports give of it.

#include "core/settings/modules.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/system.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/hcashin.h"
#include "schema/tables/hcashtrb.h"
#include "schema/tables/hinp.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/htran.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "support/transacted.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/kinds/kinds.h"
#include "trade/movements/movements.h"
#include "trade/recheck/balances_check.h"
#include "trade/recheck/lots.h"
#include "trade/recheck/recheck.h"
#include "trade/saving/save.h"
#include "trade/settlement/ledger.h"
#include "trade/settlement/write_off.h"

namespace qnvex::trade {

// Each figure becomes one string, a label, its keys and its value, so two snapshots can be
// compared as plain vectors and a difference names the row. The table reads are ordered, as a
// changed row order would otherwise look like a changed figure.
inline std::vector<QString> figuresOf(Session& books_) {
    std::vector<QString> all;
    const auto add = [&](const QString& what, const WorkTable& rows, std::vector<ColumnDef> columns) {
        for (const Row& row : rows) {
            QString line = what;
            for (const ColumnDef& column : columns)
                line += " " + row.value(column.name).toText();
            all.push_back(line);
        }
    };
    add("dgoods", books_.store.fetch(from(dgoods::table).orderBy({dgoods::stno, dgoods::goodno})),
        {dgoods::stno, dgoods::goodno, dgoods::quantity});
    // Lots at zero are left out, so a row that holds 0 and a row that is gone give the same
    // snapshot. The customer counters below do likewise, while dgoods and goods list their zeros.
    add("bgoods",
        books_.store.fetch(
            from(bgoods::table).where(bgoods::quantity != 0).orderBy({bgoods::stno, bgoods::goodno, bgoods::lotno})),
        {bgoods::stno, bgoods::goodno, bgoods::lotno, bgoods::quantity});
    add("goods", books_.store.fetch(from(goods::table).orderBy({goods::goodno})), {goods::goodno, goods::quantity});
    add("stock", stockTotals(books_, MovementProfile::stockReport), {moved::stno, moved::goodno, moved::tradeqty});
    add("lots", lotTotals(books_, MovementProfile::retotal, {}, false),
        {moved::stno, moved::goodno, moved::lotno, moved::tradeqty});
    add("credit", books_.store.fetch(from(ctm::table).orderBy({ctm::ctmno})),
        {ctm::ctmno, ctm::usecredit, ctm::prepay, ctm::pointqty});
    add("counters",
        books_.store.fetch(from(cgoods::table).where(cgoods::tradeqty != 0).orderBy({cgoods::ctmno, cgoods::goodno})),
        {cgoods::ctmno, cgoods::goodno, cgoods::tradeqty});
    // What a partner owes or is owed is the unpaid part of the slips less the returns whose
    // paymark is not 2. Both ledgers print a positive amount under the same label, so only the
    // partner's code tells them apart. Partners at zero are dropped.
    for (const Ledger* ledger : {&receivables(), &payables()}) {
        std::map<QString, Decimal> owed;
        books_.store.forEach(from(ledger->slips),
                             [&](const Row& row) { owed[ledger->partnerOf(row)] += row[outp::unpay]; });
        books_.store.forEach(from(ledger->returns).where(Term(*ledger->returns.column("paymark")) != 2),
                             [&](const Row& row) { owed[ledger->partnerOf(row)] -= row.value("tamount").toDecimal(); });
        for (const auto& [partner, amount] : owed)
            if (amount != 0)
                all.push_back("owed " + partner + " " + amount.toString());
    }
    return all;
}

inline void retotalAll(Session& books_) {
    retotalStock(books_);
    retotalLots(books_);
    retotalConsignedStock(books_);
    recheckCredit(books_, {});
    recheckPoints(books_, {});
    recheckReceipts(books_, {}, {});
    recheckPayments(books_, {}, {});
}

/// A month of a small firm with lots: two receipts of two lots, a slip settled with its return offset, a slip partly
/// paid, one unpaid, a transfer between warehouses, a supplier paid for one receipt, and a slip after the day.
class Month {
public:
    // The lots module is switched on before any document is saved, as the lines of make() name
    // lots.
    explicit Month(Session& books) : books_(books) {
        books.settings.set(setting::lotsModule, true);
        for (const char* code : {"G", "H"})
            insert(goods::table, Row(goods::table).set(goods::goodno, code).set(goods::cost, 40));
        for (const char* code : {"C1", "C2"})
            insert(ctm::table, Row(ctm::table).set(ctm::ctmno, code));
        insert(sup::table, Row(sup::table).set(sup::supno, "S1"));
        // A warehouse the store already holds is kept, and not inserted twice.
        for (const char* code : {"A", "B"})
            if (!books.store.any(from(stock::table).where(stock::stno == code)))
                insert(stock::table, Row(stock::table).set(stock::stno, code));
    }

    // The order matters: receipts come first to bring in the lots that are sold, the return names
    // the number of s1, and the write-offs need stored totals. Of lot L1, 10 - 4 + 1 - 2 leaves 5
    // in A and 2 in B; of L2, 5 - 2 - 1 leaves 2.
    void make() {
        r1 = slip(kinds::receiving(), {{inp::supno, "S1"}}, {{"G", "L1", 10, 50}, {"H", "", 4, 30}});
        r2 = slip(kinds::receiving(), {{inp::supno, "S1"}}, {{"G", "L2", 5, 50}});
        s1 = slip(kinds::salesSlip(), {{outp::ctmno, "C1"}}, {{"G", "L1", 4, 100}});
        b1 = slip(kinds::salesReturn(), {{outback::ctmno, "C1"}, {outback::otradeno, s1}}, {{"G", "L1", 1, 100}});
        s2 = slip(kinds::salesSlip(), {{outp::ctmno, "C1"}}, {{"G", "L2", 2, 100}});
        s3 = slip(kinds::salesSlip(), {{outp::ctmno, "C2"}}, {{"H", "", 1, 100}});
        Document moving{Row(tran::table).set(tran::tradedate, day).set(tran::stno, "A").set(tran::istno, "B")};
        moving.lines = {Row(tritem::table).set(tritem::goodno, "G").set(tritem::lotno, "L1").set(tritem::tradeqty, 2)};
        t1 = save(books_, kinds::transfer(), moving).header[tran::tradeno];
        // Totals are read back from the store rather than worked out from the lines, so they hold
        // whatever tax the save added.
        const Decimal s1Total = total(outp::table, s1), b1Total = total(outback::table, b1);
        e1 = writeOff(receivables(), "C1", {{s1, s1Total}}, {b1}, s1Total - b1Total);
        // Pays 100 of a slip whose goods alone come to 200, so part of it stays open.
        e2 = writeOff(receivables(), "C1", {{s2, 100}}, {}, 100);
        p1 = writeOff(payables(), "S1", {{r1, total(inp::table, r1)}}, {}, total(inp::table, r1));
        later =
            slip(kinds::salesSlip(), {{outp::ctmno, "C2"}, {outp::tradedate, day.addDays(25)}}, {{"G", "L2", 1, 100}});
        // 30 March, between the documents of 10 March and the later slip of 4 April. It is set
        // after the last save, so none of the entries above meets it.
        books_.settings.set(setting::closingDate, day.addDays(20));
        // The figures to keep are the re-totals' own.
        retotal();
    }

    std::vector<QString> figures() { return figuresOf(books_); }

    void retotal() { retotalAll(books_); }

    // Covers every kind that can be carried, up to the day of the documents; only the later slip
    // is dated beyond it.
    CarryForwardCriteria everything() const {
        std::vector<const TableDef*> kinds;
        for (const CarriedKind& kind : carriedKinds())
            kinds.push_back(kind.header);
        return {.until = day, .kinds = kinds};
    }

    /// Each document of the preview: "number moves" or "number why".
    static std::map<QString, QString> listed(const WorkTable& preview) {
        // Keyed by number alone: if two rows shared a number, the later one would replace the
        // earlier.
        std::map<QString, QString> said;
        for (const Row& row : preview)
            said[row[carried::number]] = row[carried::moves] == carried::yes ? "moves" : row[carried::why];
        return said;
    }

    // The twin is queried under the name of the column's own table, so the column of the live
    // table serves for its twin too.
    bool carried(const TableDef& twin, const Column<QString>& number, const QString& code) {
        return books_.store.any(from(twin, number.table).where(number == code));
    }

    const Date day{2025, 3, 10};
    // Numbers given by the saves, empty until make() has run.
    QString r1, r2, s1, b1, s2, s3, t1, e1, e2, p1, later;

    struct Line {
        const char* goods;
        const char* lot;
        int quantity;
        int price;
    };

    void insert(const TableDef& table, const Row& row) {
        transacted(books_.store, [&] { books_.store.insert(table, row); });
    }

    // The given values are set after the defaults and so override them, which is how the later
    // slip gets its own date. Columns are looked up by name because each kind has its own tables;
    // the kind's header table must have a stno column.
    QString slip(const DocumentKind& kind, const std::vector<std::pair<ColumnDef, Value>>& values,
                 const std::vector<Line>& lines) {
        Document draft{Row(*kind.table).set(kind.date, day).set(*kind.table->column("stno"), "A")};
        for (const auto& [column, value] : values)
            draft.header.set(column, value);
        for (const Line& line : lines) {
            Row row(*kind.lines.table);
            row.setValue("goodno", line.goods).setValue("lotno", line.lot);
            row.setValue("tradeqty", Decimal(line.quantity)).setValue("saleprice", Decimal(line.price));
            draft.lines.push_back(row);
        }
        return save(books_, kind, draft).header[kind.number];
    }

    // The slip must exist, as the row found is used without a check.
    Decimal total(const TableDef& table, const QString& number) {
        return books_.store.first(from(table).where(in(table.name, outp::tradeno) == number))
            ->value("tamount")
            .toDecimal();
    }

    // The slips' amounts add up to totpay, while cashpay is the money alone. For e1 the two differ
    // by the total of the return b1, which covers the rest.
    QString writeOff(const Ledger& ledger, const char* partner, const std::vector<std::pair<QString, Decimal>>& slips,
                     const std::vector<QString>& returns, Decimal paid) {
        Decimal settled = 0;
        for (const auto& slip : slips)
            settled += slip.second;
        Document draft{Row(ledger.writeOffs)};
        draft.header.setValue(ledger.partner.name, QString(partner))
            .setValue("datadate", day)
            .setValue("cashpay", paid)
            .setValue("totpay", settled);
        for (const auto& [number, amount] : slips)
            draft.lines.push_back(Row(ledger.slipLines).setValue("tradeno", number).setValue("tpay", amount));
        // A return carries no amount here, only the mark that it is taken up.
        for (const QString& number : returns)
            draft.extraLines.push_back(
                Row(ledger.returnLines).setValue("tradeno", number).setValue("cashmark", Value(true)));
        return save(books_, writeOffKind(ledger), draft).header[cashin::cashino];
    }

private:
    // Held by reference: the session must outlive the Month.
    Session& books_;
};

} // namespace qnvex::trade
