#pragma once

// Imported lines priced afresh by this installation's own settings, and their documents totalled again. Each import
// that offers it has a row of its own. The sales-side rows price through the price engine, by rows of its data that
// name where they differ from the forms' (trade/prices/price_options.h).

#include "core/session/session.h"
#include "platform/dbf/table_set.h"

namespace qnvex::app::exchange {

/// What the purchase prices come from: the settings, and what is committed, each goods item read once. The sales
/// prices come from the price engine, by rows of its own.
class PriceSources {
public:
    explicit PriceSources(Session& session) : session(session) {}

    Session& session;

    /// Blank when the store has none.
    const Row& goods(const QString& code);

    /// A table of earlier lines that a last price is taken from: those of the goods for the partner.
    struct EarlierLines {
        const TableDef* table;
        Name partner;
        Name date;
    };
    /// The `saleprice` of the latest committed line of the goods for the partner, from the first of `tables` that has
    /// one; of lines of one date, the last stored. 0 when none has.
    Decimal lastPrice(std::initializer_list<EarlierLines> tables, const QString& goods, const QString& partner);

private:
    std::map<QString, Row> goods_;
};

/// How a document's amount is added up again from its lines.
struct Retotal {
    /// Deduction lines (`btype` 1) count `btradeqty` and are taken off.
    bool deductions = false;
    /// With 3:288 at "2", each line's `gamount` is worked out again in the decimals of the currency of the document's
    /// first line, and the amount adds those up.
    bool inCurrency = false;
};

struct Repricing {
    /// Sets the line's price columns. `header` is the set's header of the line's document, when the set has one.
    void (*price)(PriceSources& sources, Row& line, const Row* header);
    Retotal totals;

    /// Prices every line of the set's second file afresh and amounts the lines of each document again, then totals
    /// again each header of the first whose document has lines there.
    void reprice(Session& session, dbf::SetRows& rows) const;
};

/// The amount of one document's lines: each quantity × price rounded, then added.
Decimal amountOf(Session& session, const Retotal& totals, const std::vector<Row*>& lines);
/// `amount`; `tax` 5% of it in whole units where tax is added, else 0; `tamount`; and the home-currency totals where
/// the row has them.
void putTotals(const Settings& settings, Row& header, const Decimal& amount);

/// Sales slips of the exchange set.
extern const Repricing salesSetPrices;
/// Customer orders of the exchange set.
extern const Repricing orderPrices;
/// Receiving slips of the exchange set.
extern const Repricing receivingPrices;
/// Lines of the older lines file, which come alone: the stored slips that they go onto are totalled again.
extern const Repricing olderLinePrices;
/// Purchase-order lines of the pair that bears the sales set's names.
extern const Repricing purchaseOrderPrices;

} // namespace qnvex::app::exchange
