#include "support/source_tree.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace qnvex {
namespace {

struct Named {
    QString file;
    QString name;
};

QString sourceText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    return QString::fromUtf8(file.readAll());
}

// Every text that a refusals.h of src/ names, as written between its quotes, with where it is named.
std::multimap<QString, Named> namedRefusals(const QString& root) {
    static const QRegularExpression named(R"re(constexpr auto (\w+) = ("(?:[^"\\]|\\.)*");)re");
    std::multimap<QString, Named> texts;
    for (QDirIterator files(root, {"refusals.h"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString path = files.next();
        for (const QRegularExpressionMatch& match : named.globalMatch(sourceText(path)))
            texts.emplace(match.captured(2), Named{QDir(root).relativeFilePath(path), match.captured(1)});
    }
    return texts;
}

// A refusal is said in one way everywhere only when it is written once: a literal beside the named text drifts from
// it at the first change of either.
TEST(RefusalTexts, EachIsWrittenOnceAndUsedByItsName) {
    const QString root = sourcePath("src");
    const std::multimap<QString, Named> texts = namedRefusals(root);
    ASSERT_GT(texts.size(), 50u);
    for (auto at = texts.begin(); at != texts.end(); at = texts.upper_bound(at->first))
        if (texts.count(at->first) > 1) {
            QStringList where;
            const auto [first, last] = texts.equal_range(at->first);
            for (auto named = first; named != last; ++named)
                where << named->second.file + " " + named->second.name;
            ADD_FAILURE() << qPrintable(at->first + " is named twice: " + where.join(", "));
        }
    for (QDirIterator files(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString path = files.next();
        if (QFileInfo(path).fileName() == "refusals.h")
            continue;
        const QStringList lines = sourceText(path).split('\n');
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (lines[line].trimmed().startsWith("//"))
                continue;
            for (auto at = texts.begin(); at != texts.end(); at = texts.upper_bound(at->first))
                if (lines[line].contains(at->first))
                    ADD_FAILURE() << qPrintable(QString("%1:%2 writes %3 in place of refusals::%4")
                                                    .arg(QDir(root).relativeFilePath(path))
                                                    .arg(line + 1)
                                                    .arg(at->first, at->second.name));
        }
    }
}

} // namespace
} // namespace qnvex
