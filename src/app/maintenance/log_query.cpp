/*
 * Offers a report on the activity log, narrowed by date, user, job name and document number.
 * logQuery describes the criteria and names loggedActivity as the function that fetches the rows.
 * The two are tied by the syszrlog columns: a criterion must be added to both.
 */
#include "app/forms.h"
#include "core/session/activity_log.h"
#include "framework/forms.h"
#include "schema/tables/usermark.h"

namespace qnvex::app {
namespace {

Report loggedActivity(Session& session, const Criteria& criteria) {
    crtzrlog(session.store);
    // A row must meet all four. A job name matches anywhere in the text, a document number only
    // from its start: "A12" finds "A1203" but not "BA12".
    const Condition wanted = criteria.range(syszrlog::datadate) && criteria.equals(syszrlog::dbuser) &&
                             criteria.contains(syszrlog::sysname) && criteria.startsWith(syszrlog::tradeno);
    return {.rows = session.store.fetch(from(syszrlog::table).where(wanted))};
}

ReportKind logQuery() {
    return {
        .caption = "異動記錄查詢",
        .criteria = rows({
            {range(syszrlog::datadate, "異動日期 從", Prefill::today)},
            {key(syszrlog::dbuser, "使用識別碼", {usermark::logno, "seekuser"}).acceptsUnknown()},
            {field(syszrlog::sysname, "作業名稱")},
            {field(syszrlog::tradeno, "單據號碼")},
        }),
        .layout = "rpstlog",
        .run = loggedActivity,
    };
}

} // namespace

void registerLogQuery(FormRegistry& forms) {
    forms.add("pstlog", logQuery);
}

} // namespace qnvex::app
