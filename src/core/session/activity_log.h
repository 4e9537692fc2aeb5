#pragma once

#include "platform/store/definitions.h"
#include "platform/store/row.h"

#include <optional>

/// The activity log. It belongs to no database, and is made when it is first needed.
namespace qnvex::syszrlog {

extern const TableDef table;

inline constexpr auto datadate = in("syszrlog", dateColumn("datadate"));
inline constexpr auto sysname = in("syszrlog", textColumn("sysname", 20));
inline constexpr auto tradeno = in("syszrlog", textColumn("tradeno", 20));
inline constexpr auto starttime = in("syszrlog", textColumn("starttime", 15));
inline constexpr auto cmdname = in("syszrlog", textColumn("cmdname", 15));
inline constexpr auto hostid = in("syszrlog", textColumn("hostid", 20));
inline constexpr auto osuser = in("syszrlog", textColumn("osuser", 20));
inline constexpr auto dbuser = in("syszrlog", textColumn("dbuser", 20));
inline constexpr auto okmark = in("syszrlog", textColumn("okmark", 15));
inline constexpr auto rem = in("syszrlog", memoColumn("rem"));
inline constexpr auto transnote = in("syszrlog", textColumn("transnote", 20));

} // namespace qnvex::syszrlog

namespace qnvex {

class Session;
class Store;

/// Makes the log's table unless it is there.
void crtzrlog(Store& store);

/// The latest row of the log for a program's record in a phase ("COMMIT"), read where this session writes the log;
/// none where the log has none, as while it is switched off.
std::optional<Row> lastLogged(Session& session, const QString& program, const QString& number, const QString& phase);

} // namespace qnvex
