/*
 * Turns the YAML of one table or view into the structs of the model and resolves the names on the
 * way. `readTable` reads the columns first, since tags and indexes are looked up among them.
 * `readView` builds a `ViewReader` that knows the base table, adds each joined table to it, and
 * then resolves fields, filter, groups and order against those tables. Errors go to the `Located`
 * that the text came from, and the code after a `fail` relies on its not returning.
 */
#include "schema/compiler/model.h"

#include <sqlite3.h>

#include <regex>
#include <utility>

namespace qnvex::generator {
namespace {

std::string nameOf(const Located& name) {
    static const std::regex plain("[a-z_][a-z0-9_]{0,22}");
    if (!std::regex_match(name.text(), plain))
        name.fail("`" + name.text() + "` is no lower-case name of up to 23 characters");
    return name.text();
}

/// "cname1..cname15" stands for fifteen names; "ck01..ck42" keeps its leading zeros.
std::vector<std::string> namesOf(const Located& key) {
    // The `\1` demands the same stem on both sides. A text such as "cname1..ctm15" is therefore no
    // run and goes to `nameOf`, which refuses it for its dots.
    static const std::regex run(R"(([a-z_]+)(\d+)\.\.\1(\d+))");
    const std::string text = key.text();
    std::smatch match;
    if (!std::regex_match(text, match, run))
        return {nameOf(key)};
    std::vector<std::string> names;
    for (int number = std::stoi(match[2]); number <= std::stoi(match[3]); ++number) {
        std::string digits = std::to_string(number);
        // The first number sets the least width: in "ck01..ck42" 1 becomes "01", while in
        // "cname1..cname15" 1 stays "1" and 15 is long enough already.
        while (std::ssize(digits) < match[2].length())
            digits.insert(0, "0");
        names.push_back(match[1].str() + digits);
    }
    return names;
}

std::vector<std::string> columnNames(const Table& table, const std::vector<Located>& items) {
    std::vector<std::string> names;
    for (const Located& item : items)
        names.push_back(columnOf(table, item.text(), item).name);
    return names;
}

/// Resolves the names in a view against its own tables.
class ViewReader {
public:
    ViewReader(const Schema& schema, const Located& base) : schema_(schema) { use(base); }

    // Keeps a pointer into the schema's map, so the schema must outlive the reader. The
    // constructor calls this for the base table first, which is why `base()` can take the front.
    const Table& use(const Located& name) {
        const auto found = schema_.tables.find(name.text());
        if (found == schema_.tables.end())
            name.fail("there is no table `" + name.text() + "`");
        return *used_.emplace_back(&found->second);
    }

    const Table& base() const { return *used_.front(); }

    // Searches only the tables used so far, so a join's condition can name its own table and
    // earlier ones, but none that is joined later.
    const Table& table(const std::string& name, const Located& where) const {
        const auto found = std::ranges::find(used_, name, &Table::name);
        if (found == used_.end())
            where.fail("the view does not read `" + name + "`");
        return **found;
    }

    /// "ctm.ctmname", or a bare name of the base table.
    const Column& column(const std::string& name, const Located& where) const {
        // Without a dot, `dot` is `npos`, and `npos + 1` wraps round to 0, so the `substr` below
        // yields the whole name.
        const size_t dot = name.find('.');
        return columnOf(dot == name.npos ? base() : table(name.substr(0, dot), where), name.substr(dot + 1), where);
    }

    /// Checks the names and quotes them, and has SQLite check the rest. A text column that a bound follows compares
    /// with it in the order of texts.
    std::string sql(const std::string& text, const Located& where) const {
        // String literals are matched too, so that a text like 'a.b' inside quotes is not taken
        // for a column.
        static const std::regex word(R"('[^']*'|:[\w.]+|[a-z_]\w*\.\w+)");
        static const std::regex parameter(R"(:key|:key_end|:master\.\w+)");
        static const std::regex bound(R"(\s*(<=|>=|<(?!>)|>))");
        // The probe has a `?` for each word found, so SQLite can run it without any tables;
        // unbound parameters count as NULL. A column written without its table stays in the probe
        // as it is, and SQLite refuses it there.
        std::string quoted, probe = "SELECT ";
        size_t done = 0;
        bool bounds = false;
        for (std::sregex_iterator match(text.begin(), text.end(), word), end; match != end; ++match) {
            std::string found = match->str();
            if (found[0] == ':' && !std::regex_match(found, parameter))
                where.fail("unknown parameter `" + found + "`");
            // True only for the word right after a marked column, which is the other side of the
            // comparison.
            const bool wasBound = std::exchange(bounds, false);
            if (found[0] != ':' && found[0] != '\'') {
                const Column& named = column(found, where);
                found = literal(named.table) + "." + literal(named.name);
                // Looks only at what directly follows the column. The lookahead in `bound` keeps
                // `<>` out, as inequality needs no order.
                const auto rest = text.begin() + match->position() + match->length();
                bounds = !wasBound && (named.kind == 'C' || named.kind == 'M') &&
                         std::regex_search(rest, text.end(), bound, std::regex_constants::match_continuous);
            }
            if (bounds || wasBound)
                found = "/*big5*/(" + found + ")";
            quoted += match->prefix().str() + found;
            probe += match->prefix().str() + "?";
            done = match->position() + match->length();
        }
        checkSyntax(probe + text.substr(done), where);
        return quoted + text.substr(done);
    }

    /// "ctm.ctmname", "cashin.*", "goods.goodname C(40)" or "total N(14,4) = outp.amount".
    std::vector<View::Field> fields(const Located& item) const {
        // Name, kind and expression, the last two optional. An expression must come with a kind,
        // because there is no column to take one from.
        static const std::regex form(R"(([\w.*]+)(?: ([A-Z][^ ]*))?(?: = (.+))?)");
        const std::string text = item.text();
        std::smatch match;
        if (!std::regex_match(text, match, form) || (match[3].matched && !match[2].matched))
            item.fail("cannot read the field `" + text + "`");
        const std::string name = match[1];
        std::vector<View::Field> all;
        if (name.ends_with(".*")) {
            for (const Column& each : table(name.substr(0, name.size() - 2), item).columns)
                all.push_back({each});
            return all;
        }
        all.push_back(match[3].matched ? View::Field{{base().name, name}, sql(match[3], item)}
                                       : View::Field{column(name, item)});
        // Works on the copy in the field, so the table's column keeps its own kind. Width,
        // decimals, `nullable` and meaning are all replaced.
        if (match[2].matched)
            readKind(all.back().column, match[2], item);
        return all;
    }

private:
    static void checkSyntax(const std::string& statement, const Located& where) {
        sqlite3* database = nullptr;
        sqlite3_open(":memory:", &database);
        const bool sound = sqlite3_exec(database, statement.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        // The text belongs to the connection, so it is copied before the close. `fail` comes last,
        // so that the connection is closed by then.
        const std::string message = sqlite3_errmsg(database);
        sqlite3_close(database);
        if (!sound)
            where.fail(message);
    }

    const Schema& schema_;
    std::vector<const Table*> used_;
};

} // namespace

void readKind(Column& column, const std::string& text, const Located& where) {
    // Groups 2 and 4 hold the width, 5 the decimals, 7 the " null" and 8 the meaning. "N(14,4)
    // null unit price" gives N, 14, 4, true and "unit price"; "D" leaves both numbers 0 and the
    // meaning empty.
    static const std::regex form(R"((?:(C)\((\d+)\)|(N)\((\d+)(?:,(\d+))?\)|([IDTLM]))( null)?(?: (.+))?)");
    std::smatch match;
    if (!std::regex_match(text, match, form))
        where.fail("`" + text + "` does not begin with C(n), N(w,d), I, D, T, L or M");
    column.kind = text[0];
    column.width = match[2].matched ? std::stoi(match[2]) : match[4].matched ? std::stoi(match[4]) : 0;
    column.decimals = match[5].matched ? std::stoi(match[5]) : 0;
    column.nullable = match[7].matched;
    column.meaning = match[8];
}

const Column& columnOf(const Table& table, const std::string& name, const Located& where) {
    const auto found = std::ranges::find(table.columns, name, &Column::name);
    if (found == table.columns.end())
        where.fail("`" + table.name + "` has no column `" + name + "`");
    return *found;
}

Table readTable(const Located& name, const Located& body) {
    body.allowOnly({"about", "columns", "tags", "indexes", "updated_in_place"});
    Table table{.name = nameOf(name), .about = body.text("about"), .updatedInPlace = body.text("updated_in_place")};
    for (const auto& [key, kind] : body["columns"].entries()) {
        for (const std::string& column : namesOf(key)) {
            if (std::ranges::count(table.columns, column, &Column::name))
                key.fail("`" + column + "` is given twice");
            readKind(table.columns.emplace_back(table.name, column), kind.text(), kind);
        }
    }
    // A tag whose value is a map lists its columns under `unique`; a plain value makes a tag that
    // allows duplicates.
    if (body.has("tags"))
        for (const auto& [tag, key] : body["tags"].entries())
            table.tags.push_back({nameOf(tag),
                                  columnNames(table, key.node.IsMap() ? key["unique"].items() : key.items()),
                                  key.node.IsMap()});
    int number = 0;
    for (const Located& index : body.items("indexes"))
        table.tags.push_back({"index" + std::to_string(++number), columnNames(table, index.items())});
    return table;
}

View readView(const Located& name, const Located& body, const Schema& schema) {
    body.allowOnly({"about", "table", "join", "left_join", "columns", "where", "groups", "order", "keys", "writes"});
    ViewReader reader(schema, body["table"]);
    View view{.name = nameOf(name), .about = body.text("about"), .table = reader.base().name};
    // Inner joins are added before left joins, whatever their order in the YAML, so a left join's
    // condition may name an inner-joined table but not the reverse. The braces evaluate from left
    // to right: `use` makes the table known before `sql` reads the condition that names it.
    for (const char* kind : {"join", "left_join"})
        if (body.has(kind))
            for (const auto& [table, on] : body[kind].entries())
                view.joins.push_back(
                    {reader.use(table).name, reader.sql(on.text(), on), kind == std::string("left_join")});
    for (const Located& item : body.items("columns"))
        std::ranges::move(reader.fields(item), std::back_inserter(view.fields));
    if (body.has("where"))
        view.filter = reader.sql(body.text("where"), body["where"]);
    if (body.has("groups")) {
        body["groups"].allowOnly({"substring", "whole_item"});
        view.wholeItem = body["groups"].has("whole_item");
        const Located code = body["groups"][view.wholeItem ? "whole_item" : "substring"];
        view.groupColumn = reader.column(code.text(), code);
    }
    for (const Located& item : body.items("order")) {
        const bool descending = item.text().ends_with(" desc");
        // " desc" has five characters and `descending` counts as 0 or 1: "monthno desc" is cut
        // from 12 characters to 7, "monthno" stays whole.
        view.order.emplace_back(reader.column(item.text().substr(0, item.text().size() - 5 * descending), item),
                                descending);
    }
    view.keys = columnNames(reader.base(), body.items("keys"));
    view.writes = body.text("writes") == "true";
    return view;
}

} // namespace qnvex::generator
