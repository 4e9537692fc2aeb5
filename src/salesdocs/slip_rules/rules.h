#pragma once

// The rules of sales slips.

#include "trade/document/kind.h"
#include "trade/prices/price_rule.h"

namespace qnvex::salesdocs {

/// What a site's script may switch on.
struct SlipRules {
    bool needsSalesperson = false;
    bool earnsCommission = false;
};

/// With the customer's credit, the stop mark, and every total of the full layout.
trade::DocumentKind salesSlip(SlipRules rules = {});

/// The full layout, and the two plainer ones that setting 1:282 puts in its place: one counts each line in packages,
/// the other prices it as a rate of its list price.
enum class SlipLayout { full, inPackages, atListPrice };
/// The plainer layouts keep the same slips and post them alike, without lots or sub-quantities, and check the line
/// limit, the credit and the warehouse's stock. A slip that the full layout made keeps its deduction and accessory
/// lines, and the save undoes whatever its stored version posted.
trade::DocumentKind simpleSalesSlip(SlipLayout layout);
/// A line brought in with a price of its own keeps it, and its list price and rate are derived from it.
void priceAtListRate(Row& line);

/// What the line would cost now: its price, or its standard price at its discount.
Decimal currentPrice(const Row& line, int priceDecimals);
/// The goods' own quantity breaks, where the settings ask for them, weighed against what the line would cost now.
void followGoodsBreaks(const Session& session, const trade::PriceQuestion& question, Row& line, const Row& item,
                       const trade::PriceOptions& options, int priceDecimals);
/// A line that a file brings without a price of its own, as the slips' text imports and the batch import take them:
/// priced by the sales price rule, then by the goods' quantity breaks. A line with a price keeps it. A line without a
/// standard price takes the goods', as the slip form's do.
void priceFileLine(const Session& session, const trade::PriceQuestion& question, Row& line,
                   const trade::PriceOptions& options, int priceDecimals);

/// When the customer will have used the line's goods up, unless the line has such a date. One unit lasts `days`.
void dateReplenishment(const Row& header, Row& line, const Decimal& days);

/// Every figure of the header, and those that the lines keep, with the commission where the site asks for it.
void totalSlip(Session& session, trade::Document& slip, int decimals, bool withCommission);

/// Order lines that the user may see, cut down to what is still to be shipped, with their order's project.
WorkTable openOrderLines(const Session& session, const Condition& which, std::vector<SortKey> order);
/// Turns an order line into what is left of it, in all its units.
void leaveUnshipped(Row& ordered, const Decimals& decimals);
/// What this customer has paid for these goods, newest first, carried-forward slips included.
WorkTable recentSales(Store& store, const QString& customer, const QString& goodno);
/// The goods and quantities that so many of a product are made of.
WorkTable componentsOf(Store& store, const QString& product, const Decimal& quantity);
/// What the customer's slips leave unpaid, in home currency.
Decimal getunpay(Store& store, const QString& customer);

/// Prices the lines that have quantity tiers by the customer's mode, once they reach the least order together.
/// Average: all at the tier of that whole quantity. Progressive: each part of a line's quantity at its own tier.
void udf_cgprice(const Session& session, const Row& agreement, std::span<Row> lines);

} // namespace qnvex::salesdocs
