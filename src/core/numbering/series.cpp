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

namespace {

Query downwards(const Series& series, const ColumnDef& column) {
    return from(tableOf(column)).select({column}).where(column >= series.format(0)).orderBy({column}).reversed();
}

} // namespace

std::optional<qint64> Series::highestIn(Store& store, const ColumnDef& column, bool anyEnding) const {
    return highestFrom(store, column, anyEnding, store.fetch(highestAsked(column)));
}

Query Series::highestAsked(const ColumnDef& column) const {
    // Above every number of the series, in any order of texts: a server's puts punctuation before digits.
    return downwards(*this, column).where(column < prefixEnd(prefix + u'9')).limit(1);
}

std::optional<qint64> Series::highestFrom(Store& store, const ColumnDef& column, bool anyEnding,
                                          const WorkTable& answer) const {
    const qsizetype length = prefix.size() + digits;
    std::optional<Row> row = answer.empty() ? std::nullopt : std::optional(answer[0]);
    while (row) {
        const QString value = row->at(0).toText();
        const QString start = value.left(length);
        const qint64 serial = start.mid(prefix.size()).toLongLong();
        if (start == format(serial) && (anyEnding || start == value))
            return serial;
        // Longer numbers of an earlier numbering mode are passed by the thousand, not one by one.
        row = store.first(downwards(*this, column).where(start == value ? column < start : column <= start));
    }
    return {};
}

} // namespace qnvex
