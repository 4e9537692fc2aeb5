#include "core/numbering/series.h"

#include "platform/values/text.h"
#include "schema/catalogue.h"

namespace qnvex {

QString Series::format(qint64 serial) const {
    return prefix + zeroFilled(serial, digits);
}

qint64 Series::capacity() const {
    return QString(digits, u'9').toLongLong();
}

std::optional<qint64> Series::highestIn(Store& store, const ColumnDef& column, bool anyEnding) const {
    const qsizetype length = prefix.size() + digits;
    const Query downwards =
        from(tableOf(column)).select({column}).where(column >= format(0)).orderBy({column}).reversed();
    // Above every number of the series, in any order of texts: a server's puts punctuation before digits.
    Condition below = column < prefixEnd(prefix + u'9');
    while (const auto row = store.first(downwards.where(below))) {
        const QString value = row->at(0).toText();
        const QString start = value.left(length);
        const qint64 serial = start.mid(prefix.size()).toLongLong();
        if (start == format(serial) && (anyEnding || start == value))
            return serial;
        // Longer numbers of an earlier numbering mode are passed by the thousand, not one by one.
        below = start == value ? column < start : column <= start;
    }
    return {};
}

} // namespace qnvex
