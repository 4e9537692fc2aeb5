// Barcode labels for goods that came in, and the grid in which label data are corrected before an export.

#include "core/settings/custom_fields.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "masterdata/shared/labels.h"
#include "purchasing/refusals.h"
#include "purchasing/reports/reports.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/sup.h"

namespace qnvex::purchasing {
namespace {

/// The column in which the goods' label editor keeps the number of copies.
constexpr auto copies = numberColumn("nw");

/// A kind of document whose lines get a label per unit.
struct LabelSource {
    // Compared with the option "source" with which the form is opened.
    QString option;
    QString caption;
    const TableDef& lines;
    // The column that the document's key is matched with; its name differs between the tables, so
    // it cannot be derived from `lines`.
    ColumnDef number;
};

// Gives one row for each row of `items`, with the number of labels in `copies` rather than the row
// repeated: a line of 12 units is one row with 12. The query has to contain the goods table, since
// the other columns are read from it.
Report labelsOf(Session& session, const Query& items, const Term& count) {
    return {.rows = session.store.fetch(items.select(
                {goods::goodno, goods::goodname, goods::spec, goods::unit, goods::listprice, {copies, count}})),
            .variables = {{"nFormat", 1}, {"lByBarcode", session.settings[setting::labelsPrintBarcodeNumber]}}};
}

/// For the document that the option "source" and the key name; from the menu, for a range of goods.
std::unique_ptr<Form> makeBarcodeLabels(FormContext context) {
    // These are the settings for a range of goods. The loop below replaces only the criteria and
    // the selection when a document is named; papers, editor and the message for no data serve
    // both cases.
    masterdata::LabelKind labels{
        .caption = "貨品條碼資料列印",
        .criteria = rows({{range(goods::goodno, "貨品代號 從", refer::goodsItem)}}),
        .papers = {{"連續標籤紙", masterdata::continuousLabelSize, "lplabelg2"},
                   {"A4 標籤紙", masterdata::sheetLabelSize, "lplabelo2"}},
        .select =
            [](Session& session, const Criteria& criteria) {
                return labelsOf(session,
                                from(goods::table).where(criteria.range(goods::goodno)).orderBy({goods::goodno}), 1);
            },
        .editor = "plabbrog",
        .whenEmpty = refusals::noSuchData,
    };
    for (const LabelSource& source : {LabelSource{"INP", "進貨單號", ipitem::table, ipitem::tradeno},
                                      LabelSource{"INS", "入庫單號", insitem::table, insitem::itradeno}}) {
        // At most one source matches. Without the option, or with another value, neither does and
        // the range of goods stays.
        if (source.option != context.arguments.option("source").toText())
            continue;
        labels.criteria = rows({{openingKey(source.number, source.caption)}});
        // Captured by copy, as the source belongs to the loop and the selection runs after it.
        labels.select = [source](Session& session, const Criteria& criteria) {
            // The columns of `ipitem` are moved to the source's table by name, so a further source
            // needs `goodno`, `line_no` and `tradeqty` under these names. A line whose goods item
            // is not on file gets no label, because the join is an inner one.
            const Name table = source.lines.name;
            const Query items = from(source.lines)
                                    .join(goods::table, goods::goodno == in(table, ipitem::goodno))
                                    .where(source.number == criteria.key)
                                    .orderBy({in(table, ipitem::line_no)});
            return labelsOf(session, items, in(table, ipitem::tradeqty));
        };
    }
    // The context is given away here, so its options have to be read before this.
    return labels.make(std::move(context));
}

std::vector<Field> labelDataColumns(const Settings& settings) {
    using namespace goods;
    const auto capitals = [](Entry& at) { at.row.set(goodno, at.row[goodno].toUpper()); };
    // A caption of blanks alone counts as not set, as it is trimmed first; the first field then
    // reads "自訂一".
    const auto custom = [&](int index, const QString& unnamed) {
        const QString caption = settings[setting::goodsFieldCaptions[index]].trimmed();
        return caption.isEmpty() ? unnamed : caption;
    };
    std::vector columns{
        field(goodno, "貨品代號").onLeave(capitals),
        field(goodname, "貨品名稱").width(24),
        field(spec, "貨品規格").width(20),
        field(unit, "計量單位"),
        field(gw, "單位重量"),
        field(gwunit, "單重單位"),
        field(model, "廠牌").width(10),
        field(size1, "型別").width(10),
        field(supno, "主供應商"),
        field(sup::supname, "廠商名稱").width(20),
        field(gbarcode, "條碼編號"),
        field(sgoodno, "原廠貨號"),
        field(numberColumn("listprice0", 14), "標準售價").price(),
        field(kindno, "類別"),
    };
    // The level runs along with the prices, so listprice1 gets the caption of level 1 and
    // listprice5 that of level 5. The order of the list matters.
    for (int level = 1; const auto& price : {listprice1, listprice2, listprice3, listprice4, listprice5})
        columns.push_back(field(price, masterdata::dealerPriceCaption(settings, level++)).price());
    // `price` and `listprice` are text columns made on the spot. This `listprice` is therefore not
    // the goods' own column of that name, which labelsOf reads; the standard price stands in
    // `listprice0` above.
    columns.insert(columns.end(), {field(udcname1, custom(0, "自訂一")), field(udcname2, custom(1, "自訂二")),
                                   field(textColumn("price", 14), "市價"), field(textColumn("listprice", 14), "賣價"),
                                   field(ipitem::tradeqty, "張數")});
    return columns;
}

/// Hands back the caller's rows as they were edited, blank ones included.
class LabelDataForm : public Dialog {
public:
    // The base class takes over the context first, so the rows are read from its `arguments` and
    // not from the parameter, which has been moved from by then. Without rows from the caller the
    // grid starts on an empty table.
    explicit LabelDataForm(FormContext context)
        : Dialog(std::move(context), "條碼資料輸出"), rows_(arguments.rows.value_or(WorkTable())) {
        std::vector<Field> columns = labelDataColumns(settings);
        // Afterwards `rows_` has a column for every field: one that the caller brought keeps the
        // caller's definition, and one that is missing is added. Widening replaces `rows_`, so its
        // shape is asked for anew each time.
        for (Field& shown : columns) {
            // The export decides what kind and width each column has.
            if (const int given = rows_.shape()->find(shown.column.name); given >= 0)
                shown.column = rows_.shape()->columns()[given];
            else
                rows_ = rows_.widened({shown.column});
        }
        // Has to follow the loop, which still changes the columns and replaces the rows.
        arrange(grid(rows_, {.columns = std::move(columns), .required = goods::goodno, .shownLines = 14}));
        control("Scmdbtn3")->forcedShown = false;
    }

private:
    // The caller gets the widened table, with the columns that the constructor added as well as
    // its own.
    void accept() override { finish({.rows = rows_}); }

    WorkTable rows_;
};

} // namespace

void registerBarcodeLabels(FormRegistry& forms) {
    // Filed as a factory because makeBarcodeLabels needs the context itself, to see which document
    // it is opened for.
    forms.addFactory("plabelg2", makeBarcodeLabels);
    forms.add<LabelDataForm>("inputob");
}

} // namespace qnvex::purchasing
