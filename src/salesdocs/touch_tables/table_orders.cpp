/*
 * Reads, keeps, prints and settles what a dining table has ordered, carrying it between the
 * standing tables `toutp` and `topitem` and a sales slip. `standing` hands out the order with its
 * header's id as a version; `keep` and `settle` compare that version inside their own transaction,
 * through `refuseChanged`, before they replace or remove anything. `settle` and `pay` both go
 * through `trade::save` and hang their work on its `complete` hook, where `takePayment` books the
 * money. For these three writers `serve` puts the table's state on the seat's map in the same
 * transaction as the order or slip.
 */
#include "salesdocs/touch_tables/table_orders.h"

#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "platform/values/big5.h"
#include "salesdocs/front_desk/counter_receipt.h"
#include "salesdocs/front_desk/order.h"
#include "salesdocs/refusals.h"
#include "salesdocs/slip_rules/rules.h"
#include "salesdocs/touch_tables/lite_tables.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/qktable.h"
#include "schema/tables/topitem.h"
#include "schema/tables/toutp.h"
#include "trade/invoices/devices.h"
#include "trade/saving/save.h"
#include "trade/settlement/settlement.h"

namespace qnvex::salesdocs::touch_tables {

namespace invoices = trade::invoices;

namespace {

/// A standing order's number: its first header's id, which the store never hands out twice.
QString numberOf(RowId id) {
    // Id 42 gives `T000000042`. An id of more than nine digits is not cut, so the number grows
    // longer and stays unique.
    return "T" + QString::number(id).rightJustified(9, u'0');
}

} // namespace

// Area and number are trimmed once here, because `standingAt` and the conditions below compare
// them as they stand.
TableOrders::TableOrders(Session& session, Seat seat) : session_(session), seat_(std::move(seat)) {
    seat_.area = seat_.area.trimmed();
    seat_.table = seat_.table.trimmed();
}

int TableOrders::diners() {
    const Condition inArea = qktable::areano == seat_.area;
    if (seat_.lite) {
        // The lite map keeps an area in one row with a numbered column for each table, so key 3
        // reads `tmqty3`. A key without such a column, or an area without a row, counts as 0
        // guests.
        const ColumnDef* diners = qktable::table.column("tmqty" + QString::number(seat_.key));
        const auto area = session_.store.first(from(qktable::table).where(inArea));
        return diners && area ? int(area->value(diners->name).toDecimal().toInt()) : 0;
    }
    return session_.store.value(qktable::inpeople,
                                from(qktable::table).where(inArea && qktable::tableno == seat_.table));
}

std::optional<TableOrder> TableOrders::standing() {
    // Header and lines are read in one transaction, so that a keep at another terminal, which
    // removes and reinserts both, does not fall between the two reads.
    Transaction reading(session_.store, Transaction::Mode::read);
    const auto header = session_.store.first(standingAt(seat_.table));
    if (!header)
        return std::nullopt;
    // The rows change shape here, from `toutp` and `topitem` to `outp` and `opitem`, so that
    // `settle` can use them as a slip's draft. Their number is blanked and lives in `order.number`
    // alone, while the header's id becomes the version that `refuseChanged` looks for.
    TableOrder order{.number = (*header)[toutp::tradeno], .version = header->id(), .header = Row(outp::table)};
    order.header.copyFrom(*header).set(outp::tradeno, QString());
    for (const Row& line : session_.store.fetch(
             from(topitem::table).where(topitem::tradeno == order.number).orderBy({topitem::line_no, topitem::pkno})))
        order.lines.push_back(Row(opitem::table).copyFrom(line).set(opitem::tradeno, QString()));
    reading.commit();
    return order;
}

void TableOrders::refuseChanged(const TableOrder& order) {
    Store& store = session_.store;
    // A blank number means that the order was begun at an empty table, so one standing there now
    // came from elsewhere. Otherwise id, number and table must all still match: a keep changes the
    // id, a move changes `deskno`, and a settlement removes the row. Call this inside the
    // transaction that writes, or the answer may be out of date by the time of the write.
    const bool unchanged = order.number.isEmpty()
                               ? !store.any(standingAt(seat_.table))
                               : store.any(from(toutp::table)
                                               .where(rowId(toutp::table) == Decimal(order.version) &&
                                                      toutp::tradeno == order.number && toutp::deskno == seat_.table));
    if (!unchanged)
        throw Refusal("本桌點餐資料已被變更,請重新開啟本桌", BoxKind::stop);
}

void TableOrders::serve(const QString& state, int diners, const Decimal& amount, bool printed) {
    const Serving serving{
        .state = state, .intime = seat_.opened, .diners = diners, .amount = amount, .printed = printed};
    // The lite map has no light for a printed order.
    if (seat_.lite)
        serveLiteTable(session_.store, seat_.area, seat_.key, serving);
    else
        serveTable(session_.store, seat_.area, seat_.table, serving);
}

TableOrder TableOrders::print(const TableOrder& order, int diners, const Decimal& total,
                              const invoices::CashierPrinter& printer, const DateTime& at) {
    // Errors of the printer become refusals with a stop box. A `Refusal` is caught first and
    // passed on as it is, so that it keeps its own text and kind.
    const auto refusing = [](auto&& action) {
        try {
            return action();
        } catch (const Refusal&) {
            throw;
        } catch (const Error& error) {
            throw Refusal(error.message(), BoxKind::stop);
        }
    };
    const std::unique_ptr<ByteSink> sink = refusing([&] { return invoices::openCashierPrinter(session_, printer); });
    const invoices::CommandSet commands = ticketPrinter(session_, printer);
    const TableOrder kept = keep(order, diners, total);
    refusing([&] {
        invoices::send(
            *sink,
            ticketRows(seat_, kept, diners, at, session_.dateStyle(), session_.settings[setting::quantityDecimals]),
            commands, {});
    });
    // `keep` has already written this state without the printed mark, which is added now that the
    // ticket has gone out.
    if (!seat_.lite) {
        Transaction transaction(session_.store);
        serve(dining, diners, total, true);
        transaction.commit();
    }
    return kept;
}

TableOrder TableOrders::keep(const TableOrder& order, int diners, const Decimal& total) {
    Store& store = session_.store;
    TableOrder kept = order;
    Row header(toutp::table);
    header.copyFrom(order.header).set(toutp::deskno, seat_.table).set(toutp::tamount, total);
    Transaction transaction(store);
    refuseChanged(order);
    if (kept.number.isEmpty()) {
        // The number is made from the header's id, which exists only after the insert, so a new
        // order is inserted first and numbered by an update.
        kept.version = store.insert(toutp::table, header);
        kept.number = numberOf(kept.version);
        store.update(toutp::table, {{toutp::tradeno, kept.number}}, rowId(toutp::table) == Decimal(kept.version));
    } else {
        // The number survives a second keep but the id does not: order `T000000042`, read at
        // version 42, may come back as version 57 under the same number. A terminal that still
        // holds version 42 is then refused.
        store.remove(toutp::table, order.version);
        store.remove(topitem::table, topitem::tradeno == order.number);
        kept.version = store.insert(toutp::table, header.set(toutp::tradeno, kept.number));
    }
    for (const Row& line : order.lines)
        store.insert(topitem::table, Row(topitem::table).copyFrom(line).set(topitem::tradeno, kept.number));
    serve(dining, diners, total);
    kept.header.set(outp::deskno, seat_.table);
    transaction.commit();
    return kept;
}

void TableOrders::takePayment(Row& slip, int diners, const trade::Tendered& paid) {
    // Worked out before `payAtCounter` books the money, because the change is measured against
    // what was unpaid until then.
    const Decimal change = trade::changeFor(trade::unpaidOf(slip), paid);
    trade::payAtCounter(slip, paid);
    // As the checkout window of a slip notes them.
    QString remark = slip[outp::remark].trimmed();
    if (change != 0)
        remark += " 前台找零:" + change.toFixed(session_.decimals().amount);
    if (!slip[outp::crdno].trimmed().isEmpty() && paid.card != 0)
        remark += " 卡號:" + slip[outp::crdno].trimmed();
    // The notes are appended, so when the remark is too long for the column, measured in Big5,
    // they are what the cut loses first.
    slip.set(outp::remark, big5::left(remark, outp::remark.width));
    // Read again after the payment. Of a slip of 1000, a payment of 600 leaves the table `dining`
    // with 400; paying 1000 makes the full map's table `settled` with the slip's total of 1000,
    // while the lite map's stays `dining` with 1000.
    const Decimal owed = trade::unpaidOf(slip);
    const bool paidInFull = owed <= 0;
    serve(!seat_.lite && paidInFull ? settled : dining, diners, paidInFull ? slip[outp::tamount] : owed);
}

trade::Document TableOrders::settle(const TableOrder& order, int diners, const trade::Tendered& paid) {
    trade::DocumentKind kind = salesSlip();
    // Called before `kind.complete` is copied, so that `slipsOwn` also holds whatever this puts
    // there. The hook assigned below takes the place of the original and must call it itself.
    cashier::paidAtCounter(kind);
    // Inside the slip's own transaction, once its totals are known.
    kind.complete = [this, &order, diners, paid, slipsOwn = kind.complete](Session& session, trade::Document& slip,
                                                                           const trade::Document* stored) {
        if (slipsOwn)
            slipsOwn(session, slip, stored);
        // A refusal thrown here leaves the save before its transaction commits, so slip, standing
        // order and table stay as they were. `order` is captured by reference, which holds because
        // the save ends within this call.
        refuseChanged(order);
        if (!order.number.isEmpty()) {
            session.store.remove(toutp::table, toutp::tradeno == order.number);
            session.store.remove(topitem::table, topitem::tradeno == order.number);
        }
        takePayment(slip.header, diners, paid);
    };
    // Ids of 0 and a blank number make the draft a new slip, so that nothing carried over from the
    // standing order's rows is taken for a slip already stored.
    trade::Document draft{.header = order.header, .lines = order.lines};
    draft.header.setId(0);
    draft.header.set(outp::tradeno, QString()).set(outp::deskno, seat_.table);
    for (Row& line : draft.lines)
        line.setId(0);
    touch::markUndiscounted(draft.lines);
    return trade::save(session_, kind, draft);
}

std::optional<trade::Document> TableOrders::owing() {
    Store& store = session_.store;
    Transaction reading(store, Transaction::Mode::read);
    // Only while the table is in use and nothing else stands at it: a table cleared since is a new sitting.
    const Condition inArea = qktable::areano == seat_.area;
    // On the lite map a table is in use while its numbered `ttime` is not blank, on the full map
    // while its state is `dining`. A full map's table that is settled, reserved or free therefore
    // owes nothing here.
    const auto liteInUse = [&] {
        const auto area = store.first(from(qktable::table).where(inArea));
        return area && !area->value(qktable::table.numbered("ttime", seat_.key).name).toText().trimmed().isEmpty();
    };
    const bool inUse =
        seat_.lite
            ? liteInUse()
            : store.any(
                  from(qktable::table).where(inArea && qktable::tableno == seat_.table && qktable::nowcond == dining));
    if (!inUse || store.any(standingAt(seat_.table)))
        return std::nullopt;
    // The last bill settled at the table is its sitting's; one paid in full leaves nothing owed.
    const auto last = store.first(from(outp::table)
                                      .select({outp::tradeno})
                                      .where(outp::deskno == seat_.table)
                                      .orderBy({descending(rowId(outp::table))})
                                      .limit(1));
    std::optional<trade::Document> bill;
    if (last)
        bill = trade::load(store, salesSlip(), (*last)[outp::tradeno]);
    reading.commit();
    if (!bill || trade::unpaidOf(bill->header) <= 0)
        return std::nullopt;
    return bill;
}

// There is no standing order to compare or remove, so the unpaid amount, tested inside the
// transaction, is what stops a second payment. Paying the last 400 of a slip of 1000 shows the
// full map's table settled with 1000, not with 400.
trade::Document TableOrders::pay(const trade::Document& bill, int diners, const trade::Tendered& paid) {
    trade::DocumentKind kind = salesSlip();
    cashier::paidAtCounter(kind);
    kind.complete = [this, diners, paid, slipsOwn = kind.complete](Session& session, trade::Document& slip,
                                                                   const trade::Document* stored) {
        if (slipsOwn)
            slipsOwn(session, slip, stored);
        // Paid meanwhile at another terminal, or by a receipt.
        if (trade::unpaidOf(slip.header) <= 0)
            throw Refusal(refusals::receivableSettled);
        takePayment(slip.header, diners, paid);
    };
    return trade::save(session_, kind, bill);
}

invoices::ReceiptRows ticketRows(const Seat& seat, const TableOrder& order, int diners, const DateTime& at,
                                 DateStyle dates, int quantityDecimals) {
    using invoices::ReceiptRow;
    using invoices::RowKind;
    using invoices::rowWidth;
    invoices::ReceiptRows ticket{.pages = 1};
    auto& rows = ticket.rows;
    rows.emplace_back(RowKind::head, "桌號:" + seat.table + (seat.area.isEmpty() ? QString() : " 區域:" + seat.area));
    rows.emplace_back(RowKind::head, "時間:" + at.date().toString(dates) + " " + at.time().toString("HH:mm"));
    rows.emplace_back(RowKind::head, "人數:" + QString::number(diners));
    for (const Row& line : order.lines) {
        // The quantity is laid out first and the name gets the columns that remain: ` x2` holds
        // back three, and padding the name to the rest puts the quantity at the right edge.
        const QString quantity = " x" + line[opitem::tradeqty].rounded(quantityDecimals).toString();
        const QString kind = line[opitem::okind].trimmed();
        const QString name = big5::left((kind.isEmpty() ? QString() : kind + " ") + line[opitem::goodname2].trimmed(),
                                        rowWidth - big5::width(quantity));
        rows.emplace_back(RowKind::name, big5::padRight(name, rowWidth - big5::width(quantity)) + quantity);
        // The size and the flavours, on as many rows as they take, under the name.
        for (QString remark = line[opitem::rem].trimmed(); !remark.isEmpty();) {
            const QString part = big5::left(remark, rowWidth - 2);
            // An empty part would leave `remark` unchanged and the loop without an end, so it
            // stops when not even one character fits.
            if (part.isEmpty())
                break;
            rows.emplace_back(RowKind::name, "  " + part);
            remark = remark.mid(part.size());
        }
    }
    return ticket;
}

invoices::CommandSet ticketPrinter(Session& session, const invoices::CashierPrinter& printer) {
    invoices::CommandSet commands = invoices::cashierPrinter(session, printer);
    // The pulses of the three drawer kinds are cut from the bytes that start a print, whichever of
    // them the printer is set up with.
    for (const trade::Drawer drawer : {trade::Drawer::standard, trade::Drawer::short_, trade::Drawer::second})
        commands.start.replace(trade::drawerPulse(drawer), QByteArray());
    return commands;
}

} // namespace qnvex::salesdocs::touch_tables
