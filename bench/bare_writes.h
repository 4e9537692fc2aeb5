#pragma once

#include "firms.h"

#include "trade/document/document.h"

#include <deque>
#include <variant>

namespace qnvex::bench {

/// The least SQL that writes the rows of one save, with the answers of the rules known beforehand, to be run in one
/// transaction that takes the store's turn: the steps of one save, each a statement of its kind's list and its
/// values. The parameters are $1, $2…, which SQLite and PostgreSQL read alike.
class BareWrites {
public:
    using Values = std::vector<std::variant<int, const char*>>;
    struct Step {
        int statement; // in the kind's statements()
        Values values;
    };

    BareWrites(const BareWrites&) = delete;

    const std::vector<Step>& steps() const { return steps_; }

protected:
    BareWrites() = default;

    /// Numbered T1, T2… in the order made, which the rules never give.
    const char* nextNumber();
    const char* kept(const QByteArray& text);

    std::vector<Step> steps_;

private:
    std::deque<QByteArray> texts_; // which the values point into
};

/// A save of a sales slip of today from warehouse A.
class BareSale : public BareWrites {
public:
    static const std::vector<const char*>& statements();

    BareSale(const trade::Document& draft, const QByteArray& today);
};

/// A save of a sales return of today into warehouse A, by the user and group that its header names.
class BareReturn : public BareWrites {
public:
    static const std::vector<const char*>& statements();

    BareReturn(const trade::Document& draft, const QByteArray& today);
};

/// A save of a stocktaking of today in warehouse A, each line counted one more than its book quantity.
class BareStocktake : public BareWrites {
public:
    static const std::vector<const char*>& statements();

    BareStocktake(const trade::Document& draft, const QByteArray& today);
};

/// A save of a customer order of today, charged to its project if it has one.
class BareOrder : public BareWrites {
public:
    static const std::vector<const char*>& statements();

    BareOrder(const trade::Document& draft, const QByteArray& today);
};

/// A save of a purchase order of today for no customer order, charged to its project.
class BarePurchaseOrder : public BareWrites {
public:
    static const std::vector<const char*>& statements();

    BarePurchaseOrder(const trade::Document& draft, const QByteArray& today);
};

/// A save of a write-off in cash of today that pays 1 on each slip, by a customer who has a balance of advances in the
/// home currency already.
class BareWriteOff : public BareWrites {
public:
    static const std::vector<const char*>& statements();

    BareWriteOff(const trade::Document& draft, const QByteArray& today);
};

/// A save of a transfer of today from warehouse A to warehouse B, which makes the goods' row of B and the lot's there
/// where they have none.
class BareTransfer : public BareWrites {
public:
    static const std::vector<const char*>& statements();

    BareTransfer(const trade::Document& draft, const QByteArray& today);
};

/// The statements of one kind of bare writes, prepared once on a bare file.
class BareWriter {
public:
    BareWriter(const BareFile& file, const std::vector<const char*>& statements);

    /// In one transaction that takes the file's turn.
    void write(const BareWrites& writes) const;

private:
    Bare begin_, commit_;
    std::vector<Bare> statements_;
};

} // namespace qnvex::bench
