/*
 * Draws a picture for the first goods of the leading goods kind, stores its path with the goods,
 * and then gives the second of them package prices. The pictures go into the session's folder,
 * while the store keeps only relative paths.
 */
#include "sample/sales_screen.h"

#include "schema/tables/goods.h"
#include "schema/tables/gpprice.h"
#include "schema/tables/kind.h"

#include <QImage>
#include <QPainter>

namespace qnvex::sample {
namespace {

/// A bottle in the colour of its drink.
QImage bottle(const QColor& drink) {
    QImage picture(120, 90, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background is filled before anything is drawn.
    picture.fill(QColor(250, 248, 240));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    painter.setBrush(QColor(220, 230, 235));
    painter.drawRoundedRect(QRectF(52, 8, 16, 16), 3, 3);
    painter.setBrush(drink);
    // Drawn after the neck, which reaches down to 24, so that the body starting at 22 covers the
    // joint.
    painter.drawRoundedRect(QRectF(40, 22, 40, 62), 8, 8);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawRect(QRectF(40, 42, 40, 18));
    return picture;
}

} // namespace

void addSalesScreenGoods(Session& session) {
    Store& store = session.store;
    // The drinks are simply the kind that sorts first; its name is not checked.
    const std::optional<Row> drinks = store.first(from(kind::table).orderBy({kind::sortno, kind::line_no}));
    if (!drinks)
        return;
    const WorkTable goods = store.fetch(
        from(goods::table).where(goods::kindno == (*drinks)[kind::kindno]).orderBy({goods::goodno}).limit(5));
    // One colour for each goods that the limit of 5 lets through. A higher limit needs more
    // colours, or colours[at] runs past the end.
    const QColor colours[] = {{176, 112, 48}, {150, 180, 70}, {120, 80, 40}, {190, 60, 40}, {140, 100, 60}};
    session.folder.mkpath("jpg/goods");
    for (int at = 0; at < goods.size(); ++at) {
        const QString goodno = goods[at][goods::goodno], path = "jpg/goods/" + goodno + ".png";
        // QImage::save does not create folders, hence the mkpath above. The path is stored only
        // when the picture was written.
        if (bottle(colours[at]).save(session.folder.filePath(path)))
            store.update(goods::table, {{goods::photopath, path}}, goods::goodno == goodno);
    }
    if (goods.size() < 2)
        return;
    // The second is also sold by the six-pack and by the carton.
    const QString packed = goods[1][goods::goodno];
    // At a list price of 25 the single bottle costs 25, the six-pack 150 - 10 = 140 and the carton
    // 600 - 60 = 540.
    const Decimal price = goods[1][goods::listprice];
    store.update(goods::table, {{goods::pgmark, 1}}, goods::goodno == packed);
    store.insert(gpprice::table, Row(gpprice::table)
                                     .set(gpprice::goodno, packed)
                                     .set(gpprice::gpname1, "單瓶")
                                     .set(gpprice::gprice1, price)
                                     .set(gpprice::gpname2, "六入")
                                     .set(gpprice::gprice2, price * 6 - 10)
                                     .set(gpprice::gpname3, "整箱24入")
                                     .set(gpprice::gprice3, price * 24 - 60));
}

} // namespace qnvex::sample
