#include "masterdata/shared/by_project.h"

#include "core/session/refusal.h"
#include "masterdata/references.h"
#include "schema/catalogue.h"

#include <set>

namespace qnvex::masterdata {
namespace {

/// Projects few enough that a list's run for each costs less than its rows of them all read and sorted.
constexpr int mostProjectsApart = 50;

/// The list that streams its rows, of a few projects, as the streams of each project's list one after another, in the
/// order of the projects. The projects are those that the documents of the project's table name within the range, live
/// and, with history, carried forward. None where they are many, or the list of one of them does not stream. Where
/// `streamOf` makes each project's stream, the whole range's run (`whole`) counts them.
std::shared_ptr<RowStream> eachProjectApart(Session& session, const Criteria& criteria, const ColumnDef& project,
                                            const std::function<Report(Session&, const Criteria&)>& run,
                                            const ProjectStream& streamOf, const std::shared_ptr<RowStream>& whole) {
    const TableDef& documents = tableOf(project);
    std::set<Value> codes;
    for (const TableDef* table : criteria.tables(documents))
        session.store.forEach(from(*table, documents.name)
                                  .select({project})
                                  .where(criteria.oneOrRange(project))
                                  .groupBy({project})
                                  .orderBy({project})
                                  .limit(mostProjectsApart + 1),
                              [&](const Row& row) { codes.insert(row.value(project.name)); });
    if (codes.empty() || std::ssize(codes) > mostProjectsApart)
        return nullptr;
    std::vector<std::shared_ptr<RowStream>> streams;
    for (const Value& code : codes) {
        if (streamOf) {
            std::shared_ptr<RowStream> one = streamOf(session, criteria.withRange(project, code, code));
            if (!one)
                return nullptr;
            streams.push_back(std::move(one));
            continue;
        }
        Report one;
        try {
            one = run(session, criteria.withRange(project, code, code));
        } catch (const Refusal&) {
            // A list that refuses a project of no rows of its own is held whole, as the range's list is.
            return nullptr;
        }
        if (!one.stream)
            return nullptr;
        streams.push_back(std::move(one.stream));
    }
    if (streamOf)
        return chained(std::move(streams), [whole] { return whole->count(); });
    return chained(std::move(streams));
}

} // namespace

bool isByProject(const Criteria& criteria, const ColumnDef& project) {
    return criteria.entries().has(rangeEnd(project).name);
}

ReportKind byProject(ReportKind list, const ColumnDef& project, const QString& caption,
                     std::map<QString, QString> layouts, Runs runs, ProjectStream streamOf) {
    list.caption = caption;
    list.criteria = stack({rows({{range(project, "專案代號 從", refer::project)}}), std::move(list.criteria)});
    list.layout = [rule = std::move(list.layout), layouts = std::move(layouts)](Session& session,
                                                                                const Criteria& criteria) {
        const QString chosen = rule(session, criteria);
        const auto twin = layouts.find(chosen);
        return twin == layouts.end() ? chosen : twin->second;
    };
    list.run = [run = std::move(list.run), project, runs, streamOf = std::move(streamOf)](Session& session,
                                                                                          const Criteria& criteria) {
        Report report = run(session, criteria);
        if (report.stream) {
            if (std::shared_ptr<RowStream> apart =
                    runs == Runs::eachProject
                        ? eachProjectApart(session, criteria, project, run, streamOf, report.stream)
                        : nullptr) {
                report.stream = std::move(apart);
                return report;
            }
            // Sorted by project, a list is held whole.
            report.rows = report.stream->all();
            report.stream.reset();
        }
        report.rows.sort({project});
        return report;
    };
    return list;
}

} // namespace qnvex::masterdata
