/*
 * Shows the catalogue as two panels of tiles and hands the goods touched back as the form's
 * choice. The pages are read once, when the form is built, and the window then works on that copy.
 * Two indexes into it drive the display, one for the first page tile in view and one for the page
 * whose goods are listed; a touch moves an index and show() writes the captions anew. Reading the
 * pages also drops goods that are not on file.
 */
#include "salesdocs/cashier/catalogue_pad.h"

#include "salesdocs/front_desk/tile_panel.h"
#include "salesdocs/refusals.h"
#include "schema/tables/goods.h"
#include "schema/tables/posgset.h"

namespace qnvex::salesdocs::cashier {
namespace {

// Both the number of goods tiles and the last of the fields goodno1 to goodno30 read from a page's
// row, so a change here has to suit the table as well as the panel.
constexpr int goodsOnAPage = 30;
constexpr int pagesShown = 8;

/// The names of the goods on file among `codes`, by code.
std::map<QString, QString> namesOf(Store& store, const QStringList& codes) {
    std::map<QString, QString> names;
    if (codes.isEmpty())
        return names;
    for (const Row& row :
         store.fetch(from(goods::table).select({goods::goodno, goods::goodname}).where(oneOf(goods::goodno, codes))))
        names.emplace(row[goods::goodno], row[goods::goodname]);
    return names;
}

class CataloguePad : public Form {
public:
    explicit CataloguePad(FormContext context) : Form(std::move(context), "商品目錄"), pages_(cataloguePages(store)) {
        const auto pagePanel = [this] {
            // With 20 pages, total is (20 + 7) / 8 = 3; at the last turn first_ is 16, so 4 tiles
            // are shown and current is 3. An empty catalogue still counts as one.
            const int count = int(pages_.size());
            const int total = std::max(1, (count + pagesShown - 1) / pagesShown);
            return touch::PanelPage{.shown = std::min(pagesShown, count - first_),
                                    .paged = total > 1,
                                    .current = first_ / pagesShown + 1,
                                    .total = total};
        };
        const auto goodsPanel = [this] { return touch::PanelPage{.shown = int(shownGoods().size())}; };
        arrange(stack({
            framed("目錄", flow(pagesShown + 2, touch::pagedTiles(
                                                    "pbtn", pagesShown, pagePanel, [this](int at) { choosePage(at); },
                                                    [this](int by) { turn(by); }))),
            framed("貨品", flow(6, touch::pagedTiles(
                                       "gbtn", goodsOnAPage, goodsPanel, [this](int at) { take(at); }, [](int) {}))),
            beside({gap(), closeButton([this] { cancel(); })}),
        }));
    }

protected:
    void opened() override {
        show();
        moveTo("pbtn1");
    }

private:
    const QStringList& shownGoods() const {
        static const QStringList none;
        // An empty catalogue leaves chosen_ at 0 with no page behind it, hence the bound; the
        // empty list is static because a reference to it is returned.
        return chosen_ < int(pages_.size()) ? pages_[chosen_].goods : none;
    }

    void choosePage(int at) {
        // Tiles count from 0 within the view: with first_ at 8, the third tile chooses index 10.
        chosen_ = first_ + at;
        show();
        if (!shownGoods().isEmpty())
            moveTo("gbtn1");
    }

    void turn(int by) {
        // A turn past either end leaves the view where it is: of 20 pages, 16 + 8 = 24 is refused.
        // chosen_ is untouched, so the goods listed stay while their page's tile goes out of view.
        const int next = first_ + by * pagesShown;
        if (next >= 0 && next < int(pages_.size()))
            first_ = next;
        show();
    }

    void take(int at) {
        if (at < shownGoods().size())
            finish({.key = shownGoods()[at]});
    }

    void show() {
        for (int at = 0; at < pagesShown && first_ + at < int(pages_.size()); ++at)
            if (Control* tile = control("pbtn" + QString::number(at + 1))) {
                const CataloguePage& page = pages_[first_ + at];
                tile->setCaption((first_ + at == chosen_ ? "✔" : "") +
                                 (page.name.trimmed().isEmpty() ? page.code : page.name.trimmed()));
            }
        const QStringList& goods = shownGoods();
        const std::map<QString, QString> names = namesOf(store, goods);
        for (int at = 0; at < goods.size(); ++at)
            if (Control* tile = control("gbtn" + QString::number(at + 1))) {
                const QString name = names.contains(goods[at]) ? names.at(goods[at]).trimmed() : QString();
                tile->setCaption(name.isEmpty() ? goods[at] : goods[at] + "\n" + name);
            }
        refresh();
    }

    std::vector<CataloguePage> pages_;
    int first_ = 0;
    int chosen_ = 0;
};

} // namespace

std::vector<CataloguePage> cataloguePages(Store& store) {
    std::vector<CataloguePage> pages;
    QStringList named;
    for (const Row& row : store.fetch(from(posgset::table).orderBy({posgset::tindex, posgset::thno}))) {
        CataloguePage page{.code = row[posgset::thno], .name = row[posgset::thname]};
        for (int place = 1; place <= goodsOnAPage; ++place)
            if (const QString goodno = row.value(QString("goodno%1").arg(place)).toText().trimmed(); !goodno.isEmpty())
                page.goods << goodno;
        named << page.goods;
        pages.push_back(std::move(page));
    }
    named.removeDuplicates();
    // One lookup serves the goods of all pages. Removing a code moves the later ones up a tile, as
    // a blank place did above.
    const std::map<QString, QString> stored = namesOf(store, named);
    for (CataloguePage& page : pages)
        page.goods.removeIf([&](const QString& goodno) { return !stored.contains(goodno); });
    return pages;
}

void registerCataloguePad(FormRegistry& forms) {
    forms.add<CataloguePad>("posgpad");
}

} // namespace qnvex::salesdocs::cashier
