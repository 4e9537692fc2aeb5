/*
 * Fills document lines from the goods master, converts between price and discount, builds the
 * goods text that a grid shows and resolves scanned codes. The line functions change only the row
 * in memory, and saving it is left to the caller. Lookups by code try the goods code before the
 * barcode, and a composite code is cut into its parts first.
 */
#include "trade/lines/line_defaults.h"

#include "core/scripts/library.h"
#include "core/session/site_files.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "platform/values/big5.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"

namespace qnvex::trade {

QString goodsWithBarcode(Store& store, const QString& barcode) {
    return store.value(goods::goodno, from(goods::table).where(goods::gbarcode == barcode).orderBy({goods::goodno}));
}

void takeUnits(Row& line, const Row& goodsRecord) {
    // Line tables differ in which of these columns they have, so each is tested first, and a value
    // already on the line is kept.
    for (const Name& column :
         {goods::punit1.name, goods::punit2.name, goods::unit.name, goods::pquan1.name, goods::pquan2.name})
        if (line.has(column) && line.value(column).isBlank())
            line.setValue(column, goodsRecord.value(column));
}

/// Lines without a discount, as a purchase order's, have none to default.
void defaultDiscount(const Settings& settings, Row& line) {
    if (line.has(opitem::discrate.name) && settings[setting::zeroDiscountMeansFull] && line[opitem::discrate] == 0)
        line.set(opitem::discrate, 100);
}

Decimal discountedPrice(const Row& line, int decimals) {
    // A standard price of 250 at a discount of 80 gives 200: the discount is the percentage still
    // paid, not the part taken off.
    return (line[opitem::saleprice2] * line[opitem::discrate] * 0.01_d).rounded(decimals);
}

void deriveDiscount(Row& line, int decimals) {
    // Rounding means the price may not come back exactly: 10000 against 30000 gives 33.3333, and
    // `discountedPrice` then makes 9999.99 of it at two decimals. The test also keeps the division
    // from a zero divisor.
    if (line[opitem::saleprice2] != 0)
        line.set(opitem::discrate, (line[opitem::saleprice] * 100 / line[opitem::saleprice2]).rounded(decimals));
}

namespace {

/// The name followed by what the site's script `gudc` makes of the goods. A cell cannot open a box while it is being
/// painted, so a failure shows in the text.
QString scriptedGoodsText(Session& session, const QString& goodno) {
    const WorkTable found = session.store.fetch(from(goods::table).where(goods::goodno == goodno));
    if (found.empty())
        return {};
    // Built before the `try`, so that the handler can still show the name in front of the failure.
    const QString name = found[0][goods::goodname] + u' ';
    try {
        Script script;
        script.bind("goodno", goodno);
        script.bindRows("goods", found);
        // The rows are bound as a list, and this makes `goods` the single record that the site's
        // script works on.
        script.run("goods = goods[0]");
        return (name + script.run(readProgram(session, "gudc"), "gudc.js").toText()).trimmed();
    } catch (const Error& failure) {
        return name + failure.message();
    }
}

} // namespace

QString goodsText(Session& session, const QString& goodno) {
    const int suffix = session.settings[setting::goodsNameSuffix];
    if (suffix >= 1 && findSiteFile(session.folder, "prg", "gudc.js"))
        return scriptedGoodsText(session, goodno);
    std::vector<Selected> shown{goods::goodname};
    // The order of the columns is the order of the text. A suffix of 1 adds the five user fields,
    // and 2 or more adds the specification after them.
    if (suffix >= 1)
        shown.insert(shown.end(),
                     {goods::udcname1, goods::udcname2, goods::udcname3, goods::udcname4, goods::udcname5});
    if (suffix >= 2)
        shown.push_back(goods::spec);
    QStringList parts;
    if (const auto found = session.store.first(from(goods::table).select(shown).where(goods::goodno == goodno)))
        for (int i = 0; i < found->shape()->size(); ++i)
            parts << found->at(i).toText();
    // Empty fields would otherwise leave doubled spaces in the joined text.
    parts.removeAll({});
    return parts.join(u' ');
}

namespace {

/// The empty text when the code is neither a goods code nor a barcode.
QString goodsCalled(Store& store, const QString& code) {
    if (code.isEmpty())
        return {};
    return store.any(from(goods::table).where(goods::goodno == code)) ? code : goodsWithBarcode(store, code);
}

} // namespace

ScannedCode readScannedCode(const Settings& settings, Store& store, const QString& code, bool composites) {
    if (composites && settings[setting::compositeBarcodes]) {
        const auto part = [&](const Setting<int>& start, const Setting<int>& length) {
            // The setting counts positions from 1, so a start of 3 becomes offset 2, and a start
            // of 0 reads from the beginning as 1 does.
            return big5::mid(code, std::max(settings[start] - 1, 0), settings[length]).trimmed();
        };
        // Price and remark are cut out only once the goods part is found; otherwise the whole code
        // is looked up below.
        if (const QString goodno = goodsCalled(store, part(setting::compositeCodeStart, setting::compositeCodeLength));
            !goodno.isEmpty())
            return {goodno, Decimal::leading(part(setting::compositePriceStart, setting::compositePriceLength)),
                    part(setting::compositeSpecificationStart, setting::compositeSpecificationLength)};
    }
    return {goodsCalled(store, code)};
}

} // namespace qnvex::trade
