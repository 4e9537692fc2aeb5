#pragma once

// The order standing at a dining table: taken at the ordering screen, kept at the table while its guests dine, and
// settled as a sales slip. It is kept in the layout of a sales slip, its header a row of `toutp` whose `deskno` is the
// table's number and its lines rows of `topitem`.

#include "salesdocs/touch_tables/table_service.h"
#include "trade/document/document.h"
#include "trade/invoices/receipt.h"
#include "trade/settlement/takings.h"

namespace qnvex::salesdocs::touch_tables {

/// The table that an ordering screen serves, as the map opened it.
struct Seat {
    QString area;
    QString table; // its number
    int key = 0;   // its key, on the lite map its place in the area's row
    bool lite = false;
    QString opened; // HH:MM, when the map opened it
};

/// What the guests of a table have ordered.
struct TableOrder {
    QString number;         // of the standing order; blank until it is first kept
    RowId version = 0;      // the id of its header as it was read; each keep stores the header anew, under a new id
    Row header;             // in the shape of a sales slip's header, without a number of its own
    std::vector<Row> lines; // in the shape of a sales slip's lines
};

class TableOrders {
public:
    TableOrders(Session& session, Seat seat);

    /// How many guests the map shows at the table.
    int diners();
    /// The order standing at the table; none when it has none.
    std::optional<TableOrder> standing();
    /// Keeps the order at the table in place of what was kept, and writes the table's state: its guests dine, with
    /// their number and the order's total. One transaction; a new order draws its number in it. Returns the order as
    /// kept. Refuses when the table's order was kept, moved or settled elsewhere since it was read.
    TableOrder keep(const TableOrder& order, int diners, const Decimal& total);
    /// Keeps the order as `keep` does and prints its ticket for the kitchen on the cashier's receipt printer; the full
    /// map's table then shows its order printed. A printer that cannot be opened refuses before anything is kept. The
    /// ticket goes out once the order stands, so that no other terminal's write waits on the printer: one that takes
    /// not all of it refuses, and the order stands unprinted.
    TableOrder print(const TableOrder& order, int diners, const Decimal& total,
                     const trade::invoices::CashierPrinter& printer, const DateTime& at);
    /// Saves the order as a sales slip paid at the counter as the till's is, which moves the stock, removes what stood
    /// at the table, and writes the table's state: paid in full, the full map's table is settled; part paid, it stays
    /// in use with what is still owed; the lite map's stays in use until it is cleared, with what is owed. One
    /// transaction, with the same refusal as a keep. Returns the slip as saved.
    trade::Document settle(const TableOrder& order, int diners, const trade::Tendered& paid);
    /// The slip of the table's bill that is still owed in part: the last one settled at the table while it stays in
    /// use; none when there is none.
    std::optional<trade::Document> owing();
    /// Takes a further payment toward that bill, as `settle` takes the first, and writes the table's state alike.
    trade::Document pay(const trade::Document& bill, int diners, const trade::Tendered& paid);

private:
    void refuseChanged(const TableOrder& order);
    /// What a payment at the table writes on its slip, inside the slip's transaction.
    void takePayment(Row& slip, int diners, const trade::Tendered& paid);
    void serve(const QString& state, int diners, const Decimal& amount, bool printed = false);

    Session& session_;
    Seat seat_;
};

/// The kitchen's ticket of an order: the table and its area, the time it is printed, the diners, and each line with
/// its quantity and, below it, its size and flavours.
trade::invoices::ReceiptRows ticketRows(const Seat& seat, const TableOrder& order, int diners, const DateTime& at,
                                        DateStyle dates, int quantityDecimals);

/// The cashier's printer by 2:398, as it prints a ticket: without the pulse that opens the cash drawer.
trade::invoices::CommandSet ticketPrinter(Session& session, const trade::invoices::CashierPrinter& printer);

} // namespace qnvex::salesdocs::touch_tables
