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
#include "schema/tables/borrow.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cashin.h"
#include "schema/tables/checkin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemc.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/gcacc.h"
#include "schema/tables/gcacc1.h"
#include "schema/tables/gcitem.h"
#include "schema/tables/gcrate.h"
#include "schema/tables/goods.h"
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
#include "schema/tables/recpseq.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/retbor.h"
#include "schema/tables/salc.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "schema/tables/upoi.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "support/document_model.h"
#include "support/random_kind_habits.h"
#include "support/random_run_checks.h"
#include "support/relations_model.h"
#include "support/test_firm.h"
#include "trade/consignment/distribution.h"
#include "trade/holds/holds.h"
#include "trade/invoices/invoices.h"
#include "trade/kinds/every_kind.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"
#include "trade/serials/serial_slips.h"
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
        RunChecks checks(firm_, stored_, model_, unfiledWarehouse_, pointsHolder_, openingPoints_);
        checks.expectModelStock();
        checks.expectRetotalChangesNothing();
        checks.expectRecheckChangesNothing();
        for (const Ledger* ledger : {&receivables(), &payables()}) {
            checks.expectAdvanceBalances(*ledger);
            checks.expectPaidAsWrittenOff(*ledger);
        }
        checks.expectPointsAsModelled();
        checks.expectInvoicesInDateOrder();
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
    int below(size_t limit) { return dice_.below(limit); }
    QString oneOf(const QStringList& choices) { return dice_.oneOf(choices); }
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
            habits_.nameInvoice(line);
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
        const bool voids = invoiced && below(10) != 0 && habits_.mayVoid(draft.header[outp::recpno]);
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
        habits_.returnLentLines(kind, draft);
        habits_.takeBackAsPlaced(kind, draft);
        habits_.settleLines(kind, draft, number);
        habits_.allotLinedGoods(kind, draft);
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
        habits_.takeBooks(kind, draft);
        try {
            const QString billedBefore = number.isEmpty() ? QString() : madeSlipOf(kind, number);
            const QString saved = save(firm_.session, kind, draft).header[kind.number];
            habits_.expectCountStands(kind, draft);
            habits_.expectCounterCountStands(kind, saved);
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

    TestFirm& firm_;
    const std::vector<DocumentKind> kinds_;
    Dice dice_;
    KindHabits habits_{firm_, dice_};
    const QStringList goods_{"G1", "G2", "G3", "G4", "螺絲", "墊片"};
    /// The goods that the supplier places with the firm, to be sold for a commission.
    const QStringList consigned_{"G1", "G2", "螺絲"};
    const QStringList warehouses_{"A", "B", "門市"};
    const QString unfiledWarehouse_ = "ZZ";
    DocumentModel model_;
    RelationsModel relations_;
    /// What each stored document moved, by header table and number.
    StoredMoves stored_;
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
