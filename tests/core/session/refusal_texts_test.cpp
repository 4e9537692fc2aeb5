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
        // The machine's layer stands below every refusals.h.
        if (QFileInfo(path).fileName() == "refusals.h" || QDir(root).relativeFilePath(path).startsWith("platform/"))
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

// Every text that the clerk is told in a box outside the machine's layer, as written between the quotes that make a
// refusal, an error or a message of the prompter, with each place that writes it. The machine's layer stands below the
// headers of texts, and says what befell a file or a page in words of its own.
std::multimap<QString, QString> toldTexts(const QString& root) {
    static const QRegularExpression told(
        R"re(\b(?:Refusal(?:\s+\w+)?|Error|inform|stop|confirm|confirmRisk)\s*[({]\s*(?:QString\s*[({]\s*)?("(?:[^"\\\n]|\\.)*"))re");
    static const QRegularExpression chinese(R"([\x{3400}-\x{9fff}\x{ff00}-\x{ffef}])");
    static const QRegularExpression comment(R"(^[ \t]*//[^\n]*)", QRegularExpression::MultilineOption);
    std::multimap<QString, QString> texts;
    for (QDirIterator files(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString path = files.next();
        const QString file = QDir(root).relativeFilePath(path);
        if (file.startsWith("platform/") || QFileInfo(path).fileName() == "refusals.h")
            continue;
        const QString text = sourceText(path).replace(comment, "");
        for (const QRegularExpressionMatch& match : told.globalMatch(text))
            if (match.captured(1).contains(chinese))
                texts.emplace(match.captured(1),
                              file + ":" + QString::number(text.left(match.capturedStart()).count('\n') + 1));
    }
    return texts;
}

// A text said at two places drifts at the first change of one of them; each is named once, in the refusals.h where
// the areas that say it meet, and said by that name.
TEST(RefusalTexts, NoneIsWrittenAtTwoPlaces) {
    const std::multimap<QString, QString> texts = toldTexts(sourcePath("src"));
    ASSERT_GT(texts.size(), 300u);
    for (auto at = texts.begin(); at != texts.end(); at = texts.upper_bound(at->first))
        if (texts.count(at->first) > 1) {
            QStringList where;
            const auto [first, last] = texts.equal_range(at->first);
            for (auto place = first; place != last; ++place)
                where << place->second;
            ADD_FAILURE() << qPrintable(at->first + " is written at " + where.join(", "));
        }
}

} // namespace
} // namespace qnvex
