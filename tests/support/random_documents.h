#pragma once

// A seeded run of saves, edits and deletes, after which the stock by warehouse and by lot and the goods' counters must
// equal a model of their own, the lots must add up to their warehouses, and the re-total must change nothing. Lines
// name no lot, or one of two, and the firm starts without a lot row. Documents hold one another as in a firm:
// write-offs settle slips and spend advances, slips and orders name orders, a stock receipt names its material issue,
// sales slips take invoice numbers, which allowances lower, the bank cashes cheques now and then, and where an area
// records them (`recordingSerials`), serial numbers name the slips that received, sold and took back their units. No
// stored row may then name a document that is gone, what a slip shows paid must be what the write-offs paid of it, the
// numbers of an invoice book must follow the dates of their slips, no write-off may have spent a balance of advances
// below zero, a cashed cheque stays as it was paid, no serial number is sold twice, and no lot holds more than it took
// in (`RelationsModel`). An area passes its own kinds; it needs to teach the run nothing, as lines are filled and
// counted by their table:
//
//     RandomDocuments(firm, {receivingKind(), returnKind()}).run(1000);

#include "core/settings/modules.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemc.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/dorder.h"
#include "schema/tables/gcacc.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/gcitem.h"
#include "schema/tables/gcrate.h"
#include "schema/tables/goods.h"
#include "schema/tables/id_recp.h"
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
#include "schema/tables/pdsnio.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/preout.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "support/document_model.h"
#include "support/relations_model.h"
#include "support/test_firm.h"
#include "trade/amounts/consignment.h"
#include "trade/consignment/distribution.h"
#include "trade/holds/holds.h"
#include "trade/invoices/invoices.h"
#include "trade/kinds/every_kind.h"
#include "trade/kinds/kinds.h"
#include "trade/movements/counter_stock.h"
#include "trade/movements/movements.h"
#include "trade/recheck/balances_check.h"
#include "trade/recheck/recheck.h"
#include "trade/saving/save.h"
#include "trade/serials/serial_slips.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/ledger.h"

#include <random>

namespace qnvex::trade {

class RandomDocuments {
public:
    /// Kinds of one table edit each other's documents. A save that a rule refuses is passed over.
    RandomDocuments(TestFirm& firm, std::vector<DocumentKind> kinds, unsigned seed = 1)
        : firm_(firm), kinds_(std::move(kinds)), dice_(seed),
          model_([&firm] { return firm.settings[setting::lotsModule]; },
                 [&firm] { return firm.settings.get2mark(350, 1) == "1"; },
                 [this](const QString& goods) { return pointRates_.contains(goods) ? pointRates_.at(goods) : 0; },
                 [this](const QString&) { return pointsHolder_; }) {
        // A write-off may pay a slip past what it owes, as the clerk agrees when asked.
        firm.prompter.answerWhenever("超過未沖金額", Answer::yes);
        // Two goods earn points and one is redeemed with them, the balance going to the customer's points customer.
        for (const QString& code : goods_) {
            const Decimal rate = pointRates_.contains(code) ? pointRates_.at(code) : 0;
            firm.add(goods::table, {{goods::goodno, code},
                                    {goods::pointtype, rate > 0   ? 2
                                                       : rate < 0 ? 3
                                                                  : 1},
                                    {goods::pointqty, rate.abs()},
                                    {goods::supno, consigned_.contains(code) ? supplier_ : QString()},
                                    {goods::kindno, code == "螺絲" ? "K1" : ""}});
        }
        // The supplier places some goods with the firm: one by its code, one by its category, one without a rate.
        firm.add(gcrate::table, {{gcrate::supno, supplier_}});
        firm.add(gcitem::table,
                 {{gcitem::supno, supplier_}, {gcitem::pkno, 1}, {gcitem::goodno, "G1"}, {gcitem::pfrate, 20}});
        firm.add(gcitem::table, {{gcitem::supno, supplier_},
                                 {gcitem::pkno, 2},
                                 {gcitem::kindno, "K1"},
                                 {gcitem::pfrate, Decimal::scaled(125, 1)}});
        firm.add(ctm::table, {{ctm::ctmno, customer_}, {ctm::rctmno1, pointsHolder_}});
        firm.add(ctm::table, {{ctm::ctmno, pointsHolder_}, {ctm::pointqty, openingPoints_}});
        // What the points customer held before the run, as a carry-forward's opening slip keeps it: no sale spends
        // more than is there.
        firm.add(outp::table, {{outp::tradeno, "P0"},
                               {outp::tradedate, Date(2024, 12, 31)},
                               {outp::ctmno, pointsHolder_},
                               {outp::rctmno1, pointsHolder_},
                               {outp::addpoint, openingPoints_},
                               {outp::hmark, 1},
                               {outp::clsmark, "Y"}});
        firm.add(sup::table, {{sup::supno, supplier_}, {sup::supname, "大同五金行"}});
        for (const QString& code : warehouses_)
            if (!firm.store.any(from(stock::table).where(stock::stno == code)))
                firm.add(stock::table, {{stock::stno, code}});
        for (const Ledger* ledger : {&receivables(), &payables()}) {
            settled_[&ledger->slipLines] = &ledger->slips;
            settled_[&ledger->returnLines] = &ledger->returns;
            paid_.insert({&ledger->slipLines, &ledger->returnLines, &ledger->cheques});
        }
        names_[&opitem::table] = {{"salcno", &salc::table}};
        names_[&po::table] = {{"salcno", &salc::table}};
        names_[&ipitem::table] = {{"pono", &po::table}};
        names_[&smpitemp::table] = {{"pono", &po::table}};
        names_[&reqitem::table] = {{"pono", &po::table}};
        names_[&instock::table] = {{"smopno", &smop::table}};
        names_[&outback::table] = {{"otradeno", &outp::table}};
        names_[&inpback::table] = {{"otradeno", &inp::table}};
        names_[&retbor::table] = {{"otradeno", &borrow::table}};
        names_[&iitem::table] = {{"salcno", &salc::table}};
        names_[&packing::table] = {{"invono2", &invoice::table}};
        firm.add(recpseq::table, {{recpseq::tradeno, invoiceBook_},
                                  {recpseq::rphead3, "KT"},
                                  {recpseq::init3, "00000001"},
                                  {recpseq::final3, "99999999"}});
    }

    /// Leaves a warehouse blank now and then, or names one that is not on file.
    RandomDocuments& withBlankWarehouses() {
        blankWarehouses_ = true;
        return *this;
    }

    /// Turns, now and then, a stored document of the table into documents of the kind, as a clerk presses a
    /// conversion's button; it returns their numbers, and may refuse.
    using Conversion = std::function<QStringList(Session&, const QString& number)>;
    RandomDocuments& converting(const TableDef& table, DocumentKind into, Conversion conversion) {
        conversions_.push_back({&table, std::move(into), std::move(conversion)});
        return *this;
    }

    /// Types a unit's serial number, of the goods, over the one shown, perhaps taking one of those that the slip may
    /// still take.
    using SerialTyping = std::function<QString(const QString& goods, const QString& shown, QStringList& takeable)>;
    /// Records the serial numbers of a slip's units as its 序號 button does: the slip's kind as a serial number names
    /// it, its number, partner and date, each unit's typed by `type`; it may refuse.
    using SerialRecording = std::function<void(Session&, const SerialSlip&, const QString& number,
                                               const QString& partner, const Date&, const SerialTyping& type)>;
    /// Now and then records serial numbers on a stored slip of a kind that takes them, which the run's other steps
    /// then edit and delete.
    RandomDocuments& recordingSerials(SerialRecording record) {
        recordSerials_ = std::move(record);
        return *this;
    }

    void run(int steps) {
        for (int step = 0; step < steps; ++step) {
            day_ = step * 90 / steps;
            const DocumentKind& kind = kinds_[below(kinds_.size())];
            auto& documents = stored_[kind.table];
            const int action = documents.empty() ? 0 : below(10);
            const QString number =
                action < 5 ? QString() : std::next(documents.begin(), below(documents.size()))->first;
            if (action == 8 && convertRandom(kind, number))
                continue;
            if ((action == 6 || action == 7) && recordSerials(kind, number))
                continue;
            if (action < 9) {
                saveRandom(kind, number);
                continue;
            }
            eraseRandom(kind, number);
        }
        EXPECT_LT(refused_, steps / 3);
        expectModelStock();
        expectRetotalChangesNothing();
        expectRecheckChangesNothing();
        for (const Ledger* ledger : {&receivables(), &payables()}) {
            expectAdvanceBalances(*ledger);
            expectPaidAsWrittenOff(*ledger);
        }
        expectPointsAsModelled();
        expectInvoicesInDateOrder();
        if (stored_.contains(&gcacc::table)) {
            EXPECT_GT(firm_.store.count(from(gcacc1::table).where(gcacc1::tranmark == true)), 0)
                << "too few settled returns to tell";
        }
        if (recordSerials_) {
            EXPECT_GT(serialsRecorded_, steps / 50) << "too few serial numbers recorded to tell";
            EXPECT_GT(firm_.store.count(from(pdsnio::table).where(pdsnio::iotype == trade::serials::returned)), 0)
                << "too few serial numbers taken back to tell";
        }
        relations_.expectWhole(firm_.session);
    }

private:
    using Stock = DocumentModel::Stock;
    using LotStock = DocumentModel::LotStock;

    int below(size_t limit) { return int(dice_() % limit); }
    QString oneOf(const QStringList& choices) { return choices[below(choices.size())]; }
    /// With `blankWarehouses`, now and then left blank, as a clerk passes the box, which the save must refuse where
    /// the stock moves.
    QString warehouse() {
        return blankWarehouses_ && below(25) == 0 ? oneOf({QString(), unfiledWarehouse_}) : oneOf(warehouses_);
    }
    Decimal quantity() { return Decimal::scaled(below(2200) - 200, 2); }

    static void put(Row& row, const std::vector<std::pair<Name, Value>>& values) {
        for (const auto& [name, value] : values)
            if (row.has(name))
                row.setValue(name, value);
    }

    /// A slip settled, a return offset or a cheque.
    Row randomPayment(const TableDef& table) {
        Row line(table);
        QString document;
        if (const auto source = settled_.find(&table); source != settled_.end() && below(10)) {
            const auto& documents = stored_[source->second];
            if (!documents.empty())
                document = std::next(documents.begin(), below(documents.size()))->first;
        }
        const Decimal paid = Decimal::scaled(below(60000) - 5000, 2);
        put(line, {{"tradeno", document},
                   {"tpay", paid},
                   {"tdis", below(3) ? Decimal() : paid / 10},
                   {"cashmark", below(4) != 0},
                   {"checkno", QString("K%1").arg(below(40))},
                   {"amount", paid},
                   {"outchk", 1 + below(3)}});
        return line;
    }

    /// Now and then, the number of a stored document of the kind that the row may name.
    void nameStored(Row& row, const TableDef& table) {
        for (const auto& [column, held] : names_[&table])
            if (const auto documents = stored_.find(held);
                documents != stored_.end() && !documents->second.empty() && below(3) == 0)
                row.setValue(column, std::next(documents->second.begin(), below(documents->second.size()))->first);
    }

    Row randomLine(const TableDef& table) {
        if (paid_.contains(&table))
            return randomPayment(table);
        Row line(table);
        nameStored(line, table);
        const Decimal moved = below(20) ? quantity() : 0;
        put(line, {{"goodno", below(20) ? oneOf(goods_) : ""},
                   {"lotno", below(4) ? "" : oneOf({"L1", "L2"})},
                   {"stno", warehouse()},
                   {"tradeqty", moved},
                   {"btradeqty", -moved},
                   {"returqty", quantity()},
                   {"factqty", quantity()},
                   {"baseqty", quantity()},
                   {"qtya", quantity()},
                   {"qtyb", quantity()},
                   {"saleprice", below(500)},
                   {"btype", int(below(8) == 0)},
                   {"gmark", below(8) == 0 ? "1" : ""},
                   {"mpmark", int(below(8) == 0)},
                   {"ttype", oneOf({"-", "+"})},
                   {"outmark", below(2) == 0}});
        // What a distribution has of each goods to share out: now and then less than it allots.
        if (&table == &doitem::table)
            line.setValue("doqty", below(10) ? Decimal(below(30)) : quantity());
        // The customers of a distribution and what each is allotted.
        if (&table == &doitemg::table || &table == &doitemc::table)
            line.setValue("ctmno", below(20) ? oneOf({customer_, pointsHolder_}) : QString());
        takeOrderLine(line, table);
        if (&table == &zb_dsitem::table)
            fillDistributed(line);
        if (&table == &obritem::table)
            nameInvoice(line);
        return line;
    }

    /// A distribution's line moves goods from one of the run's two customers' counters to the other's, now and then
    /// from a counter to itself, or nothing.
    void fillDistributed(Row& line) {
        const bool fromFirst = below(2) == 0;
        line.set(zb_dsitem::octmno, fromFirst ? customer_ : pointsHolder_)
            .set(zb_dsitem::ictmno, below(15) == 0 ? line[zb_dsitem::octmno]
                                    : fromFirst    ? pointsHolder_
                                                   : customer_)
            .set(zb_dsitem::dtqty, below(20) ? Decimal::scaled(below(600), 2) : Decimal());
    }

    /// Now and then the distribution just saved makes what its lines lack, which the model then follows as it follows
    /// every return and placement; a counter that holds too little refuses it whole.
    void distributeNow(const QString& number) {
        if (below(2))
            return;
        try {
            const Distribution made = distribute(firm_.session, number);
            for (const auto& [numbers, kind] :
                 {std::pair{&made.returns, kinds::counterReturn()}, std::pair{&made.placements, kinds::placement()}})
                for (const QString& document : *numbers) {
                    const Document stored = *load(firm_.store, kind, document);
                    stored_[kind.table][document] = model_.follow(kind, stored, stored);
                }
        } catch (const Refusal& refusal) {
            EXPECT_FALSE(refusal.message().contains("存檔不成功")) << refusal.what();
            ++refused_;
        }
    }

    /// An allowance's line names an invoice given to a slip, now and then one that was voided, and now and then one
    /// that was never issued; and now and then it certifies a return of the slip, which another allowance may
    /// certify already.
    void nameInvoice(Row& line) {
        const Condition voided = outp::outmark == 1;
        const WorkTable invoiced =
            firm_.store.fetch(from(outp::table)
                                  .select({outp::recpno, outp::tradeno})
                                  .where(outp::recpno != QString() && (below(8) ? !voided : voided)));
        if (invoiced.empty() || below(12) == 0) {
            line.set(obritem::recpno, "KT99999999");
            return;
        }
        const Row& invoice = invoiced[below(invoiced.size())];
        line.set(obritem::recpno, invoice[outp::recpno]);
        const WorkTable returns = firm_.store.fetch(
            from(outback::table).select({outback::tradeno}).where(outback::otradeno == invoice[outp::tradeno]));
        if (!returns.empty() && below(3) == 0)
            line.set(obritem::otradeno, returns[below(returns.size())][outback::tradeno]);
    }

    /// A clerk voids an invoice in the register of voids, which an allowance against it refuses.
    bool mayVoid(const QString& invoice) {
        try {
            refuseHeldVoid(firm_.store, invoice);
            return true;
        } catch (const Refusal&) {
            return false;
        }
    }

    /// A line that names an order takes, as a clerk brings it in, the goods and due date of one of the order's lines,
    /// now and then of none.
    void takeOrderLine(Row& line, const TableDef& table) {
        for (const auto& [column, held] : names_[&table]) {
            const TableDef* ordered = held == &salc::table ? &sitem::table
                                      : held == &po::table ? &pitem::table
                                                           : nullptr;
            const QString order = line.value(column).toText();
            if (!ordered || order.isEmpty() || below(5) == 0)
                continue;
            std::vector<Row> lines;
            for (const Row& row : firm_.store.fetch(from(*ordered)))
                if (row.value(column).toText() == order)
                    lines.push_back(row);
            if (!lines.empty()) {
                const Row& of = lines[below(lines.size())];
                put(line, {{"goodno", of.value("goodno")}, {"shipdate", of.value("shipdate")}});
            }
        }
    }

    void change(std::vector<Row>& lines, const TableDef& table) {
        std::erase_if(lines, [this](const Row&) { return below(3) == 0; });
        for (int added = below(3); added >= 0; --added)
            lines.insert(lines.begin() + below(lines.size() + 1), randomLine(table));
        if (below(5) == 0)
            lines.push_back(Row(lines.front()));
    }

    void saveRandom(const DocumentKind& kind, const QString& number) {
        Document draft = number.isEmpty() ? Document{Row(*kind.table)} : *load(firm_.store, kind, number);
        // What a distribution's 轉單 made changes with the distribution alone: a clerk mostly deletes it instead.
        const bool distributed = draft.header.has("dsno") && !draft.header.value("dsno").toText().isEmpty();
        if (distributed && below(4) != 0) {
            eraseRandom(kind, number);
            return;
        }
        // A placement whose goods may have been sold or come back keeps its warehouse and its lines, mostly.
        const QString placedFrom = kind.table == &cabinet::table ? draft.header[cabinet::stno] : QString();
        const std::vector<Row> placedLines = placedFrom.isEmpty() || below(4) == 0 ? std::vector<Row>() : draft.lines;
        // Sales slips, which take invoice numbers, are dated more or less as they come, as are the counter sales that
        // make them, and allowances after them.
        const bool takesInvoices = kind.table == &outp::table || kind.table == &upoi::table;
        const int day = takesInvoices ? std::max(day_ - below(8), 0) : kind.table == &obrecp::table ? day_ : below(90);
        // A clerk who edits an invoiced slip voids its invoice first and keeps its date; another is refused often
        // enough.
        const bool invoiced = draft.header.has(outp::recpno.name) && !draft.header[outp::recpno].isEmpty();
        const bool voids = invoiced && below(10) != 0 && mayVoid(draft.header[outp::recpno]);
        if (voids) {
            transacted(firm_.store, [&] {
                firm_.store.update(outp::table, {{outp::outmark, 1}}, outp::tradeno == number);
            });
            // The slip is edited as it stands once voided.
            draft = *load(firm_.store, kind, number);
        }
        if (!invoiced || !voids)
            put(draft.header, {{kind.date.name, Date(2025, 1, 1).addDays(day)}});
        put(draft.header, {{"stno", warehouse()},
                           {"istno", warehouse()},
                           {"ocstno", warehouse()},
                           {"stmark", int(below(6) == 0)},
                           {"taxmark", 1 + below(3)}});
        if (!placedFrom.isEmpty() && below(8) != 0)
            draft.header.set(cabinet::stno, placedFrom);
        put(draft.header,
            {{"ctmno", customer_}, {"supno", supplier_}, {"prepay", below(4) ? Decimal() : Decimal(below(300))}});
        nameStored(draft.header, *kind.table);
        for (const auto& [table, rows] : kind.lineTables())
            change(draft.*rows, *table.table);
        for (const Row& line : placedLines)
            if (std::ranges::none_of(draft.lines, [&](const Row& kept) { return kept.id() == line.id(); }))
                draft.lines.push_back(line);
        returnLentLines(kind, draft);
        takeBackAsPlaced(kind, draft);
        settleLines(kind, draft, number);
        allotLinedGoods(kind, draft);
        for (const Ledger* ledger : {&receivables(), &payables()})
            if (kind.table == &ledger->advances)
                fillAdvance(*ledger, draft.header);
        if (draft.header.has(cashin::totpay.name)) {
            Decimal total;
            for (const Row& line : draft.lines)
                if (!line.value("tradeno").toText().isEmpty())
                    total += line.value("tpay").toDecimal();
            draft.header.setValue(cashin::totpay.name, total);
            draft.header.setValue(cashin::exrate.name, Decimal(1 + below(2)));
        }
        takeBooks(kind, draft);
        try {
            const QString billedBefore = number.isEmpty() ? QString() : madeSlipOf(kind, number);
            const QString saved = save(firm_.session, kind, draft).header[kind.number];
            expectCountStands(kind, draft);
            expectCounterCountStands(kind, saved);
            // As it is stored, not as the save says it stored it.
            stored_[kind.table][saved] = model_.follow(kind, draft, *load(firm_.store, kind, saved));
            if (kind.table == &ctmgchk::table)
                billNow(saved);
            const QString slip = kind.table == &upoi::table ? madeSlipOf(kind, saved) : saved;
            // The slip that a counter sale makes, or a count that bills what it found missing, is settled and invoiced
            // as any, and the slips' kinds may not touch it. It moves no stock, and its goods earn their points as
            // every slip's do.
            if (kind.table == &upoi::table || kind.table == &ctmgchk::table) {
                const QString made = madeSlipOf(kind, saved);
                if (!billedBefore.isEmpty() && billedBefore != made)
                    stored_[&outp::table].erase(billedBefore);
                const DocumentKind slips = kinds::salesSlip();
                if (const std::optional<Document> written =
                        made.isEmpty() ? std::nullopt : load(firm_.store, slips, made))
                    stored_[&outp::table][made] = model_.follow(slips, *written, *written);
            }
            if (kind.table == &zb_dsorder::table)
                distributeNow(saved);
            if (takesInvoices && below(3) == 0) {
                invoices::issue(firm_.session, {.book = invoiceBook_, .slip = slip});
                relations_.invoiced(firm_.store, slip);
            }
            if (below(6) == 0)
                cashACheque();
        } catch (const Refusal& refusal) {
            EXPECT_FALSE(refusal.message().contains("存檔不成功")) << refusal.what();
            // A count without a lot counts the warehouse whole, whatever lots hold it.
            EXPECT_FALSE(kind.table == &sgoods::table && refusal.message().contains("未輸入批號")) << refusal.what();
            ++refused_;
        }
    }

    /// A counter return takes the goods back mostly into a warehouse that placed the first of them at the customer's
    /// counter, and mostly leaves their lots to the save, which takes them back into the lots that sent them there.
    void takeBackAsPlaced(const DocumentKind& kind, Document& draft) {
        if (kind.table != &upob::table || draft.lines.empty())
            return;
        QStringList placedFrom;
        firm_.store.forEach(from(cabitem::table)
                                .join(cabinet::table, cabinet::cabino == cabitem::cabino)
                                .select({cabinet::stno})
                                .where(cabinet::ctmno == draft.header[upob::ctmno] &&
                                       cabitem::goodno == draft.lines.front()[upitem::goodno])
                                .orderBy({rowId(cabitem::table)}),
                            [&](const Row& placed) { placedFrom << placed[cabinet::stno]; });
        if (!placedFrom.isEmpty() && below(8) != 0)
            draft.header.set(upob::stno, placedFrom[below(placedFrom.size())]);
        for (Row& line : draft.lines)
            if (below(8) != 0)
                line.set(upitem::lotno, QString());
    }

    /// A return of lent goods that names a lending slip takes its lines back against that slip's lines, with their
    /// goods and lot, now and then against one that it does not hold, as a clerk brings them in.
    void returnLentLines(const DocumentKind& kind, Document& draft) {
        if (kind.table != &retbor::table || draft.header[retbor::otradeno].isEmpty())
            return;
        const WorkTable lent =
            firm_.store.fetch(from(britem::table).where(britem::tradeno == draft.header[retbor::otradeno]));
        if (lent.empty())
            return;
        for (Row& line : draft.lines) {
            const Row& of = lent[below(lent.size())];
            line.set(retitem::bpkno, of[britem::pkno]);
            if (below(5) != 0)
                line.set(retitem::goodno, of[britem::goodno]).set(retitem::lotno, of[britem::lotno]);
        }
    }

    /// A settlement of the commission keeps most of the lines that it took, and takes those of a stretch of the run's
    /// days that no settlement took, as the clerk brings them in.
    void settleLines(const DocumentKind& kind, Document& draft, const QString& number) {
        if (kind.table != &gcacc::table)
            return;
        std::vector<Row> kept;
        if (const std::optional<Document> stored = number.isEmpty() ? std::nullopt : load(firm_.store, kind, number))
            for (const Row& line : stored->lines)
                if (below(4))
                    kept.push_back(line);
        const Date begins = Date(2025, 1, 1).addDays(below(90));
        const std::vector<Row> brought =
            unsettledLines(firm_.session, begins, begins.addDays(below(30)), QString(), QString(), number);
        for (const Row& line : brought)
            if (std::ranges::none_of(kept, [&](const Row& one) {
                    return one[gcacc1::tradeno] == line[gcacc1::tradeno] && one[gcacc1::pkno] == line[gcacc1::pkno] &&
                           one[gcacc1::tranmark] == line[gcacc1::tranmark];
                }))
                kept.push_back(line);
        draft.lines = std::move(kept);
    }

    /// A distribution lists each goods and customer once, now and then twice, and allots mostly the goods that it
    /// lists, once to a customer, now and then more than it lists of them.
    void allotLinedGoods(const DocumentKind& kind, Document& draft) {
        if (kind.table != &dorder::table || draft.lines.empty())
            return;
        std::set<QString> listed;
        if (below(6))
            std::erase_if(draft.lines, [&](const Row& line) { return !listed.insert(line[doitem::goodno]).second; });
        for (Row& allotment : draft.extraLines)
            if (below(6))
                allotment.set(doitemg::goodno, draft.lines[below(draft.lines.size())][doitem::goodno])
                    .set(doitemg::tradeqty, Decimal(below(6)));
        std::set<QString> customers;
        if (below(6))
            std::erase_if(draft.cheques,
                          [&](const Row& line) { return !customers.insert(line[doitemc::ctmno]).second; });
        std::set<std::pair<QString, QString>> cells;
        if (below(6))
            std::erase_if(draft.extraLines, [&](const Row& line) {
                return !cells.insert({line[doitemg::ctmno], line[doitemg::goodno]}).second;
            });
    }

    /// What the warehouse held of the goods as of the end of that day, without the stored count `without`.
    Decimal stockAsOf(const QString& goods, const QString& warehouse, Date date, const QString& without = {}) {
        Decimal held;
        for (const Row& row :
             stockTotals(firm_.session, MovementProfile::retotal,
                         {.goods = {goods}, .fromWarehouse = warehouse, .toWarehouse = warehouse, .until = date}))
            if (row[moved::stno] == warehouse && row[moved::goodno] == goods)
                held += row[moved::tradeqty];
        if (!without.isEmpty())
            for (const Row& line :
                 firm_.store.fetch(from(sgitem::table)
                                       .where(sgitem::tradeno == without && sgitem::goodno == goods &&
                                              sgitem::stno == warehouse && sgitem::tradedate <= date)))
                held -= line[sgitem::tradeqty];
        return held;
    }

    /// A count, new or corrected, counts each line without a lot against the book of its goods in its warehouse as of
    /// the count's date, without the count itself, as the clerk reads it.
    void takeBooks(const DocumentKind& kind, Document& draft) {
        if (kind.table != &sgoods::table)
            return;
        for (Row& line : draft.lines)
            if (line[sgitem::lotno].isEmpty())
                line.set(sgitem::baseqty, stockAsOf(line[sgitem::goodno], line[sgitem::stno],
                                                    draft.header[sgoods::tradedate], draft.header[sgoods::tradeno]));
    }

    /// Where one line without a lot counted the goods in the warehouse, the warehouse then holds the count as of the
    /// count's date, however the lots held them.
    void expectCountStands(const DocumentKind& kind, const Document& counted) {
        if (kind.table != &sgoods::table)
            return;
        std::map<std::pair<QString, QString>, std::vector<const Row*>> byPlace;
        for (const Row& line : counted.lines)
            if (hasGoods(line))
                byPlace[{line[sgitem::goodno], line[sgitem::stno]}].push_back(&line);
        for (const auto& [place, lines] : byPlace) {
            if (lines.size() == 1 && lines[0]->value(sgitem::lotno.name).toText().isEmpty()) {
                EXPECT_EQ(stockAsOf(place.first, place.second, counted.header[sgoods::tradedate]),
                          (*lines[0])[sgitem::factqty])
                    << place.first.toStdString() << " in " << place.second.toStdString();
            }
        }
    }

    /// After a count of a customer's counter, each goods stands there at what was counted as of the count's day.
    void expectCounterCountStands(const DocumentKind& kind, const QString& number) {
        if (kind.table != &ctmgchk::table)
            return;
        const std::optional<Document> counted = load(firm_.store, kind, number);
        for (const Row& line : counted->lines)
            EXPECT_EQ(counterStockAsOf(firm_.session, counted->header[ctmgchk::ctmno], line[cgkitem::goodno],
                                       counted->header[ctmgchk::datadate]),
                      line[cgkitem::qtyb])
                << line[cgkitem::goodno].toStdString() << " at the counter of "
                << counted->header[ctmgchk::ctmno].toStdString();
    }

    /// The slip that a counter sale or a billed count made, if any.
    QString madeSlipOf(const DocumentKind& kind, const QString& number) {
        if (kind.table == &upoi::table)
            return firm_.store.value(upoi::tradeno, from(upoi::table).where(upoi::upno == number));
        if (kind.table == &ctmgchk::table)
            return firm_.store.value(ctmgchk::tradeno, from(ctmgchk::table).where(ctmgchk::ctmgkno == number));
        return {};
    }

    /// Now and then a count bills what it found missing; one that found nothing missing says so.
    void billNow(const QString& count) {
        if (below(3))
            return;
        try {
            billCount(firm_.session, count);
        } catch (const Refusal& refusal) {
            EXPECT_TRUE(refusal.message().contains("無盤虧") || refusal.message().contains("已轉過")) << refusal.what();
        }
    }

    /// A document that another one holds is not deleted, and is asked no question.
    void eraseRandom(const DocumentKind& kind, const QString& number) {
        firm_.prompter.answerWhenever(kind.eraseQuestion, Answer::yes);
        const QString slip = madeSlipOf(kind, number);
        try {
            erase(firm_.session, kind, number);
            stored_[kind.table].erase(number);
            // A counter sale, or a billed count, takes its slip with it.
            if (!slip.isEmpty())
                stored_[&outp::table].erase(slip);
        } catch (const Refusal& refusal) {
            // A slip that a counter sale made says which to delete instead, and a placement stays while what it
            // placed has been sold.
            const QString message = refusal.message();
            EXPECT_TRUE(message.endsWith("無法刪除") || message.endsWith("刪除即可") ||
                        message.contains("寄售庫存不足"))
                << refusal.what();
            ++refused_;
        }
    }

    /// Where the kind's slips take serial numbers, records them on the slip: each unit's kept, cleared, taken from
    /// those that the slip may take, typed anew where it receives, and now and then one typed before, which may be
    /// taken, gone or of other goods.
    bool recordSerials(const DocumentKind& kind, const QString& number) {
        const auto side = std::ranges::find(serialSlips(), kind.table, &SerialSlip::header);
        if (!recordSerials_ || side == serialSlips().end())
            return false;
        const std::optional<Document> slip = load(firm_.store, kind, number);
        if (!slip)
            return true;
        const bool receives = side->kind == trade::serials::received;
        const auto type = [this, receives](const QString& goods, const QString& shown, QStringList& takeable) {
            const int choice = below(20);
            if (below(60) == 0 && serialsTyped_ > 0)
                return QString("%1-%2").arg(oneOf(goods_)).arg(1 + below(serialsTyped_));
            if (choice < 6)
                return shown;
            if (choice < 9)
                return QString();
            if (!takeable.empty())
                return takeable.takeAt(below(takeable.size()));
            return receives ? QString("%1-%2").arg(goods).arg(++serialsTyped_) : QString();
        };
        try {
            recordSerials_(firm_.session, *side, number, slip->header.value(side->partner.name).toText(),
                           slip->header.value(kind.date.name).toDate(), type);
            ++serialsRecorded_;
        } catch (const Refusal& refusal) {
            EXPECT_FALSE(refusal.message().contains("存檔不成功")) << refusal.what();
        }
        return true;
    }

    /// Where the kind's documents convert: what was made is stored as its kind saved it.
    bool convertRandom(const DocumentKind& kind, const QString& number) {
        const auto conversion = std::ranges::find(conversions_, kind.table, &Converting::table);
        if (conversion == conversions_.end())
            return false;
        try {
            for (const QString& made : conversion->convert(firm_.session, number)) {
                const Document stored = *load(firm_.store, conversion->into, made);
                stored_[conversion->into.table][made] = model_.follow(conversion->into, stored, stored);
            }
        } catch (const Refusal& refusal) {
            EXPECT_FALSE(refusal.message().contains("存檔不成功")) << refusal.what();
        }
        return true;
    }

    /// The bank pays one of the cheques still outstanding in either register.
    void cashACheque() {
        const TableDef& cheques = below(2) ? receivables().cheques : payables().cheques;
        const WorkTable outstanding = firm_.store.fetch(from(cheques).where(in(cheques.name, checkin::outchk) != 2));
        if (!outstanding.empty())
            relations_.cashed(firm_.store, cheques, outstanding[below(outstanding.size())]);
    }

    /// Of the run's partner, in cash, by a cheque or both, in the home currency (perhaps left blank) or another,
    /// perhaps against an order that the run stored. Cheque numbers repeat, among advances and with the write-offs'
    /// cheques.
    void fillAdvance(const Ledger& ledger, Row& advance) {
        QString order;
        if (const auto& orders = stored_[&ledger.orders]; !orders.empty() && below(3))
            order = std::next(orders.begin(), below(orders.size()))->first;
        const Decimal cheque = below(3) ? Decimal::scaled(below(60000), 2) : Decimal();
        put(advance, {{ledger.partner.name, &ledger.partners == &ctm::table ? customer_ : supplier_},
                      {ledger.order.name, order},
                      {"curtype", oneOf({"", "NTD", "USD"})},
                      {"exrate", Decimal(below(3))},
                      {"cashpay", Decimal::scaled(below(60000) - 5000, 2)},
                      {"chkpay", cheque},
                      {"checkno", cheque.isZero() && below(2) ? QString() : QString("K%1").arg(below(40))},
                      {"amount", cheque}});
    }

    template <typename Quantities>
    static Quantities withoutZeros(Quantities stock) {
        std::erase_if(stock, [](const auto& entry) { return entry.second.isZero(); });
        return stock;
    }

    Stock warehouseStock() {
        Stock stock;
        for (const Row& row : firm_.store.fetch(from(dgoods::table))) {
            EXPECT_TRUE(stock.emplace(std::pair(row[dgoods::goodno], row[dgoods::stno]), row[dgoods::quantity]).second);
            EXPECT_FALSE(row[dgoods::stno].isEmpty())
                << "stock of " << row[dgoods::goodno].toStdString() << " in a warehouse without a code";
            EXPECT_NE(row[dgoods::stno], unfiledWarehouse_)
                << "stock of " << row[dgoods::goodno].toStdString() << " in a warehouse not on file";
        }
        return withoutZeros(stock);
    }

    /// Each customer's counter, with at most one row for a pair of customer and goods, and none below nothing.
    DocumentModel::CounterStock counterStock() {
        DocumentModel::CounterStock stock;
        for (const Row& row : firm_.store.fetch(from(cgoods::table))) {
            EXPECT_TRUE(
                stock.emplace(std::pair(row[cgoods::ctmno], row[cgoods::goodno]), row[cgoods::tradeqty]).second);
            EXPECT_GE(row[cgoods::tradeqty], Decimal()) << "at the counter of " << row[cgoods::ctmno].toStdString();
        }
        return withoutZeros(stock);
    }

    /// A document's move of the lots at a customer's counter: its day, whether it placed, took back or sold, the lot
    /// (none for a sale) and how much.
    struct CounterLotMove {
        Date day;
        int rank;
        std::pair<QString, QString> lot;
        Decimal moved;
    };

    /// What the lots have out at each counter, as the returns read it: none more than it sent less what came back into
    /// it, and all of them together that less what the counter sold of them, each sale taking, first placed first,
    /// what the lots had out by its day, after what was placed and taken back that day.
    void expectCounterLotsOut(const std::map<std::tuple<QString, QString, QString, QString>, Decimal>& sentLessBack,
                              std::map<std::pair<QString, QString>, std::vector<CounterLotMove>> moves) {
        Transaction reading(firm_.store, Transaction::Mode::read);
        for (auto& [place, ofPlace] : moves) {
            const auto& [customer, goods] = place;
            std::ranges::stable_sort(
                ofPlace, {}, [](const CounterLotMove& move) { return std::tuple(move.day, move.rank, move.lot); });
            std::vector<std::pair<std::pair<QString, QString>, Decimal>> lots;
            for (const CounterLotMove& move : ofPlace) {
                if (move.rank < 2) {
                    auto found =
                        std::ranges::find(lots, move.lot, &std::pair<std::pair<QString, QString>, Decimal>::first);
                    if (found == lots.end())
                        found = lots.insert(lots.end(), {move.lot, Decimal()});
                    found->second += move.moved;
                    continue;
                }
                Decimal left = move.moved;
                for (auto& [lot, out] : lots) {
                    const Decimal part = std::min(out, left);
                    if (part > 0)
                        out -= part, left -= part;
                }
            }
            Decimal expected, read;
            for (const auto& [lot, out] : lots)
                expected += out;
            for (const CounterLot& lot : counterLots(firm_.store, customer, goods)) {
                read += lot.out;
                const auto sent = sentLessBack.find({customer, goods, lot.warehouse, lot.lotno});
                EXPECT_LE(lot.out, sent == sentLessBack.end() ? Decimal() : sent->second)
                    << "lot '" << lot.lotno.toStdString() << "' of " << goods.toStdString() << " has more out at "
                    << customer.toStdString() << "'s counter than it sent there";
            }
            EXPECT_EQ(read, expected) << "what the lots of " << goods.toStdString() << " have out at "
                                      << customer.toStdString() << "'s counter, the sales taken off them";
        }
        reading.commit();
    }

    /// What the counter-stock ledger adds up from the lines, as of today.
    DocumentModel::CounterStock counterLedgerOfToday() {
        DocumentModel::CounterStock stock;
        for (const Row& row : counterLedger(firm_.session, {.until = firm_.session.today()}))
            stock[{row[atCounter::ctmno], row[atCounter::goodno]}] = row[atCounter::closing];
        return withoutZeros(stock);
    }

    LotStock lotStock() {
        LotStock stock;
        for (const Row& row : firm_.store.fetch(from(bgoods::table))) {
            const DocumentModel::Lot lot{row[bgoods::goodno], row[bgoods::stno], row[bgoods::lotno]};
            EXPECT_TRUE(stock.emplace(lot, row[bgoods::quantity]).second);
            EXPECT_FALSE(row[bgoods::stno].isEmpty())
                << "a lot of " << row[bgoods::goodno].toStdString() << " in a warehouse without a code";
        }
        return stock;
    }

    void expectModelStock() {
        Stock expected;
        LotStock lots;
        std::map<QString, Decimal> totals;
        std::map<QString, DocumentModel::Counters> counters;
        DocumentModel::CounterStock atCounters;
        std::map<std::tuple<QString, QString, QString, QString>, Decimal> counterLots;
        std::map<std::pair<QString, QString>, std::vector<CounterLotMove>> counterLotMoves;
        for (const auto& [table, documents] : stored_) {
            for (const auto& [number, moves] : documents) {
                for (const auto& [place, moved] : moves.counterStock)
                    atCounters[place] += moved;
                for (const auto& [lot, out] : moves.counterLots) {
                    counterLots[lot] += out;
                    const auto& [customer, goods, warehouse, lotno] = lot;
                    counterLotMoves[{customer, goods}].push_back(
                        {moves.dated, out > 0 ? 0 : 1, {warehouse, lotno}, out});
                }
                for (const auto& [place, sold] : moves.soldOffCounters)
                    counterLotMoves[place].push_back({moves.dated, 2, {}, sold});
                for (const auto& [place, moved] : moves.stock) {
                    expected[place] += moved;
                    totals[place.first] += moved;
                }
                for (const auto& [lot, moved] : moves.lots)
                    lots[lot] += moved;
                for (const auto& [code, moved] : moves.counters) {
                    counters[code].ordered += moved.ordered;
                    counters[code].overPurchased += moved.overPurchased;
                    counters[code].inTransit += moved.inTransit;
                }
            }
        }
        EXPECT_EQ(warehouseStock(), withoutZeros(expected));
        EXPECT_EQ(counterStock(), withoutZeros(atCounters)) << "what stands at the customers' counters";
        EXPECT_EQ(counterLedgerOfToday(), withoutZeros(atCounters)) << "the counter-stock ledger of today";
        const LotStock stored = lotStock();
        EXPECT_EQ(withoutZeros(stored), withoutZeros(lots));
        // The rows of a warehouse that an edit or a delete left without any of the goods go.
        EXPECT_TRUE(std::ranges::includes(model_.lots(), std::views::keys(stored))) << "which lots have a row";
        if (firm_.settings[setting::lotsModule]) {
            for (const auto& [lot, out] : counterLots) {
                const auto& [customer, goods, warehouse, number] = lot;
                EXPECT_GE(out, Decimal()) << "lot '" << number.toStdString() << "' of " << goods.toStdString() << " in "
                                          << warehouse.toStdString() << " took back from " << customer.toStdString()
                                          << "'s counter more than it sent there";
            }
            expectCounterLotsOut(counterLots, std::move(counterLotMoves));
            Stock summed;
            for (const auto& [lot, quantity] : stored)
                summed[{std::get<0>(lot), std::get<1>(lot)}] += quantity;
            EXPECT_EQ(withoutZeros(summed), warehouseStock()) << "the lots add up to the warehouse";
            // The lots of today, read from their rows, are what every line adds up to, row for row and in order.
            const MovementFilter today{.until = firm_.session.today()};
            const auto contents = [](const WorkTable& lots) {
                std::vector<QList<Value>> rows;
                for (const Row& row : lots)
                    rows.push_back(row.values());
                return rows;
            };
            EXPECT_EQ(contents(heldLots(firm_.session, today)),
                      contents(lotTotals(firm_.session, MovementProfile::stockReport, today, false)));
        }
        for (const Row& item : firm_.store.fetch(from(goods::table))) {
            const QString code = item[goods::goodno];
            SCOPED_TRACE(code.toStdString());
            EXPECT_EQ(item[goods::quantity], totals[code]);
            EXPECT_EQ(item[goods::scqty], counters[code].ordered);
            EXPECT_EQ(item[goods::mpqty], counters[code].overPurchased);
            EXPECT_EQ(item[goods::uniqty], counters[code].inTransit);
        }
    }

    void expectRetotalChangesNothing() {
        const Stock stock = warehouseStock();
        const DocumentModel::CounterStock counters = counterStock();
        const WorkTable items = firm_.store.fetch(from(goods::table));
        for (const auto retotal :
             {retotalStock, retotalOrderStock, retotalOverPurchaseStock, retotalInTransitStock, retotalConsignedStock})
            retotal(firm_.session);
        EXPECT_EQ(warehouseStock(), stock);
        EXPECT_EQ(counterStock(), counters);
        for (int index = 0; const Row& item : firm_.store.fetch(from(goods::table)))
            EXPECT_EQ(item.values(), items[index++].values());
    }

    /// Whatever settles slips and returns leaves the figures that the settlement re-check of its side rebuilds.
    void expectRecheckChangesNothing() {
        expectRecheckChangesNothing(receivables(), recheckReceipts);
        expectRecheckChangesNothing(payables(), recheckPayments);
    }

    void expectRecheckChangesNothing(const Ledger& ledger,
                                     void (*recheck)(Session&, const CodeRange&, const CodeRange&)) {
        if (!stored_.contains(&ledger.writeOffs))
            return;
        SCOPED_TRACE(ledger.writeOffs.name.toString().toStdString());
        const auto contents = [&] {
            std::vector<QList<Value>> rows;
            for (const TableDef* table : {&ledger.slips, &ledger.returns})
                for (const Row& row : firm_.store.fetch(from(*table)))
                    rows.push_back(row.values());
            return rows;
        };
        const auto before = contents();
        recheck(firm_.session, {}, {});
        const auto after = contents();
        ASSERT_EQ(before.size(), after.size());
        for (size_t row = 0; row < before.size(); ++row)
            for (qsizetype column = 0; column < before[row].size(); ++column)
                EXPECT_EQ(before[row][column].toText(), after[row][column].toText())
                    << "the settlement re-check changed row " << row << ", column " << column;
    }

    /// Each partner's advance in home currency and each balance of a currency are what its advances paid less what the
    /// write-offs used; each advance's cheque has one row of its own, and no advance's row outlives its last advance.
    void expectAdvanceBalances(const Ledger& ledger) {
        Session& session = firm_.session;
        std::map<QString, Decimal> inHome;
        std::map<std::pair<QString, QString>, Decimal> balances;
        std::set<QString> cheques;
        for (const Row& advance : firm_.store.fetch(from(ledger.advances))) {
            const Decimal total = advance[preout::preamt];
            inHome[ledger.partnerOf(advance)] +=
                (total * rateOf(advance)).rounded(amountDecimals(session, ledger.decimals, advance));
            balances[{ledger.partnerOf(advance), advance[preout::curtype]}] += total;
            if (!advance[preout::checkno].isEmpty())
                cheques.insert(advance[preout::checkno]);
        }
        for (const Row& writeOff : firm_.store.fetch(from(ledger.writeOffs))) {
            inHome[ledger.partnerOf(writeOff)] -=
                (writeOff[cashin::prepay] * rateOf(writeOff)).rounded(session.decimals().amount);
            balances[{ledger.partnerOf(writeOff), writeOff[cashin::curtype]}] -= writeOff[cashin::prepay];
        }
        for (const Row& partner : firm_.store.fetch(from(ledger.partners)))
            EXPECT_EQ(partner[ctm::prepay], inHome[ledger.partnerOf(partner)])
                << ledger.partnerOf(partner).toStdString();
        std::map<std::pair<QString, QString>, Decimal> stored;
        for (const Row& balance : firm_.store.fetch(from(ledger.balances)))
            stored[{ledger.partnerOf(balance), balance[cprepay::curtype]}] += balance[cprepay::prepay];
        EXPECT_EQ(withoutZeros(stored), withoutZeros(balances)) << ledger.balances.name.toString().toStdString();

        std::multiset<QString> advanceCheques;
        for (const Row& cheque : firm_.store.fetch(from(ledger.cheques)))
            if (isAdvanceCheque(cheque))
                advanceCheques.insert(cheque[checkin::checkno]);
        EXPECT_TRUE(std::ranges::equal(advanceCheques, cheques)) << "the advances' own cheques";
    }

    /// Each customer's points are what the model says its stored slips and returns moved, and neither the points
    /// check nor the advance checks find anything to change.
    void expectPointsAsModelled() {
        std::map<QString, Decimal> points{{pointsHolder_, openingPoints_}};
        for (const auto& [table, documents] : stored_)
            for (const auto& [number, moves] : documents)
                for (const auto& [holder, moved] : moves.points)
                    points[holder] += moved;
        if (stored_.contains(&outp::table)) {
            EXPECT_NE(points[pointsHolder_], openingPoints_) << "too few points to tell";
        }
        for (const Row& customer : firm_.store.fetch(from(ctm::table)))
            EXPECT_EQ(customer[ctm::pointqty], points[customer[ctm::ctmno]]) << customer[ctm::ctmno].toStdString();
        const WorkTable before = firm_.store.fetch(from(ctm::table));
        EXPECT_EQ(recheckPoints(firm_.session, {}), 0);
        for (const Ledger* ledger : {&receivables(), &payables()})
            EXPECT_EQ(recheckAdvances(firm_.session, *ledger, {}), 0) << ledger->advances.name.toString().toStdString();
        for (int index = 0; const Row& customer : firm_.store.fetch(from(ctm::table)))
            EXPECT_EQ(customer.values(), before[index++].values());
    }

    /// What a write-off's lines paid of a slip is what the slip shows paid, and a return is offset while a line
    /// offsets it.
    void expectPaidAsWrittenOff(const Ledger& ledger) {
        std::map<QString, Decimal> paid;
        for (const Row& line : firm_.store.fetch(from(ledger.slipLines)))
            paid[line.value("tradeno").toText()] += line.value("tpay").toDecimal();
        for (const Row& slip : firm_.store.fetch(from(ledger.slips))) {
            const QString number = slip.value("tradeno").toText();
            EXPECT_EQ(slip.value("moneypay").toDecimal() + slip.value("discount").toDecimal(), paid[number])
                << ledger.slips.name.toString().toStdString() << " " << number.toStdString();
        }
        std::set<QString> offset;
        for (const Row& line : firm_.store.fetch(from(ledger.returnLines)))
            offset.insert(line.value("tradeno").toText());
        for (const Row& returned : firm_.store.fetch(from(ledger.returns))) {
            const QString number = returned.value("tradeno").toText();
            EXPECT_EQ(returned.value("paymark").toDecimal() == 2, offset.contains(number))
                << ledger.returns.name.toString().toStdString() << " " << number.toStdString();
        }
    }

    /// In number order, the slips of a book are in date order, and each number drawn stays on its slip.
    void expectInvoicesInDateOrder() {
        std::map<QString, std::pair<QString, Date>> numbered;
        QSet<QString> voided;
        for (const Row& slip : firm_.store.fetch(from(outp::table).where(outp::recpno != QString()))) {
            numbered[slip[outp::recpno]] = {slip[outp::tradeno], slip[outp::tradedate]};
            if (slip[outp::outmark] == 1)
                voided.insert(slip[outp::recpno]);
        }
        if (stored_.contains(&outp::table)) {
            EXPECT_GT(numbered.size(), 10u) << "too few invoices to tell";
        }
        // A voided invoice is out of the book's order, and its slip free to be redated.
        Date last;
        for (const auto& [number, slip] : numbered) {
            if (voided.contains(number))
                continue;
            EXPECT_LE(last, slip.second) << number.toStdString() << " on " << slip.first.toStdString();
            last = std::max(last, slip.second);
        }
        for (const Row& drawn : firm_.store.fetch(from(id_recp::table))) {
            const auto on = numbered.find(drawn[id_recp::recpno]);
            EXPECT_TRUE(on != numbered.end() && on->second.first == drawn[id_recp::tradeno])
                << drawn[id_recp::recpno].toStdString() << " has left the slips";
        }
    }

    TestFirm& firm_;
    const std::vector<DocumentKind> kinds_;
    std::mt19937 dice_;
    const QStringList goods_{"G1", "G2", "G3", "G4", "螺絲", "墊片"};
    /// The goods that the supplier places with the firm, to be sold for a commission.
    const QStringList consigned_{"G1", "G2", "螺絲"};
    const QStringList warehouses_{"A", "B", "門市"};
    const QString unfiledWarehouse_ = "ZZ";
    DocumentModel model_;
    RelationsModel relations_;
    /// What each stored document moved, by header table and number.
    std::map<const TableDef*, std::map<QString, DocumentModel::Moves>> stored_;
    int refused_ = 0;
    bool blankWarehouses_ = false;
    /// The day of the run's three months that it has reached.
    int day_ = 0;
    const QString customer_ = "C1";
    /// Who holds the customer's points.
    const QString pointsHolder_ = "C0";
    const Decimal openingPoints_ = 2000;
    /// Points per unit, negative where the goods are redeemed with points.
    const std::map<QString, Decimal> pointRates_{
        {"G1", Decimal::scaled(15, 1)}, {"G3", Decimal::scaled(25, 2)}, {"墊片", -2}};
    const QString supplier_ = "S1";
    /// The line tables whose `tradeno` names a document of another table.
    std::map<const TableDef*, const TableDef*> settled_;
    std::set<const TableDef*> paid_;
    /// The columns of a header or line table that name a document of another kind, and that kind's table.
    std::map<const TableDef*, std::vector<std::pair<Name, const TableDef*>>> names_;
    const QString invoiceBook_ = "B1";
    struct Converting {
        const TableDef* table;
        DocumentKind into;
        Conversion convert;
    };
    std::vector<Converting> conversions_;
    SerialRecording recordSerials_;
    int serialsRecorded_ = 0;
    /// The serial numbers typed anew, each goods' numbered on from all of them.
    int serialsTyped_ = 0;
};

/// The kinds that the run of every kind leaves out, by their table, and why: none yet. The walk of the kinds reads
/// this, and a kind that the run cannot take is declared here until it can.
inline const std::map<const TableDef*, QString>& leftOutOfTheRun() {
    static const std::map<const TableDef*, QString> leftOut;
    return leftOut;
}

/// Every kind of the engine but those left out of the run, in their order.
inline std::vector<DocumentKind> kindsOfTheRun() {
    std::vector<DocumentKind> kinds = everyKind();
    std::erase_if(kinds, [](const DocumentKind& kind) { return leftOutOfTheRun().contains(kind.table); });
    return kinds;
}

} // namespace qnvex::trade
