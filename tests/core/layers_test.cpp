#include "support/source_tree.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace qnvex {
namespace {

// The folders of a layer stand in an order: a folder includes only those below it, so that each can be read, built
// and changed knowing only what lies under it. A layer's own root (its forms.cpp, its refusals.h) stands apart, as
// the top that registers and the bottom that every folder may name.

/// A file's folder within its layer ("trade/document"), or blank for a file at the layer's root.
QString folderOf(const QString& relative) {
    const QStringList parts = relative.split(u'/');
    return parts.size() > 2 ? parts[0] + u'/' + parts[1] : QString();
}

/// Which folders of a layer include which, with one include that shows each.
using Includes = std::map<QString, std::map<QString, QString>>;

Includes includesAmongFolders(const QString& root) {
    static const QRegularExpression include(R"re(^\s*#include\s+"([^"]+)")re", QRegularExpression::MultilineOption);
    Includes includes;
    for (QDirIterator files(root, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString path = files.next();
        const QString relative = QDir(root).relativeFilePath(path);
        const QString from = folderOf(relative);
        if (from.isEmpty())
            continue;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        for (const QRegularExpressionMatch& match : include.globalMatch(QString::fromUtf8(file.readAll()))) {
            const QString to = folderOf(match.captured(1));
            if (!to.isEmpty() && to != from && to.section(u'/', 0, 0) == from.section(u'/', 0, 0) &&
                QFile::exists(root + u'/' + match.captured(1)))
                includes[from].try_emplace(to, relative + " → " + match.captured(1));
        }
    }
    return includes;
}

/// The groups of two or more folders that include each other round a circle, each group in name order.
std::set<std::set<QString>> circlesOf(const Includes& includes) {
    std::map<QString, int> index, low;
    std::vector<QString> stack;
    std::set<QString> onStack;
    std::set<std::set<QString>> circles;
    int next = 0;
    const std::function<void(const QString&)> visit = [&](const QString& folder) {
        index[folder] = low[folder] = next++;
        stack.push_back(folder);
        onStack.insert(folder);
        if (const auto found = includes.find(folder); found != includes.end())
            for (const auto& [to, shown] : found->second) {
                if (!index.contains(to)) {
                    visit(to);
                    low[folder] = std::min(low[folder], low[to]);
                } else if (onStack.contains(to)) {
                    low[folder] = std::min(low[folder], index[to]);
                }
            }
        if (low[folder] != index[folder])
            return;
        std::set<QString> group;
        QString member;
        do {
            member = stack.back();
            stack.pop_back();
            onStack.erase(member);
            group.insert(member);
        } while (member != folder);
        if (group.size() > 1)
            circles.insert(group);
    };
    for (const auto& [folder, to] : includes)
        if (!index.contains(folder))
            visit(folder);
    return circles;
}

QString shown(const std::set<QString>& circle, const Includes& includes) {
    QString text;
    for (const QString& from : circle)
        for (const auto& [to, example] : includes.at(from))
            if (circle.contains(to))
                text += "\n    " + from + " → " + to + " (" + example + ")";
    return text;
}

TEST(Layers, FoldersOfALayerIncludeEachOtherInOneDirection) {
    const Includes includes = includesAmongFolders(sourcePath("src"));
    ASSERT_TRUE(includes.contains("trade/kinds")) << "the sources were not found";
    const auto circles = circlesOf(includes);
    for (const auto& circle : circles)
        ADD_FAILURE() << "folders include each other:" << qPrintable(shown(circle, includes));
}

TEST(Layers, ACircleIsFoundWhereverItCloses) {
    const Includes includes{{"a/x", {{"a/y", ""}}},
                            {"a/y", {{"a/z", ""}}},
                            {"a/z", {{"a/x", ""}}},
                            {"a/w", {{"a/x", ""}}},
                            {"b/p", {{"b/q", ""}}}};
    EXPECT_EQ(circlesOf(includes), (std::set<std::set<QString>>{{"a/x", "a/y", "a/z"}}));
}

} // namespace
} // namespace qnvex
