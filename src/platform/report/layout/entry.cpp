/*
 * Turns the YAML of a layout file into a tree of entries and lays one such tree over another.
 * Reading walks the parsed nodes from the root down, and each entry notes its file and line as it
 * is built, so that a later fault can be blamed on its place. Overlaying works on the finished
 * trees alone.
 */
#include "platform/report/layout/entry.h"

#include "platform/report/layout/cell.h"

#include <yaml-cpp/yaml.h>

namespace qnvex::report {
namespace {

// The parser counts lines from 0, so its 4 is told as 5; a mark without a line is negative and
// becomes 1.
QString originOf(const QString& fileName, const YAML::Mark& mark) {
    return QString("%1 第 %2 行").arg(fileName).arg(std::max(mark.line, 0) + 1);
}

// `mark` is passed apart from the node because a map's value is blamed on the line of its key. A
// null node takes none of the branches and keeps the form `nothing`, which overlay() reads as a
// removal.
Entry entryOf(const YAML::Node& node, const QString& fileName, const YAML::Mark& mark, int depth) {
    Entry entry{.origin = originOf(fileName, mark), .replaces = node.Tag() == "!new"};
    // The root has depth 0, so four levels below it pass and a fifth throws.
    if (depth > 4)
        throw LayoutError(entry.origin + ": 層次太深");
    if (node.IsScalar()) {
        entry.form = Entry::Form::text;
        entry.text = QString::fromStdString(node.Scalar());
    } else if (node.IsSequence()) {
        entry.form = Entry::Form::list;
        for (const YAML::Node& child : node)
            entry.children.push_back(entryOf(child, fileName, child.Mark(), depth + 1));
    } else if (node.IsMap()) {
        entry.form = Entry::Form::map;
        for (const auto& child : node) {
            if (!child.first.IsScalar())
                throw LayoutError(originOf(fileName, child.first.Mark()) + ": 以 { 開頭的文字前後須加引號");
            entry.children.push_back(entryOf(child.second, fileName, child.first.Mark(), depth + 1));
            entry.children.back().key = QString::fromStdString(child.first.Scalar());
        }
    }
    return entry;
}

} // namespace

Entry Entry::read(const QString& fileName, const QString& yaml) {
    try {
        const YAML::Node root = YAML::Load(yaml.toStdString());
        return entryOf(root, fileName, root.Mark(), 0);
    } catch (const YAML::Exception& fault) {
        throw LayoutError(QString("%1: 格式有誤,含「: 」或以 {、'、| 開頭的文字前後須加雙引號 (%2)")
                              .arg(originOf(fileName, fault.mark), QString::fromStdString(fault.msg)));
    }
}

void Entry::overlay(const Entry& variant) {
    if (form != Form::map || variant.form != Form::map || variant.replaces) {
        *this = variant;
        return;
    }
    // Gathered apart and appended last: inherited keys keep their order, and new ones follow in
    // the variant's order.
    std::vector<Entry> added;
    for (const Entry& child : variant.children) {
        const auto inherited = std::ranges::find(children, child.key, &Entry::key);
        if (inherited == children.end())
            added.push_back(child);
        else if (child.form == Form::nothing)
            children.erase(inherited);
        else
            inherited->overlay(child);
    }
    children.insert(children.end(), added.begin(), added.end());
}

} // namespace qnvex::report
