#pragma once

// Totals of stock kept by the bytes of their keys, which the stock totals add the lines of every source into.

#include "core/lookup/rows_by_key.h"
#include "platform/store/cells.h"
#include "platform/values/code_index.h"
#include "platform/values/date.h"
#include "platform/values/decimal.h"
#include "trade/movements/movements.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace qnvex::trade::stock_keys {

/// Does `work` for each part at once, the first here and each other on a thread of its own. The work throws nothing.
void onThreads(int parts, const std::function<void(int part)>& work);

/// What the totals are kept apart by: the warehouse and the goods item, and its lot `byLot`. Where a period is
/// given, a lot's lines before it are apart from those in it, which are apart by their source's label: each is a
/// part of the lot's key, 0 before the period and the label's number in it.
struct Keys {
    bool byLot = false;
    std::optional<Date> periodFrom = {};
    std::vector<QString> labels = {QString()};

    bool byPeriod() const { return periodFrom.has_value(); }

    /// A line's lot where the totals are by lot.
    std::optional<QByteArrayView> lotOf(QByteArrayView lot) const { return byLot ? std::optional(lot) : std::nullopt; }

    char partOf(const QString& label) {
        const auto found = std::ranges::find(labels, label);
        if (found != labels.end())
            return char(found - labels.begin());
        labels.push_back(label);
        return char(labels.size() - 1);
    }

    /// Of a line of that label and date.
    char partOf(char label, Date date) const { return date < *periodFrom ? char(0) : label; }
};

/// Totals by warehouse and goods, or by warehouse, goods and lot, of quantities that come one at a time. A line
/// finds its sum by the bytes of its key (`placeKey`, and its part of a period after that) in one probe of a flat
/// index, and the sums lie in the order of their keys' numbers; only the keys that have lines hold a sum. The codes
/// are taken as they are stored, and fitted to their columns once, at the end.
class PairTotals {
public:
    /// The key of a goods item in a warehouse, or of its lot there and its part of a period where one is given, made
    /// in `key`.
    static QByteArrayView keyOf(QByteArray& key, QByteArrayView warehouse, QByteArrayView goods,
                                std::optional<QByteArrayView> lot = {}, int part = noPart) {
        placeKey(key, warehouse, goods, lot);
        if (part != noPart) {
            key.resize(key.size() + 2);
            key[key.size() - 2] = separator;
            key[key.size() - 1] = char(part);
        }
        return key;
    }
    static constexpr int noPart = -1;

    void add(QByteArrayView key, const Decimal& quantity) {
        const auto [number, isNew] = keys_.insert(key);
        if (isNew)
            sums_.push_back(quantity);
        else
            sums_[size_t(number)] += quantity;
    }

    /// The same where only the first quantity of a key counts. Whether it was the first.
    bool addFirst(QByteArrayView key, const Decimal& quantity) {
        const bool isNew = keys_.insert(key).second;
        if (isNew)
            sums_.push_back(quantity);
        return isNew;
    }

    bool isEmpty() const { return sums_.empty(); }

    /// Adds the totals of the other's keys that fall to a share of them, of so many.
    void addShare(const PairTotals& other, int share, int shares) {
        for (int number = 0; number < other.keys_.size(); ++number)
            if (const QByteArrayView key = other.keys_.at(number); shareOf(key, shares) == share)
                add(key, other.sums_[size_t(number)]);
    }

    /// Adds all the totals of the other.
    void addAll(const PairTotals& other) {
        for (int number = 0; number < other.keys_.size(); ++number)
            add(other.keys_.at(number), other.sums_[size_t(number)]);
    }

    /// Of so many shares of the keys, which no two have a key in common, the one that holds the key.
    static int shareOf(QByteArrayView key, int shares) {
        // Of another hash than the index's, whose slots the keys of a share would otherwise crowd into.
        return int(qHash(key, 1) % uint(shares));
    }

    /// `stno`, `goodno` and `tradeqty` by warehouse and goods, of the goods that `admits` takes, from totals of which
    /// no two have a key in common. Where the keys have lots, `lotno` follows `goodno`, and the label of a period's
    /// part (`gmark2`, blank before the period) follows that; the rows are then by goods, warehouse, lot and part.
    static WorkTable rows(std::span<const PairTotals> apart, const std::function<bool(const QString& goods)>& admits,
                          const Keys& keys, bool withZeros = true);

private:
    /// Between the parts of a key, as `placeKey` puts it: no code holds it.
    static constexpr char separator = '\0';

    /// Totals' keys parted into their codes, each code numbered among those of these totals and among those of all.
    struct Split {
        struct Numbered {
            CodeIndex own;
            /// By the own number.
            std::vector<int> among;

            void numberAmong(CodeIndex& all);
        };
        Numbered warehouses, goods, lots;
        /// By the key's number, the own numbers of its codes, and its part of a period.
        std::vector<int> warehouseOf, goodsOf, lotOf;
        std::vector<char> partOf;
    };

    static Split splitOf(const PairTotals& totals, const Keys& keys);
    /// The steps of making the rows.
    class Listing;

    CodeIndex keys_;
    /// By the key's number.
    std::vector<Decimal> sums_;
};

/// Totals in shares of their keys.
using Shares = std::vector<PairTotals>;

} // namespace qnvex::trade::stock_keys
