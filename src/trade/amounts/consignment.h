#pragma once

// Goods that suppliers place with the firm to be sold for them. A supplier that has a sheet of commission rates
// (`gcrate`) consigns its goods, its goods being those whose main supplier it is (`goods.supno`); the firm keeps a
// commission of each line sold and owes the supplier the rest. The sheet's lines (`gcitem`) give a rate in percent for
// a goods item or a category. Every report and settlement of this work takes its rates and figures from here.

#include "core/session/session.h"
#include "platform/store/work_table.h"
#include "trade/document/document.h"

#include <unordered_map>

namespace qnvex::trade {

/// The categories of a goods item, from the narrowest: its category, its middle and its major category.
using Categories = std::array<QString, 3>;

/// The rate sheets of the consigning suppliers, read once.
class ConsignmentRates {
public:
    /// The sheets of the suppliers that `suppliers` admits, a condition on `gcrate.supno`; every sheet without one.
    static ConsignmentRates read(Store& store, const Condition& suppliers = {});

    bool consigns(const QString& supplier) const { return sheets_.contains(supplier); }
    QStringList suppliers() const;

    /// The rate of the goods item of the supplier: the line of the goods first, then the line of its category from
    /// the narrowest, else none. Where a sheet has two lines of the same goods or category, the first counts.
    std::optional<Decimal> rateOf(const QString& supplier, const QString& goods, const Categories& categories) const;

private:
    struct Sheet {
        std::unordered_map<QString, Decimal> byGoods, byCategory;
    };
    std::unordered_map<QString, Sheet> sheets_;
};

/// The goods codes of a supplier's rate lines, once each, in code order: a supplier's quotation takes them.
QStringList commissionedGoods(Store& store, const QString& supplier);

/// The goods whose main supplier is one that `suppliers` admits (a condition on `gcrate.supno`) and has a sheet.
Query consignedGoods(const Condition& suppliers = {});

/// What one consigned line comes to, in the home currency: its amount by the one rule of a line's amount, the rate,
/// the commission at that rate, and what is due to the supplier. A return's figures are negative.
struct Commissioned {
    Decimal amount;
    std::optional<Decimal> rate;
    Decimal commission;
    Decimal due;
};

/// The commission of `amount` at `rate` percent, rounded to `decimals`, a half away from zero.
Decimal commissionOn(const Decimal& amount, const Decimal& rate, int decimals);

/// A sales or return line with its `tradeqty`, `saleprice` and `exrate`, of goods of the supplier.
Commissioned commissioned(const ConsignmentRates& rates, const QString& supplier, const QString& goods,
                          const Categories& categories, const Row& line, bool returned, int decimals);

// The settlement of the commission (`gcacc`): each consigned sales line and each return line is taken into one
// settlement (`gcacc1`) once, a return's quantity and amount negative and marked `tranmark`; one row per supplier
// (`gcacc2`) totals them; and the voucher's entries (`gcacc3`) book them for the linked ledger, per supplier: the
// consigned sales on the debit side (`pricea`), what is due to the supplier and the commission earned on the credit
// side (`priceb`). What is due to a supplier shows there and in its row of the settlement, which prints: the
// payables of receiving slips and the write-offs that pay them do not take it.

/// The sales lines and return lines of consigned goods dated within the period, of the suppliers from `first` to
/// `last` (a blank end open), that no settlement but `without` has taken, as `gcacc1` rows in supplier, date and
/// document order: live and carried forward alike, since the carry-forward moves a sale that no settlement took yet.
std::vector<Row> unsettledLines(Session& session, Date begins, Date ends, const QString& first, const QString& last,
                                const QString& without = {});

/// The supplier totals (`gcacc2`) of a settlement's lines, in supplier order, with each line's commission at the rates
/// as they are on file.
std::vector<Row> supplierTotals(Session& session, const std::vector<Row>& lines);

/// The entries of the voucher for the supplier totals, numbered from 1. Each takes the account code that `accounts`
/// gives for its supplier and summary; an account left blank is the clerk's to type.
using AccountOf = std::function<QString(const QString& supplier, const QString& summary)>;
std::vector<Row> voucherEntries(Session& session, const QString& voucher, Date date, const std::vector<Row>& totals,
                                const AccountOf& accounts = {});

/// Works out a settlement from its lines (`gcacc1`): its totals on the header, its voucher's entries as its extra
/// lines, each keeping the account code that the draft gave its supplier and summary, else the one that the latest
/// settlement gave the summary; and returns its supplier totals.
std::vector<Row> settle(Session& session, Document& settlement);

/// The lines that a settlement takes, the sales slips' and the returns', and what its messages call their documents:
/// their kinds' `documentName`, which the walk of the kinds holds them to.
struct CommissionedDocuments {
    const TableDef* lines;
    QString caption;
};
std::vector<CommissionedDocuments> commissionedDocuments();

/// Refuses a settlement's line that another settlement took meanwhile, or whose document line, live or carried
/// forward, is no longer as it was taken: "銷貨單 S00001 已被其他使用者刪除或變更,請重新代入".
void refuseSettledOrChanged(Session& session, const QString& voucher, const std::vector<Row>& lines);

/// What a settled document must keep of the line that a settlement took (`gcacc1` row `holder`): the line, by its id,
/// with its goods and quantity, and the price and rate that it was stored with. An empty text where the draft does.
QString settledLineMisfit(const Row& holder, const std::vector<Row>& draftLines, const std::vector<Row>& storedLines);

} // namespace qnvex::trade
