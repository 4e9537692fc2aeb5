#include "masterdata/shared/by_project.h"

#include "masterdata/references.h"

namespace qnvex::masterdata {

bool isByProject(const Criteria& criteria, const ColumnDef& project) {
    return criteria.entries().has(rangeEnd(project).name);
}

ReportKind byProject(ReportKind list, const ColumnDef& project, const QString& caption,
                     std::map<QString, QString> layouts) {
    list.caption = caption;
    list.criteria = stack({rows({{range(project, "專案代號 從", refer::project)}}), std::move(list.criteria)});
    list.layout = [rule = std::move(list.layout), layouts = std::move(layouts)](Session& session,
                                                                                const Criteria& criteria) {
        const QString chosen = rule(session, criteria);
        const auto twin = layouts.find(chosen);
        return twin == layouts.end() ? chosen : twin->second;
    };
    list.run = [run = std::move(list.run), project](Session& session, const Criteria& criteria) {
        Report report = run(session, criteria);
        // Sorted by project, a list is held whole.
        if (report.stream) {
            report.rows = report.stream->all();
            report.stream.reset();
        }
        report.rows.sort({project});
        return report;
    };
    return list;
}

} // namespace qnvex::masterdata
