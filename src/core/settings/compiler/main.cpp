// Checks the settings registry and turns it into a header of handles per file and one table of all rows.
// registry/README.md describes the rows.

#include "schema/compiler/yaml_tool.h"

#include <map>
#include <regex>
#include <tuple>

namespace qnvex::generator {
namespace {

/// One setting: a row, or one member of a row that describes a series.
struct Member {
    Located row;
    size_t index;

    // A key that is absent or holds one value serves each member of the series alike; a list gives
    // each member its own entry, and one that ends too early is reported as an error.
    std::string text(const char* key, const std::string& otherwise = {}) const {
        if (!row.has(key) || row[key].node.IsScalar())
            return row.text(key, otherwise);
        if (index >= row.items(key).size())
            row.fail(std::string("`") + key + "` is shorter than the series");
        return row.items(key)[index].text();
    }

    std::string caption() const {
        // With the caption `Price #`, the member at index 2 reads `Price 3`.
        return std::regex_replace(text("caption"), std::regex("#"), std::to_string(index + 1));
    }

    // The first match decides: an explicit `control`, then `options`, then `most`. What is left is
    // a text box, except for switches, which get a check box unless their `on` mark is `!`.
    std::string control() const {
        if (row.has("control"))
            return text("control");
        if (row.has("options"))
            return "choice";
        if (row.has("most"))
            return "spinner";
        return text("kind") == "switch" && text("on") != "!" ? "check" : "box";
    }
};

// Gathers the generated text of the registry files. addFile() has to run for each file before
// table() is called, since names, byte positions, row numbers and list numbers run on from file to
// file.
class Registry {
public:
    std::string addFile(const fs::path& path) {
        const Located file = load(path);
        file.allowOnly({"page", "form", "order", "tab", "groups"});
        // Handles go into the header of this file alone, while rows, lists and groups pile up for
        // table().
        handles_.clear();
        std::string groups;
        for (const auto& [caption, rows] : file["groups"].entries())
            groups += addGroup(caption.text(), rows);
        // The rows are registered by now in either case; without a `page` just the grouping is
        // dropped, so those settings are in the table but on no page.
        if (file.has("page")) {
            const std::string name = path.stem().string() + "Groups", form = file.text("form", "setmark");
            groups_ += "constexpr SettingGroup " + name + "[] = {\n" + groups + "};\n";
            const std::string order = file["order"].text();
            const std::string page = literal(form) + ", " + order + ", " + literal(file.text("page")) + ", " + name;
            const int tab = file.has("tab") ? std::stoi(file["tab"].text()) : 1;
            // The numeric key both rejects a second page in the same place and sorts the pages,
            // with order 2 ahead of 10.
            if (!pages_.emplace(std::tuple(form, std::stoi(order), tab), page).second)
                file["order"].fail("another page has this place");
        }
        return "#pragma once\n#include \"core/settings/setting.h\"\n\nnamespace qnvex::setting {\n\n" + handles_ +
               "\n}\n";
    }

    // The order of the parts matters, as the generated arrays refer back: rows and groups to
    // lists, groups to rows, pages to groups.
    std::string table() const {
        std::string pages;
        for (const auto& [place, page] : pages_)
            pages += "    {" + page + "},\n";
        return "#include \"core/settings/setting.h\"\n\nnamespace qnvex {\n" + lists_ +
               "constexpr SettingInfo rows[] = {\n" + rows_ + "};\n" + groups_ + "constexpr SettingPage pages[] = {\n" +
               pages +
               "};\nstd::span<const SettingInfo> settingsRegistry() { return rows; }\n"
               "std::span<const SettingPage> settingPages() { return pages; }\n}\n";
    }

private:
    std::string addGroup(const std::string& caption, const Located& group) {
        // A group is a stretch of the common row array: with 12 rows before it and 3 of its own it
        // becomes `{rows + 12, 3}`.
        const size_t first = rowCount_;
        size_t line = 0, nextLine = 0;
        for (const auto& [name, row] : group.entries()) {
            if (name.text() == "note" || name.text() == "columns")
                continue;
            line = row.has("beside") ? line : nextLine;
            nextLine = std::max(nextLine, line + addRow(name, row, line));
        }
        return "    {" + literal(caption) + ", " + literal(group.text("note")) + ", " + list(group.items("columns")) +
               ", {rows + " + std::to_string(first) + ", " + std::to_string(rowCount_ - first) + "}},\n";
    }

    /// Returns how many settings the row describes.
    size_t addRow(const Located& name, const Located& row, size_t line) {
        row.allowOnly({"at", "variable", "kind", "on", "off", "fill", "unset", "caption", "note", "options", "least",
                       "most", "factory", "beside", "control", "overlaps"});
        // The set outlives the file, since the handles of all files share one namespace.
        if (!names_.insert(name.text()).second)
            name.fail("`" + name.text() + "` is defined twice");
        static const std::map<std::string, std::string> types{
            {"switch", "bool"}, {"option", "int"}, {"number", "int"}, {"text", "QString"}, {"date", "Date"}};
        const std::string kind = row["kind"].text();
        if (!types.contains(kind))
            row.fail("unknown kind `" + kind + "`");

        const Located where = row[row.has("variable") ? "variable" : "at"];
        const bool isSeries = where.node.IsSequence();
        const size_t count = isSeries ? where.items().size() : 1;
        std::string definitions;
        // The outer braces are for the Setting, the inner ones from addMember() for its SettingDef
        // base.
        for (size_t index = 0; index < count; ++index)
            definitions += "{" + addMember(name.text(), {row, index}, line + index) + "}, ";
        const std::string type = "Setting<" + types.at(kind) + ">";
        // An array may keep the separator after its last member; a single handle must lose it,
        // hence the two characters cut.
        handles_ += "inline constexpr " +
                    (isSeries ? "std::array<" + type + ", " + std::to_string(count) + "> " + name.text() + "{{" +
                                    definitions + "}};\n"
                              : type + " " + name.text() + definitions.substr(0, definitions.size() - 2) + ";\n");
        return count;
    }

    /// Returns the initialiser of its SettingDef.
    std::string addMember(const std::string& name, const Member& member, size_t line) {
        const Located& row = member.row;
        const std::string kind = row.text("kind");
        // A switch with an `off` mark is on for every other character: `off: 0` gives offWhen with
        // the mark `0`. Without `off` it is on at its `on` mark alone, by default `1`.
        const std::string reading = kind != "switch" ? kind : row.has("off") ? "offWhen" : "onWhen";
        const std::string mark = kind == "switch" ? row.text("off", row.text("on", "1")) : row.text("fill");
        const auto optional = [&](const char* key) { return row.has(key) ? literal(member.text(key)) : "nullptr"; };
        const std::string definition = "{SettingDef::Kind::" + reading + ", " +
                                       (mark.empty() ? "0" : "'" + mark + "'") + ", " + places(name, member) +
                                       optional("variable") + ", " + optional("unset") + "}";
        const bool isBlank = kind == "text" || kind == "date";
        // The same definition text goes into the table and the handle, so that the forms and the
        // code read a setting alike.
        rows_ += "    {" + literal(name) + ", " + definition + ", SettingInfo::Control::" + member.control() + ", " +
                 std::to_string(line) + ", " + literal(member.caption()) + ", " + literal(member.text("note")) + ", " +
                 list(row.items("options")) + ", " + member.text("least", "0") + ", " + member.text("most", "0") +
                 ", " + literal(member.text("factory", isBlank ? "" : "0")) + "},\n";
        ++rowCount_;
        return definition;
    }

    /// "1:40", "3:278(10)" or "2:133(15)+4:16(15)".
    std::string places(const std::string& name, const Member& member) {
        const Located& row = member.row;
        if (row.has("at") && row.has("variable"))
            row.fail("either `at` or `variable` is expected");
        static const std::regex form(R"(([0-9a-j]):(\d+)(?:\((\d+)\))?(?:\+(.+))?)");
        std::string code;
        std::string text = member.text("at");
        // Writes both place and rest: `1:40` becomes `{'1', 40, 1}, {}, `, and a setting kept in a
        // variable gets two empty ones.
        for (int half = 0; half < 2; ++half) {
            if (text.empty()) {
                code += "{}, ";
                continue;
            }
            std::smatch match;
            if (!std::regex_match(text, match, form))
                row.fail("cannot read the position `" + text + "`");
            const int position = std::stoi(match[2]), width = match[3].matched ? std::stoi(match[3]) : 1;
            // Each byte is claimed for its setting, `3:278(10)` taking 278 to 287. A row with
            // `overlaps` neither checks nor claims.
            for (int byte = position; byte < position + width && !row.has("overlaps"); ++byte)
                if (const auto [owner, isFree] = owners_.emplace(std::pair(text[0], byte), name); !isFree)
                    row.fail("`" + name + "` overlaps `" + owner->second + "`");
            code += "{'" + match[1].str() + "', " + std::to_string(position) + ", " + std::to_string(width) + "}, ";
            text = match[4];
        }
        return code;
    }

    // Emits the texts as a named array and returns its name, since a span in the rows needs
    // storage to point to. No texts give an empty span and no array.
    std::string list(const std::vector<Located>& texts) {
        if (texts.empty())
            return "{}";
        const std::string name = "list" + std::to_string(listCount_++);
        lists_ += "constexpr const char* " + name + "[] = {";
        for (const Located& text : texts)
            lists_ += literal(text.text()) + ", ";
        lists_ += "};\n";
        return name;
    }

    std::set<std::string> names_;
    std::map<std::pair<char, int>, std::string> owners_;
    std::map<std::tuple<std::string, int, int>, std::string> pages_; // by form, order and tab
    std::string handles_, lists_, rows_, groups_;
    size_t rowCount_ = 0, listCount_ = 0;
};

void generate(const fs::path& from, const fs::path& to) {
    Registry registry;
    for (const fs::path& file : contentsOf(from))
        if (file.extension() == ".yaml")
            writeIfChanged(to / (file.stem().string() + ".h"), registry.addFile(file));
    // Comes last, as each addFile() adds to the table.
    writeIfChanged(to / "registry.cpp", registry.table());
}

} // namespace
} // namespace qnvex::generator

int main(int argc, char** argv) {
    return qnvex::generator::run(argc, argv, qnvex::generator::generate);
}
