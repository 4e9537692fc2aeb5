/*
 * Fills the promotion, withdrawal and catalogue tables from the menu goods already on file, then
 * switches the promotions on. Goods are found by their menu name or menu number, so the menus must
 * be stored first. The promotion header and its lines repeat the same terms, which one helper
 * writes into both. All dates count from the session's today, so the promotions are running and
 * the withdrawal is in force on the day the sample is made.
 */
#include "sample/front_desk.h"

#include "core/settings/touch_ordering.h"
#include "schema/tables/endsales.h"
#include "schema/tables/goods.h"
#include "schema/tables/posgset.h"
#include "schema/tables/prom1.h"
#include "schema/tables/prom2.h"
#include "schema/tables/promotion1.h"
#include "schema/tables/promotion2.h"
#include "schema/tables/qkmmg.h"

namespace qnvex::sample {
namespace {

/// The menu goods of the shop's goods item called `name`.
Row menuGoods(Store& store, const char* name) {
    // An unknown name gives a blank row and no error, so a menu item renamed elsewhere would leave
    // a promotion line without goods.
    return store.firstOrBlank(from(qkmmg::table).where(qkmmg::goodname2 == name));
}

/// What every line of a promotion repeats of its header: its name, from a week ago for three months, all day.
void writeTerms(Row& row, const QString& name, Date today) {
    // The columns are set by name because the same terms go into four different tables, two of
    // headers and two of lines. The start hour and minute are not written here.
    row.setValue("promname", name)
        .setValue("begdate", today.addDays(-7))
        .setValue("enddate", today.addDays(90))
        .setValue("endhour", 23)
        .setValue("endmin", 59)
        .setValue("datadate", today.addDays(-7));
}

void addTimedPromotion(Store& store, Date today) {
    const QString name = "年終飲品特價";
    Row header(prom1::table);
    header.set(prom1::promno, "P001");
    writeTerms(header, name, today);
    int line = 0;
    // Each entry carries either a price or a rate, with zero for the one that does not apply: the
    // juice sells at 50, the noodles at a rate of 90. The first entry names std::tuple and so
    // settles the type of the braced one after it.
    for (const auto& [goods, price, rate] : {std::tuple("柳橙汁", 50, 0), {"麻醬麵", 0, 90}}) {
        const Row offered = menuGoods(store, goods);
        ++line;
        Row promoted(promotion1::table);
        writeTerms(promoted, name, today);
        promoted.set(promotion1::promno, "P001")
            .set(promotion1::line_no, line)
            .set(promotion1::pkno, line)
            .set(promotion1::goodno, offered[qkmmg::goodno])
            .set(promotion1::tsmno, offered[qkmmg::tsmno])
            .set(promotion1::kpkno, offered[qkmmg::kpkno])
            .set(promotion1::gpkno, offered[qkmmg::pkno])
            .set(promotion1::goodname2, offered[qkmmg::goodname2])
            .set(promotion1::mkdname, offered[qkmmg::mkdname])
            .set(promotion1::saleprice, offered[qkmmg::listprice])
            .set(promotion1::promprice, price)
            .set(promotion1::promdis, rate);
        store.insert(promotion1::table, promoted);
    }
    // Stored after its lines, because imaxno takes the number of the last line, here 2.
    store.insert(prom1::table, header.set(prom1::imaxno, line));
}

// A single line ties two goods together: one bowl of the noodles in the first set of columns, one
// egg in the second, and a promotion price of 10. With the line count known beforehand, the header
// can be stored first.
void addQuantityPromotion(Store& store, Date today) {
    const QString name = "炸醬麵加購滷蛋";
    const Row noodles = menuGoods(store, "炸醬麵"), egg = menuGoods(store, "滷蛋");
    Row header(prom2::table);
    header.set(prom2::promno, "P002").set(prom2::imaxno, 1);
    writeTerms(header, name, today);
    store.insert(prom2::table, header);
    Row line(promotion2::table);
    writeTerms(line, name, today);
    store.insert(promotion2::table, line.set(promotion2::promno, "P002")
                                        .set(promotion2::line_no, 1)
                                        .set(promotion2::pkno, 1)
                                        .set(promotion2::goodno, noodles[qkmmg::goodno])
                                        .set(promotion2::tsmno, noodles[qkmmg::tsmno])
                                        .set(promotion2::gpkno, noodles[qkmmg::pkno])
                                        .set(promotion2::tradeqty, 1)
                                        .set(promotion2::goodno2, egg[qkmmg::goodno])
                                        .set(promotion2::tsmno2, egg[qkmmg::tsmno])
                                        .set(promotion2::gpkno2, egg[qkmmg::pkno])
                                        .set(promotion2::tradeqty2, 1)
                                        .set(promotion2::promprice, 10));
}

/// A page of the till's catalogue for each menu, its goods in the menu's order.
void addCataloguePages(Store& store) {
    // The page number also serves as the page's index, so the pages sort as 01, 02 and 03.
    for (const auto& [menu, page, name] :
         {std::tuple("M01", "01", "麵食"), {"M02", "02", "飲料"}, {"M03", "03", "小菜"}}) {
        Row row(posgset::table);
        row.set(posgset::thno, page).set(posgset::thname, name).set(posgset::tindex, page);
        // Counts the filled places. The first goods item goes to goodno1 and the thirtieth to
        // goodno30; any after that are left off the page, as the loop stops writing at 30.
        int place = 0;
        for (const Row& offered :
             store.fetch(from(qkmmg::table).where(qkmmg::tsmno == menu).orderBy({qkmmg::kpkno, qkmmg::line_no})))
            if (place < 30)
                row.setValue(QString("goodno%1").arg(++place), offered[qkmmg::goodno]);
        store.insert(posgset::table, row);
    }
}

} // namespace

void addFrontDesk(Session& session) {
    Store& store = session.store;
    const Date today = session.today();
    addTimedPromotion(store, today);
    addQuantityPromotion(store, today);
    // The dried tofu is out until its supplier delivers again.
    store.insert(endsales::table, Row(endsales::table)
                                      .set(endsales::line_no, 1)
                                      .set(endsales::goodno, menuGoods(store, "豆干")[qkmmg::goodno])
                                      .set(endsales::besdate, today.addDays(-3))
                                      .set(endsales::eesdate, today.addDays(27))
                                      .set(endsales::datadate, today.addDays(-3))
                                      .set(endsales::rem, "供應商缺貨"));
    addCataloguePages(store);
    // Timed and quantity promotions each have a switch for touch and one for ordering. All four
    // are set first and then saved together.
    for (const Setting<bool>& on : {setting::touchTimedPromotions, setting::touchQuantityPromotions,
                                    setting::orderingTimedPromotions, setting::orderingQuantityPromotions})
        session.settings.set(on, true);
    session.settings.save();
}

} // namespace qnvex::sample
