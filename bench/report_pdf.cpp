/*
 * Times turning 10,000 made-up sales lines into a PDF through the report writer, against a bare
 * QPainter drawing text already laid out. Both timings start from salesList, but throughTheWriter
 * calls it inside its loop and so pays for the layout too, while withABarePainter calls it once
 * beforehand and pays for the drawing alone. Each rewrites one file in a temporary folder of its
 * own.
 */
#include "measure.h"

#include "platform/report/pdf.h"
#include "platform/report/type.h"
#include "platform/report/writer.h"

namespace qnvex::bench {
namespace {

// The names after the colons must match the columns of the table in salesList; the amount has no
// column there and is worked out from two that do.
constexpr auto layoutText = R"(
title: 期間銷貨明細報表
columns:
  日期: tradedate
  單號: tradeno
  貨品代號: goodno
  品名: goodname
  單位: unit
  數量: tradeqty | quantity, sum
  單價: saleprice | price
  金額: tradeqty * saleprice | amount, sum
)";

report::Pages salesList() {
    // Filled at the first call and kept, so later calls repeat the layout but not the rows.
    static const WorkTable rows = [] {
        WorkTable table({dateColumn("tradedate"), textColumn("tradeno", 10), textColumn("goodno", 20),
                         textColumn("goodname", 40), textColumn("unit", 4), numberColumn("tradeqty"),
                         numberColumn("saleprice")});
        for (int row = 0; row < 10'000; ++row) {
            // Row 9,999, for example, is slip S11302499 with goods G-199, a quantity of 10 and a
            // price of 268.65.
            table.append()
                .setValue("tradedate", Date(2024, 1, 1).addDays(row / 30))
                .setValue("tradeno", QString("S%1").arg(11300000 + row / 4))
                .setValue("goodno", QString("G-%1").arg(row % 700))
                .setValue("goodname", QString("不鏽鋼六角螺絲 M%1").arg(row % 700))
                .setValue("unit", "盒")
                .setValue("tradeqty", row % 90 + 1)
                .setValue("saleprice", 1.35_d * (row % 700));
        }
        return table;
    }();
    const report::Job job{.environment = {.variables = {{"_xtitle", "大同貿易"},
                                                        {"_xaddress", ""},
                                                        {"_xtel", ""},
                                                        {"_xfax", ""},
                                                        {"today", Date(2024, 3, 5)},
                                                        {"cQtydec", 2},
                                                        {"cPridec", 2},
                                                        {"cAmodec", 0}}}};
    return report::write(report::readLayout("sales", layoutText, {}), rows, job);
}

void throughTheWriter(benchmark::State& state) {
    const QTemporaryDir folder;
    for (auto _ : state)
        report::writePdf(salesList(), folder.filePath("list.pdf"));
}

/// The same cells, already formatted and placed.
void withABarePainter(benchmark::State& state) {
    const QTemporaryDir folder;
    const report::Pages pages = salesList();
    for (auto _ : state) {
        QPdfWriter writer(folder.filePath("list.pdf"));
        // Boxes are in millimetres and the resolution in dots per inch, hence 25.4.
        const double dotsPerMillimetre = writer.resolution() / 25.4;
        // Declared after the writer so that it is destroyed first, ending the painting while its
        // device still exists.
        QPainter painter(&writer);
        painter.setFont(report::typeface(qRound(report::em(9) * dotsPerMillimetre)));
        for (const report::Page& page : pages.pages) {
            for (const report::TextItem& cell : page.texts) {
                if (cell.band == report::Band::detail)
                    painter.drawText(cell.box.bottomLeft() * dotsPerMillimetre, cell.text);
            }
            writer.newPage();
        }
    }
}

const Measure measure("10,000 rows of 8 columns to PDF against a bare painter", 2, throughTheWriter, withABarePainter);

} // namespace
} // namespace qnvex::bench
