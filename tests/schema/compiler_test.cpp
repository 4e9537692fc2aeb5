/*
 * Runs the schema generator as a separate process on a small schema of three files in a temporary
 * folder and compares what it prints on standard error. The helper replaces one text in the
 * schema, starts the generator, checks its exit code and returns its complaint. The table of
 * mistakes supplies the replacements, each with the file, line and wording the complaint must
 * contain.
 */
#include "support/files.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace qnvex {
namespace {

/// What the compiler says about a small schema in which one text was replaced.
std::string complaintAbout(const QByteArray& right, const QByteArray& wrong) {
    // The expected line numbers count lines in these texts, so a line added here moves them.
    const std::pair<QString, QByteArray> files[] = {
        {"db/database.yaml", "tables: [slip]\n"
                             "views: [slip_sv]\n"},
        {"db/tables/slips.yaml", "slip:\n"
                                 "  columns:\n"
                                 "    no: C(10)\n"
                                 "    mark01..mark12: I\n"
                                 "  tags:\n"
                                 "    slipn: [no]\n"},
        {"db/views/slips.yaml", "slip_sv:\n"
                                "  table: slip\n"
                                "  where: slip.no >= :key and slip.mark09 = 0\n"
                                "  order: [no]\n"},
    };
    const QTemporaryDir folder;
    // `text` is a copy, since `replace` works in place and `files` is const. It replaces every
    // occurrence in all three files, so `right` should occur just once.
    for (auto [name, text] : files)
        putFile(folder.filePath(name), text.replace(right, wrong));
    QProcess compiler;
    compiler.start(QCoreApplication::applicationDirPath() + "/../tools/schema_generator",
                   {folder.path(), folder.filePath("out")});
    EXPECT_TRUE(compiler.waitForFinished());
    // Equal texts mean the schema is unchanged and must be accepted with 0; otherwise the exit
    // code must be 1.
    EXPECT_EQ(compiler.exitCode(), right == wrong ? 0 : 1);
    return compiler.readAllStandardError().toStdString();
}

TEST(SchemaCompiler, ReportsAMistakeWithFileAndLine) {
    EXPECT_EQ(complaintAbout("", ""), "");

    const struct {
        const char *right, *wrong, *complaint;
    } mistakes[] = {
        {"C(10)", "X(10)", "tables/slips.yaml:3: error: `X(10)`"},
        {"no: C", "mark10: C", "tables/slips.yaml:4: error: `mark10` is given twice"},
        {"slipn: [no]", "slipn: [on]", "tables/slips.yaml:6: error: `slip` has no column `on`"},
        {"table: slip", "table: slap", "views/slips.yaml:2: error: there is no table `slap`"},
        {"mark09", "mark9", "views/slips.yaml:3: error: `slip` has no column `mark9`"},
        {":key", ":start", "views/slips.yaml:3: error: unknown parameter"},
        {" and ", " and and ", "views/slips.yaml:3: error: "},
        {"order:", "sort:", "views/slips.yaml:4: error: unknown key `sort`"},
        {"[slip_sv]", "[slip_v]", "database.yaml:2: error: `slip_v` is not defined"},
        {"[slip]", "[]", "database.yaml:1: error: `slip` is missing"},
    };
    for (const auto& [right, wrong, complaint] : mistakes)
        EXPECT_THAT(complaintAbout(right, wrong), testing::HasSubstr(complaint));
}

} // namespace
} // namespace qnvex
