// Quantities of an article by colour and size. Each cell stands for the goods "article-colour-size".

#include "core/lookup/lookup.h"
#include "core/settings/sizes_and_colours.h"
#include "schema/tables/gitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/sizegroup.h"
#include "trade/dialogs/dialogs.h"

namespace qnvex::trade {
namespace {

// Also the number of size columns, `size1` to `size20`, that takeSizes() reads from a size group,
// so a higher limit needs more columns there.
constexpr int mostSizes = 20;
constexpr auto article = textColumn("gitemnon", 20);
constexpr auto sizeNames = textColumn("sizes", 220);
constexpr auto colour = textColumn("color", 10);

// Sizes count from 0 in the code and from 1 in the column names: size 0 is `qty1`.
Column<Decimal> quantityOf(int size) {
    return numberColumn("qty" + QString::number(size + 1), 14, 4);
}

// Repeats are dropped after trimming, so `S, M,,S` gives S and M. Two columns of one size would
// stand for the same goods.
QStringList itemsOf(const QString& list) {
    QStringList items;
    for (const QString& item : list.split(u',', Qt::SkipEmptyParts))
        items << item.trimmed();
    items.removeDuplicates();
    return items;
}

class MatrixForm : public Dialog {
public:
    explicit MatrixForm(FormContext context) : Dialog(std::move(context), "尺寸色盤輸入") {
        std::vector<Field> columns{field(colour, "顏色")};
        // All the quantity columns exist from the start and those past the named sizes are hidden,
        // so naming sizes later leaves the shape of `matrix_` alone.
        for (int size = 0; size < mostSizes; ++size)
            columns.push_back(field(quantityOf(size)).width(5).shownIf([this, size] { return size < sizes_.size(); }));
        std::vector<ColumnDef> shape;
        std::ranges::transform(columns, std::back_inserter(shape), &Field::column);
        matrix_ = WorkTable(shape);
        if (settings[setting::prefillColours])
            for (const QString& name : itemsOf(settings[setting::colourList]))
                matrix_.append().set(colour, name);

        arrange(stack({
            rows({{combo(article, "品　　號", listOf(gitem::gitemno, gitem::gname)).onChange([this] { takeSizes(); }),
                   field(opitem::saleprice, "統一單價").price().skipped().shownIf(seesPrices())},
                  {field(sizeNames, "尺　　寸").width(70).tip("以逗號分隔,如 S,M,L").onLeave([this] {
                      nameColumns();
                  })}}),
            grid(matrix_, {.columns = columns, .required = colour, .shownLines = 8}),
        }));
    }

private:
    /// Those of the article's size group, where it has one.
    void takeSizes() {
        const QString code = getfldname(store, gitem::sgroupno, gitem::gitemno, get(article));
        const auto group = store.first(from(sizegroup::table).where(sizegroup::sgroupno == code));
        // Without a size group the sizes typed so far stay as they are.
        if (code.isEmpty() || !group)
            return;
        QStringList names;
        // Blank sizes fall out in itemsOf(), so S, blank, L becomes `S,L` and L moves up to the
        // second column.
        for (int size = 1; size <= mostSizes; ++size)
            names << group->value("size" + QString::number(size)).toText();
        set(sizeNames, itemsOf(names.join(u',')).join(u','));
        nameColumns();
    }

    void nameColumns() {
        // Sizes past the limit are cut off. Quantities belong to a column's position: when `S,M`
        // is changed to `M,L`, what stood under S counts for M.
        sizes_ = itemsOf(get(sizeNames)).mid(0, mostSizes);
        for (int size = 0; size < sizes_.size(); ++size)
            Grid::of(*this).column(quantityOf(size).name.toString()).setCaption(sizes_[size]);
    }

    /// The key is the common price.
    void accept() override {
        WorkTable lines({opitem::goodno, opitem::tradeqty});
        // Only columns with a named size are read, and a zero or empty cell makes no line. Article
        // A1, colour RED and size M with quantity 3 give `A1-RED-M` where the separator is a
        // hyphen.
        for (const Row& row : matrix_)
            for (int size = 0; size < sizes_.size(); ++size)
                if (const Decimal quantity = row[quantityOf(size)]; quantity != 0)
                    lines.append()
                        .set(opitem::goodno, QStringList{get(article), row[colour], sizes_[size]}.join(
                                                 settings[setting::sizeCodeSeparator]))
                        .set(opitem::tradeqty, quantity);
        // Totalled by goods, so a colour entered in two rows with 3 and 2 of a size comes back as
        // one line of 5.
        finish({get(opitem::saleprice).toString(), lines.totals({opitem::goodno}, {opitem::tradeqty})});
    }

    WorkTable matrix_;
    QStringList sizes_;
};

} // namespace

void registerSizeColourMatrix(FormRegistry& forms) {
    forms.add<MatrixForm>("addsizecolor2");
}

} // namespace qnvex::trade
