// The settings strings in the server's table `sysinit`.

#include "core/server/server.h"
#include "platform/values/big5.h"

namespace qnvex {
namespace {

constexpr auto prgname = in("sysinit", textColumn("prgname", 40));

ColumnDef columnOf(char id) {
    return in("sysinit", memoColumn(id == '1' ? QString("sysmark") : QString("sysmark") + id));
}

Query rowOf(const QString& program) {
    return from(sysinitTable()).where(prgname == prgname.fit(program));
}

} // namespace

const TableDef& sysinitTable() {
    static const std::vector<ColumnDef> columns = [] {
        std::vector<ColumnDef> all{prgname, in("sysinit", memoColumn("sysmark1"))};
        std::ranges::transform(settingStringIds, std::back_inserter(all), columnOf);
        return all;
    }();
    static constexpr TagDef byProgram[] = {{"prgname", {&prgname.name, 1}, true}};
    static const TableDef table{"qn", "sysinit", columns, byProgram};
    return table;
}

int savesqlmark(Session& session, const QString& program, const QString& column) {
    const auto id = std::ranges::find(settingStringIds, column.trimmed().toLower(),
                                      [](char each) { return columnOf(each).name.toString(); });
    if (id == settingStringIds.end())
        return -4;
    const QString text = big5::padRight(session.settings.string(*id), settingStringLength);
    int failure = -1;
    try {
        Store& server = session.onServer().store;
        const auto stored = server.first(rowOf(program));
        failure = stored ? -2 : -3;
        if (stored)
            server.update(sysinitTable(), {{columnOf(*id), text}}, rowId(sysinitTable()) == stored->id());
        else
            server.insert(sysinitTable(), Row(sysinitTable()).set(prgname, program).set(columnOf(*id), text));
        return 1;
    } catch (const StoreError& error) {
        if (failure != -1)
            session.prompter.stop(error.message());
        return failure;
    }
}

int getsqlmark(Session& session, const QString& program) {
    std::optional<Row> stored;
    try {
        stored = session.onServer().store.first(rowOf(program));
    } catch (const StoreError&) {
        return -1;
    }
    if (!stored)
        return -2;
    // A string that was never saved would blank the workstation's own.
    for (const char id : settingStringIds)
        if (const QString text = stored->value(columnOf(id).name).toText(); !text.isEmpty())
            session.settings.setString(id, text);
    return 1;
}

} // namespace qnvex
