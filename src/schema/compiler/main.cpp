// Checks the schema files and turns them into constant data and typed column names.

#include "schema/compiler/model.h"

namespace qnvex::generator {
namespace {

/// Reads every entry of the topic files in one folder.
template <class Thing, class Read>
void readAll(const fs::path& folder, const std::string& database, std::map<std::string, Thing>& into, Read read) {
    // `into` is shared by all the databases, so a name must be unique across them and not just
    // within its folder: the same table name in two databases is reported as defined twice.
    // emplace leaves the first entry in place, and its `second` tells of the clash.
    for (const fs::path& file : contentsOf(folder)) {
        for (const auto& [name, body] : load(file).entries()) {
            Thing thing = read(name, body);
            thing.database = database;
            if (!into.emplace(name.text(), std::move(thing)).second)
                name.fail("`" + name.text() + "` is defined twice");
        }
    }
}

/// The order of creation, which must name each of the database's tables or views once.
template <class Thing>
std::vector<std::string> readOrder(const Located& file, const char* key, const std::string& database,
                                   const std::map<std::string, Thing>& defined) {
    std::vector<std::string> order;
    for (const Located& item : file.items(key)) {
        const auto found = defined.find(item.text());
        // The test for an unknown name comes first, because `found` may be looked into only when
        // it is not the end.
        if (found == defined.end() || found->second.database != database || std::ranges::count(order, item.text()))
            item.fail("`" + item.text() + "` is not defined in this database, or is listed twice");
        order.push_back(item.text());
    }
    // The other direction: with tables `a` and `b` defined, a list of just `a` passes the loop
    // above and fails here for `b`.
    for (const auto& [name, thing] : defined)
        if (thing.database == database && !std::ranges::count(order, name))
            file.fail("`" + name + "` is missing from `" + key + "`");
    return order;
}

} // namespace

Schema readSchema(const fs::path& folder) {
    std::vector<fs::path> folders;
    // A folder without a database.yaml is no database and is passed over.
    std::ranges::copy_if(contentsOf(folder), std::back_inserter(folders),
                         [](const fs::path& path) { return fs::exists(path / "database.yaml"); });
    Schema schema;
    for (const fs::path& path : folders)
        readAll(path / "tables", path.filename().string(), schema.tables, readTable);
    // A second pass, since readView is given the schema and must find the tables of all the
    // databases in it, not just those of the folders read so far.
    for (const fs::path& path : folders) {
        const std::string name = path.filename().string();
        readAll(path / "views", name, schema.views,
                [&](const Located& view, const Located& body) { return readView(view, body, schema); });
        const Located file = load(path / "database.yaml");
        file.allowOnly({"about", "tables", "views"});
        schema.databases.push_back(
            {name, readOrder(file, "tables", name, schema.tables), readOrder(file, "views", name, schema.views)});
    }
    return schema;
}

} // namespace qnvex::generator

int main(int argc, char** argv) {
    using namespace qnvex::generator;
    // readSchema runs to its end, checks included, before writeCode starts.
    return run(argc, argv, [](const fs::path& from, const fs::path& to) { writeCode(readSchema(from), to); });
}
