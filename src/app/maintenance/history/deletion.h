#pragma once

// The deletion of carried-forward history: the documents of a kind dated on or before a day go from the history
// tables, header and lines, each kind in one transaction. A document that a live one still names, or that a live
// figure still counts, stays, and the preview says why.

#include "core/session/session.h"

#include <map>

namespace qnvex::app {

/// A kind of document that the carry-forward keeps (`trade::carriedKinds()`): the live header it twins, the twin of the
/// header with its number and date, and the twins of its lines beside the live tables they twin, linked by a column of
/// the number's name.
struct HistoryKind {
    QString caption;
    const TableDef& live;
    const TableDef& header;
    Column<QString> number;
    Column<Date> date;
    std::vector<std::pair<const TableDef*, const TableDef*>> lines;
};

/// The carried kinds with their twins, in their order, but those whose figures are worked out from their history.
const std::vector<HistoryKind>& historyKinds();

/// What a deletion of a kind would do: the documents that go with the count of their lines, and those that stay with
/// why, by number.
struct HistoryDeletion {
    const HistoryKind* kind = nullptr;
    Date last;
    QStringList deleted;
    qint64 lines = 0;
    std::map<QString, QString> kept;
};

/// The kind's documents dated on or before `last`, and of them what stays and why.
HistoryDeletion previewDeletion(Store& store, const HistoryKind& kind, const Date& last);

/// Deletes what the preview found in one transaction, once it is seen again inside it that the same documents would
/// go and that none of them is named meanwhile; logs the kind with its counts. Returns the documents deleted.
qint64 deleteHistory(Session& session, const HistoryDeletion& preview, const QString& program);

/// When the latest backup was made, of the weekday backups and the copies kept before data was replaced; none where
/// there is none.
std::optional<QDateTime> latestBackup(const Session& session);

} // namespace qnvex::app
