#pragma once

// Barcode-label data for a label program outside: one row per label, gathered from a receiving slip or a range of
// goods, corrected by a person, and written as fixed-width text or as a DBF table.

#include "core/session/session.h"

namespace qnvex::app::labels {

/// The columns of a label row, with the kinds and widths that both files take. Only the goods code is never null.
namespace label {
constexpr auto goodno = textColumn("goodno", 20);
constexpr Column<QString> goodname{{{}, "goodname", Kind::text, 40, 0, true}};
constexpr Column<QString> spec{{{}, "spec", Kind::text, 40, 0, true}};
constexpr Column<Decimal> standardPrice{{{}, "listprice0", Kind::number, 14, 4, true}};
constexpr Column<QString> unit{{{}, "unit", Kind::text, 4, 0, true}};
constexpr Column<Decimal> gw{{{}, "gw", Kind::number, 8, 3, true}};
constexpr Column<QString> gwunit{{{}, "gwunit", Kind::text, 4, 0, true}};
constexpr Column<QString> supno{{{}, "supno", Kind::text, 10, 0, true}};
constexpr Column<QString> supname{{{}, "supname", Kind::text, 50, 0, true}};
constexpr Column<QString> model{{{}, "model", Kind::text, 10, 0, true}};
constexpr Column<QString> size1{{{}, "size1", Kind::text, 10, 0, true}};
constexpr Column<QString> gbarcode{{{}, "gbarcode", Kind::text, 25, 0, true}};
constexpr Column<QString> sgoodno{{{}, "sgoodno", Kind::text, 30, 0, true}};
/// The selling price as text, its digits perhaps reversed.
constexpr Column<QString> sellingPrice{{{}, "listprice", Kind::text, 20, 0, true}};
constexpr Column<Decimal> dealerPrices[] = {
    {{{}, "listprice1", Kind::number, 14, 4, true}}, {{{}, "listprice2", Kind::number, 14, 4, true}},
    {{{}, "listprice3", Kind::number, 14, 4, true}}, {{{}, "listprice4", Kind::number, 14, 4, true}},
    {{{}, "listprice5", Kind::number, 14, 4, true}},
};
constexpr Column<QString> udcname1{{{}, "udcname1", Kind::text, 20, 0, true}};
constexpr Column<QString> udcname2{{{}, "udcname2", Kind::text, 20, 0, true}};
constexpr Column<QString> copies{{{}, "tradeqty", Kind::text, 20, 0, true}};
/// The market price as text.
constexpr Column<QString> marketPrice{{{}, "price", Kind::text, 20, 0, true}};
constexpr Column<QString> kindno{{{}, "kindno", Kind::text, 10, 0, true}};
} // namespace label

/// Every column of a label row.
std::vector<ColumnDef> labelColumns();

/// A check box of the columns to write. Their order is the order of the columns in both files.
struct OutputBox {
    QString caption;
    bool checkedAtStart;
    std::vector<ColumnDef> columns;
};
std::vector<OutputBox> outputBoxes(const Settings& settings);

/// What the labels are for: the lines of a receiving slip when it is given, else the goods of a range of codes, of one
/// category where that is given. A blank end of the range is open.
struct LabelSource {
    QString slip;
    QString firstGoods, lastGoods;
    QString category;
};

/// One row per slip line or goods item, in line or code order. A line whose goods item is missing has only its code
/// and copy count; an item whose main supplier is missing has no supplier name.
WorkTable gatherLabels(Session& session, const LabelSource& source);

/// The standard price rounded to a whole number; by setting 2:168 its first three characters in reverse order.
QString sellingPriceText(const Decimal& standardPrice, bool reversed);

/// Each column at its width, followed by a comma; the unit weight and its unit stand together before one comma.
/// Null values are blanks. In code page 950, without the line end.
QByteArray textLine(const Row& row, const std::vector<OutputBox>& chosen);

/// Replaces the file with the rows, in their order, as text lines ended by CR LF, or as a DBF table whose fields are
/// the chosen columns. Rows without a goods code are left out.
void writeText(const QString& path, const WorkTable& rows, const std::vector<OutputBox>& chosen);
void writeTable(const QString& path, const WorkTable& rows, const std::vector<OutputBox>& chosen);

} // namespace qnvex::app::labels
