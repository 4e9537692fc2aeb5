// Checks the settings registry and turns it into a header of handles per file and one table of all rows.
// registry/README.md describes the rows.

#include "schema/compiler/yaml_tool.h"

#include <map>
#include <regex>

namespace qnvex::generator {
namespace {

class Registry {
public:
    std::string addFile(const fs::path& path) {
        const Located file = load(path);
        file.allowOnly({"page", "groups"});
        std::string handles;
        for (const auto& [group, rows] : file["groups"].entries())
            for (const auto& [name, row] : rows.entries())
                handles += addRow(name, row,
                                  literal(path.stem().string()) + ", " + literal(file.text("page")) + ", " +
                                      literal(group.text()));
        return "#pragma once\n#include \"core/settings/setting.h\"\n\nnamespace qnvex::setting {\n\n" + handles +
               "\n}\n";
    }

    std::string table() const {
        return "#include \"core/settings/setting.h\"\n\nnamespace qnvex {\n" + options_ +
               "constexpr SettingInfo rows[] = {\n" + rows_ +
               "};\nstd::span<const SettingInfo> settingsRegistry() { return rows; }\n}\n";
    }

private:
    std::string addRow(const Located& name, const Located& row, const std::string& origin) {
        row.allowOnly({"at", "variable", "kind", "on", "off", "fill", "caption", "note", "options", "least", "most",
                       "factory", "overlaps"});
        if (!names_.insert(name.text()).second)
            name.fail("`" + name.text() + "` is defined twice");
        static const std::map<std::string, std::string> types{
            {"switch", "bool"}, {"option", "int"}, {"number", "int"}, {"text", "QString"}, {"date", "Date"}};
        const std::string kind = row["kind"].text();
        if (!types.contains(kind))
            row.fail("unknown kind `" + kind + "`");

        const std::string mark = kind == "switch" ? row.text("off", row.text("on", "1")) : row.text("fill");
        const std::string definition =
            "{SettingDef::Kind::" +
            (kind != "switch" ? kind
             : row.has("off") ? "offWhen"
                              : "onWhen") +
            ", " + (mark.empty() ? "0" : "'" + mark + "'") + ", " +
            (row.has("variable") ? "{}, {}, " + literal(row.text("variable")) : places(name.text(), row)) + "}";
        const bool isBlank = kind == "text" || kind == "date";
        rows_ += "    {" + literal(name.text()) + ", " + definition + ", " + origin + ", " +
                 literal(row.text("caption")) + ", " + literal(row.text("note")) + ", " + options(name.text(), row) +
                 ", " + row.text("least", "0") + ", " + row.text("most", "0") + ", " +
                 literal(row.text("factory", isBlank ? "" : "0")) + "},\n";
        return "inline constexpr Setting<" + types.at(kind) + "> " + name.text() + "{" + definition + "};\n";
    }

    /// "1:40", "3:278(10)" or "2:133(15)+4:16(15)".
    std::string places(const std::string& name, const Located& row) {
        static const std::regex form(R"(([0-9a-j]):(\d+)(?:\((\d+)\))?(?:\+(.+))?)");
        std::string code;
        for (std::string text = row["at"].text(); !text.empty();) {
            std::smatch match;
            if (!std::regex_match(text, match, form))
                row.fail("cannot read the position `" + text + "`");
            const int position = std::stoi(match[2]), width = match[3].matched ? std::stoi(match[3]) : 1;
            for (int byte = position; byte < position + width && !row.has("overlaps"); ++byte)
                if (const auto [owner, isFree] = owners_.emplace(std::pair(text[0], byte), name); !isFree)
                    row.fail("`" + name + "` overlaps `" + owner->second + "`");
            code += "{'" + match[1].str() + "', " + std::to_string(position) + ", " + std::to_string(width) + "}, ";
            text = match[4];
        }
        return code;
    }

    std::string options(const std::string& name, const Located& row) {
        if (!row.has("options"))
            return "{}";
        options_ += "constexpr const char* " + name + "Options[] = {";
        for (const Located& option : row.items("options"))
            options_ += literal(option.text()) + ", ";
        options_ += "};\n";
        return name + "Options";
    }

    std::set<std::string> names_;
    std::map<std::pair<char, int>, std::string> owners_;
    std::string options_, rows_;
};

void generate(const fs::path& from, const fs::path& to) {
    Registry registry;
    for (const fs::path& file : contentsOf(from))
        if (file.extension() == ".yaml")
            writeIfChanged(to / (file.stem().string() + ".h"), registry.addFile(file));
    writeIfChanged(to / "registry.cpp", registry.table());
}

} // namespace
} // namespace qnvex::generator

int main(int argc, char** argv) {
    return qnvex::generator::run(argc, argv, qnvex::generator::generate);
}
