/*
 * Gathers goods into a table of barcode label rows and writes the chosen columns to a text or DBF
 * file. gatherLabels queries either the items of a slip or a range of goods, and labelOf turns
 * each result into a row laid out by labelColumns. outputBoxes pairs captions with columns, and
 * the boxes that a caller picks decide which columns are written and in what order. Both writers
 * pass over rows without a goods number and commit only after the last row.
 */
#include "app/exchange/labels/label_data.h"

#include "core/settings/custom_fields.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "masterdata/goods/fields.h"
#include "platform/dbf/writer.h"
#include "platform/files/output_file.h"
#include "platform/values/big5.h"
#include "schema/tables/goods.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/sup.h"

namespace qnvex::app::labels {
namespace {

/// What a label row takes from the goods master, beside the columns whose values are worked out.
const std::vector<std::pair<ColumnDef, ColumnDef>> fromGoods = {
    {label::goodname, goods::goodname},
    {label::spec, goods::spec},
    {label::standardPrice, goods::listprice},
    {label::unit, goods::unit},
    {label::gw, goods::gw},
    {label::gwunit, goods::gwunit},
    {label::supno, goods::supno},
    {label::model, goods::model},
    {label::size1, goods::size1},
    {label::gbarcode, goods::gbarcode},
    {label::sgoodno, goods::sgoodno},
    {label::dealerPrices[0], goods::listprice1},
    {label::dealerPrices[1], goods::listprice2},
    {label::dealerPrices[2], goods::listprice3},
    {label::dealerPrices[3], goods::listprice4},
    {label::dealerPrices[4], goods::listprice5},
    {label::udcname1, goods::udcname1},
    {label::udcname2, goods::udcname2},
    {label::kindno, goods::kindno},
};

/// Blank where the outer-joined goods item or supplier is missing.
constexpr auto goodsFound = textColumn("goodsfound", 20);
// The supplier number in the goods row says only which supplier is meant. This copy comes from the
// supplier table itself and so tells whether that supplier exists.
constexpr auto supplierFound = textColumn("supfound", 10);
constexpr auto supplierName = textColumn("supfoundname", 50);

/// A two-character caption spread to the width of four.
QString spread(const QString& caption) {
    return QString(caption[0]) + "　　" + caption[1];
}

// fromGoods drives both this selection and the copying in labelOf, so a pair added there is
// fetched and copied without further change, provided that labelColumns has its label column.
std::vector<Selected> goodsColumns() {
    std::vector<Selected> selected;
    for (const ColumnDef& column : fromGoods | std::views::values)
        selected.push_back(column);
    selected.insert(selected.end(),
                    {{goodsFound, goods::goodno}, {supplierFound, sup::supno}, {supplierName, sup::supname}});
    return selected;
}

Row labelOf(const ShapePtr& shape, const Row& found, int marketLevel, bool reversed) {
    Row row(shape);
    // The columns start out null, which cellBytes writes as spaces. A slip line whose goods number
    // has no master row keeps these blanks and goes out with just its number and one copy.
    for (const ColumnDef& column : shape->columns())
        row.set(column, Value());
    row.set(label::goodno, found.value(label::goodno.name));
    row.set(label::copies, "1");
    if (found[goodsFound].isEmpty())
        return row;
    for (const auto& [column, source] : fromGoods)
        row.set(column, found.value(source.name));
    row.set(label::sellingPrice, sellingPriceText(found[goods::listprice], reversed));
    // Dealer levels count from 1 to 5 and the array from 0. Any other level gives the text of a
    // zero price instead of a blank.
    const bool dealt = marketLevel >= 1 && marketLevel <= 5;
    row.set(label::marketPrice, (dealt ? found[label::dealerPrices[marketLevel - 1]] : Decimal()).toString());
    // Without a supplier row the name stays blank, although the supplier number copied from the
    // goods still appears.
    if (!found[supplierFound].isEmpty())
        row.set(label::supname, found[supplierName]);
    return row;
}

// A cell always fills its column's width exactly. With width 8 and 2 decimals, 12.5 becomes three
// spaces and 12.50. Text is encoded before it is padded because the width counts bytes: four
// Chinese characters take 8 bytes in Big5, so a width of 10 adds two spaces.
QByteArray cellBytes(const ColumnDef& column, const Value& value) {
    if (value.isNull())
        return QByteArray(column.width, ' ');
    if (column.kind == Kind::number)
        return value.toDecimal().toFixed(column.decimals).toLatin1().rightJustified(column.width, ' ', true);
    return big5::encode(value.toText()).leftJustified(column.width, ' ', true);
}

// A box with two columns, such as the unit weight, becomes two separate fields in the DBF file,
// while textLine runs both together in one.
std::vector<ColumnDef> columnsOf(const std::vector<OutputBox>& chosen) {
    std::vector<ColumnDef> columns;
    for (const OutputBox& box : chosen)
        columns.insert(columns.end(), box.columns.begin(), box.columns.end());
    return columns;
}

// The number is trimmed first, so one made only of spaces counts as blank.
bool isLabel(const Row& row) {
    return !row.value(label::goodno.name).toText().trimmed().isEmpty();
}

} // namespace

// This order shapes the work table only; an exported file follows the order of the chosen boxes.
std::vector<ColumnDef> labelColumns() {
    using namespace label;
    return {goodno,
            goodname,
            spec,
            standardPrice,
            unit,
            gw,
            gwunit,
            supno,
            supname,
            model,
            size1,
            gbarcode,
            sgoodno,
            sellingPrice,
            dealerPrices[0],
            dealerPrices[1],
            dealerPrices[2],
            dealerPrices[3],
            dealerPrices[4],
            udcname1,
            udcname2,
            copies,
            marketPrice,
            kindno};
}

std::vector<OutputBox> outputBoxes(const Settings& settings) {
    using namespace label;
    // A caption that is empty or only spaces in the settings falls back to the built-in name.
    const auto custom = [&](int index, const QString& unnamed) {
        const QString caption = settings[setting::goodsFieldCaptions[index]].trimmed();
        return caption.isEmpty() ? unnamed : caption;
    };
    std::vector<OutputBox> boxes{
        {"貨品代號", true, {goodno}},      {"貨品名稱", true, {goodname}},    {"貨品規格", false, {spec}},
        {"計量單位", false, {unit}},       {"單位重量", false, {gw, gwunit}}, {spread("廠牌"), false, {model}},
        {spread("型別"), false, {size1}},  {"主供應商", false, {supno}},      {"廠商名稱", false, {supname}},
        {"條碼編號", true, {gbarcode}},    {"原廠貨號", false, {sgoodno}},    {"標準售價", true, {standardPrice}},
        {spread("類別"), false, {kindno}},
    };
    // The captions are numbered from 1 and the price columns from 0, so level 0 of the loop pairs
    // the caption of dealer price 1 with dealerPrices[0].
    for (int level = 0; level < 5; ++level)
        boxes.push_back({masterdata::dealerPriceCaption(settings, level + 1), false, {dealerPrices[level]}});
    boxes.insert(boxes.end(), {{custom(0, "自訂一"), false, {udcname1}},
                               {custom(1, "自訂二"), false, {udcname2}},
                               {spread("市價"), true, {marketPrice}},
                               {spread("賣價"), true, {sellingPrice}},
                               {spread("張數"), true, {copies}}});
    return boxes;
}

WorkTable gatherLabels(Session& session, const LabelSource& source) {
    Query query = from(goods::table);
    if (!source.slip.isEmpty()) {
        // The outer join keeps slip lines whose goods are missing from the master. For the same
        // reason the label's goods number is taken from the slip line and not from the goods
        // table.
        query = from(ipitem::table)
                    .leftJoin(goods::table, goods::goodno == ipitem::goodno)
                    .where(ipitem::tradeno == source.slip)
                    .orderBy({ipitem::line_no});
        query = query.select({{label::goodno, ipitem::goodno}});
    } else {
        query = query.where(within(goods::goodno, source.firstGoods, source.lastGoods)).orderBy({goods::goodno});
        if (!source.category.isEmpty())
            query = query.where(goods::kindno == source.category);
        query = query.select({{label::goodno, goods::goodno}});
    }
    // This join needs goods::supno and so has to follow the goods table in both kinds of query.
    // Being an outer join, it keeps goods that have no supplier.
    query = query.leftJoin(sup::table, sup::supno == goods::supno).alsoSelect(goodsColumns());

    const Settings& settings = session.settings;
    const int marketLevel = settings[setting::barcodeExportDealerLevel];
    const bool reversed = settings[setting::barcodeExportDisguisesPrice];
    WorkTable labels(labelColumns());
    for (const Row& found : session.store.fetch(query))
        labels.append(labelOf(labels.shape(), found, marketLevel, reversed));
    return labels;
}

// The price is rounded to a whole number first. Reversed, only its first three digits are used,
// read backwards: 1250 gives 521 and 85 gives 58. Later digits are lost, so 1258 gives 521 as
// well.
QString sellingPriceText(const Decimal& standardPrice, bool reversed) {
    const QString whole = standardPrice.rounded(0).toString();
    if (!reversed)
        return whole;
    QString disguised;
    for (int at = std::min<int>(whole.size(), 3) - 1; at >= 0; --at)
        disguised += whole[at];
    return disguised;
}

// The comma closes each box, the last one included, and does not part the columns inside a box.
QByteArray textLine(const Row& row, const std::vector<OutputBox>& chosen) {
    QByteArray line;
    for (const OutputBox& box : chosen) {
        for (const ColumnDef& column : box.columns)
            line += cellBytes(column, row.value(column.name));
        line += ',';
    }
    return line;
}

void writeText(const QString& path, const WorkTable& rows, const std::vector<OutputBox>& chosen) {
    OutputFile file(path);
    for (const Row& row : rows)
        if (isLabel(row))
            file.write(textLine(row, chosen) + "\r\n");
    // An exception while the rows are being written leaves the function before this commit is
    // reached.
    file.commit();
}

void writeTable(const QString& path, const WorkTable& rows, const std::vector<OutputBox>& chosen) {
    // The field list comes from the same boxes as in the text file, and append is given the whole
    // row, including columns that were not chosen.
    dbf::Writer writer(path, columnsOf(chosen));
    for (const Row& row : rows)
        if (isLabel(row))
            writer.append(row);
    writer.commit();
}

} // namespace qnvex::app::labels
