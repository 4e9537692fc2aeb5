#pragma once

#include <QString>

namespace qnvex::bench {

/// A connection to the server of the driver's own, without Qt SQL or the store.
class BareOdbc {
public:
    explicit BareOdbc(const QString& connection);
    BareOdbc(const BareOdbc&) = delete;
    ~BareOdbc();

    /// Every row of the statement's result, every value of it taken; the bytes of its texts.
    qint64 read(const QString& statement);

private:
    void* environment_ = nullptr;
    void* connection_ = nullptr;
};

} // namespace qnvex::bench
