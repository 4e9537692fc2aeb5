#pragma once

#include "core/session/session.h"

namespace qnvex {

/// What gets its numbers from a counter.
enum class Numbered {
    salesSlip,
    salesSlipVariant, // the package layouts and the cashier, which number by month where the main form uses yyymmdd
    salesReturn,
    salesReturnVariant,
    quotation,
    order,
    receiving,
    purchaseReturn,
    purchaseOrder,
    requisition,
    requirement,
    receipt,
    payment,
    advanceReceipt,
    prepayment,
    transfer,
    lending,
    lendingReturn,
    exchange,
    stocktaking,
    materialIssue,
    stockReceipt,
    invoiceBook,
    allowance,            // the sales allowances against issued invoices
    todo,                 // the items of the to-do list
    placement,            // the placements of goods at customers' counters
    counterReturn,        // goods taken back from a customer's counter
    counterCount,         // the counts of a customer's counter
    counterSale,          // what customers sold off their counters
    commissionSettlement, // the settlements of the commission on goods sold for suppliers
    distribution,         // goods shared out among customers
    counterDistribution,  // the plans that move goods from one customer's counter to another's
    exportInvoice,        // the commercial invoices of export shipments
    componentSheet,       // the component calculations of the component wizard
    customer,
    prospect,
    consumer, // numbered as the customers are, from counters of their own
    supplier,
    goods,
    category,
};

enum class NumberMode {
    continuous, // head + serial
    byDay,      // yyyymmdd + two digits
    byMonth,    // head + yymm + four digits
    byShortDay, // yyymmdd + three digits
    // In these no counter of ours is used, and the form finds the number: by takeForOrder() for the last.
    typed,
    byGroup, // a group code + that group's serial
    byOrder, // the customer order's number + "-" + that order's serial
};

struct NumberedKind;
struct NumberOption;

/// The same column of the history twin of the number's table (`houtp` beside `outp`), where there is one: a number
/// carried forward there is never given again.
const ColumnDef* carriedForwardTwin(const ColumnDef& number);

/// The numbering of one kind, as the settings stand when it is made.
class Numbering {
public:
    /// Receives the phases of a continuous number for the activity log, once the number is stored.
    using Log = std::function<void(const QString& phase, const QString& note)>;

    Numbering(Session& session, Numbered kind);

    NumberMode mode() const;
    /// Whether preview() and take() give a number; otherwise they give the empty text.
    bool isCounted() const { return mode() == NumberMode::continuous || isDated(); }
    /// Whether the number follows the document's date. An empty date stands for the working date.
    bool isDated() const;

    /// The number that a new record would get now, or empty when the serial has run out. Nothing is locked or stored.
    QString preview(Date date = {}) const;
    /// Issues the next number, passing over the stored ones if the counter lags behind them. Inside a transaction the
    /// counter is stored with the rest, and a caller whose number must stay used when that fails takes another after
    /// the rollback. Refuses when the serial has run out.
    QString take(Date date = {}, const Log& log = {}) const;
    /// By order: the order's number without its trailing blanks, "-" and the order's next suffix of three digits, which
    /// is stored at once, or inside the caller's transaction. Empty when the order is not on file; refuses after the
    /// 999th.
    QString takeForOrder(const QString& order) const;
    /// The same without storing anything.
    QString previewForOrder(const QString& order) const;
    /// Moves the counter, and for a dated number that of each period, up to the highest number stored where it lags
    /// behind, as after data were brought in from elsewhere.
    void catchUp() const;

private:
    struct Draw;
    QString periodOf(Date date) const;
    QString prefixOf(const QString& period) const;
    Draw draw(Date date, bool recheck) const;
    Draw drawIn(const QString& period, bool recheck) const;
    void storeCounter(const Draw& draw, qint64 serial) const;
    /// Of the stored numbers that have this numbering's shape.
    std::vector<QString> storedPeriods() const;

    Session& session_;
    const NumberedKind& kind_;
    const NumberOption& option_;
    QString head_;
};

} // namespace qnvex
