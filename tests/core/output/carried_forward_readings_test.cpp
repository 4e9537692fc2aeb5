#include "core/output/criteria.h"
#include "schema/catalogue.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "support/source_tree.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace qnvex {
namespace {

// Where the code still names a twin carried forward, or reads the history box as a plain yes or no, and why. Every
// other reading takes its tables through filedIn(), Criteria::filings() or tables(), or the history reader, so that
// the catalogue's pairing of each table with its twin is written in one place.
const std::map<QString, QString> namedByHand = {
    // The twin's own columns where they differ from the live table's, which the carry-forward writes.
    {"trade/carry_forward/writing.cpp", "writes the columns that a twin names otherwise"},
    // The tables of holds and of invoice numbers name each holder with its columns, live or carried forward.
    {"trade/holds/invoices.cpp", "holds by and on carried-forward slips and returns"},
    {"trade/holds/orders.cpp", "the slips that returns name, carried forward"},
    {"trade/holds/counters.cpp", "holds by carried-forward placements, slips and returns"},
    {"trade/holds/costs.cpp", "holds by carried-forward receiving"},
    {"trade/holds/stock.cpp", "the carried-forward issues that receipts name"},
    {"trade/invoices/invoices.cpp", "the carried-forward slips among the invoice numbers' holders"},
    // Query dialogs of carried-forward documents, whose joins name the twins' columns.
    {"stockdocs/material_issues/issue_dialogs.cpp", "the issue query over carried-forward issues"},
    {"stockdocs/receipts/receipt_dialogs.cpp", "the receipt query over carried-forward receipts"},
    {"stockdocs/transfers/queries.cpp", "the transfer query over carried-forward transfers"},
    // The sales reports, their shared reading of lines and the reader under them.
    {"reports/goods_sales/goods_details.cpp", "the goods' sales details"},
    {"reports/sales_details/accessories.cpp", "the accessories sold"},
    {"reports/sales_details/inactive_customers.cpp", "the customers who bought nothing"},
    {"reports/sales_details/refills.cpp", "the refills due"},
    {"reports/shared/sales_lines_reading.h", "the period's sales lines"},
};

QString sourceText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    return QString::fromUtf8(file.readAll());
}

/// What names a twin in code: its columns, its table or its header.
QRegularExpression twinNames() {
    QStringList twins;
    for (const Database& database : databases())
        for (const TableDef* table : database.tables)
            if (const TableDef* twin = historyTwin(*table))
                twins << twin->name.toString();
    EXPECT_GT(twins.size(), 20);
    const QString names = "(?:" + twins.join('|') + ")";
    return QRegularExpression(R"(\b)" + names + R"(::|schema/tables/)" + names + R"(\.h)");
}

TEST(CarriedForwardReadings, EachTwinIsReachedThroughTheCatalogue) {
    EXPECT_EQ(&filedIn(opitem::table, Filed::live), &opitem::table);
    EXPECT_EQ(&filedIn(opitem::table, Filed::carriedForward), &hopitem::table);
    const ShapePtr box = Shape::of({withHistory});
    const Criteria ticked(Row(box).set(withHistory, true)), unticked((Row(box)));
    EXPECT_EQ(ticked.tables(ipitem::table), (std::vector{&ipitem::table, historyTwin(ipitem::table)}));
    EXPECT_EQ(unticked.tables(ipitem::table), std::vector{&ipitem::table});
    EXPECT_EQ(Criteria(Row()).filings(), std::vector{Filed::live});

    const QString root = sourcePath("src");
    const QRegularExpression twin = twinNames();
    const QRegularExpression plainReading(R"(\.history\(\))");
    std::map<QString, int> met;
    for (QDirIterator files(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
        const QString path = files.next();
        const QString file = QDir(root).relativeFilePath(path);
        // The schema declares the twins, and the catalogue pairs them.
        if (file.startsWith("schema/"))
            continue;
        const QStringList lines = sourceText(path).split('\n');
        for (qsizetype line = 0; line < lines.size(); ++line) {
            const QString text = lines[line].trimmed();
            if (text.startsWith("//") || !(text.contains(twin) || text.contains(plainReading)))
                continue;
            ++met[file];
            EXPECT_TRUE(namedByHand.contains(file))
                << qPrintable(file) << ":" << line + 1 << " reads by hand: " << qPrintable(text);
        }
    }
    EXPECT_GT(met.size(), 0u);
    // A file that no longer names one leaves the list.
    for (const auto& [file, why] : namedByHand)
        EXPECT_TRUE(met.contains(file)) << qPrintable(file) << " is listed (" << qPrintable(why)
                                        << ") but names no twin";
}

} // namespace
} // namespace qnvex
