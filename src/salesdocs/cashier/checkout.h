#pragma once

// How a sale at the till is stored and finished: the slip, its lines, the stock and the receipt that pays it, in one
// transaction, and then its paper and the drawer as setting 3:132 says.

#include "trade/document/document.h"
#include "trade/document/kind.h"
#include "trade/invoices/devices.h"

namespace qnvex::salesdocs::cashier {

/// Runs inside the save's transaction once the slip has its number, so that an invoice number drawn there is stored
/// with the slip, its receipt and its stock, or not at all.
using InvoiceDraw = std::function<void(Session&, Row& header)>;

/// The cashier's slips. A save stamps the sale as the till's, fills the costs, and writes the receipt of the whole
/// total, numbered, in place of any that the slip had; a delete takes the receipt away with the stock.
trade::DocumentKind cashierKind(InvoiceDraw drawInvoice = {});

/// Whether the sale on the till takes goods back: it has goods, and each of them of a quantity below 0.
bool takesBack(const std::vector<Row>& lines);
/// The sales return that the till rings up for such a sale: its goods come back into the till's warehouse at the prices
/// typed, and the drawer pays out the total.
trade::Document tillReturnOf(const trade::Document& sale);
/// The sales returns' own save, which takes back at the till no more of a goods than the till has sold of it less
/// what it has taken back; a return that names its slip is held to that slip instead.
trade::DocumentKind tillReturnKind();

/// What setting 3:132 has the checkout do once the sale is counted.
enum class Settlement {
    none,           // save
    invoice,        // an invoice on an ordinary printer
    invoicePrinter, // a receipt invoice on the invoice printer
    slip,           // the cashier's sales slip
    drawer,         // save and open the drawer
    drawerAndSlip,  // as slip; its drawer has a button of its own
    unknown,        // stamps the time, and nothing is saved
};
Settlement settlementOf(const Settings& settings);
/// Whether the checkout has a drawer to open by its button.
bool hasDrawerButton(Settlement settlement);
/// The pulse of the drawer button; the checkout of Settlement::drawer sends the standard one.
trade::Drawer drawerOf(Settlement settlement, int printerType);

/// The cashier's sales slip as its layout `rpoutfmtpos` prints it: the lines filled to whole tens, the customer's and
/// the cashier's particulars, and the number of pages.
Report cashierSlipReport(Session& session, const trade::Document& slip);

} // namespace qnvex::salesdocs::cashier
