/*
 * Supplies the steps that fill, check and number one goods record. The functions that take a Row
 * change at most that row in memory, so the caller has to save it. issueBarcode is the only one
 * here that writes to the store: it checks a typed twelve-digit serial or derives the next one,
 * records it as the last issued, and passes it to ean13 for the thirteenth digit.
 */
#include "masterdata/goods/records.h"

#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "core/settings/import.h"
#include "platform/values/text.h"
#include "schema/tables/baseqno.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"

namespace qnvex::masterdata {
namespace {

constexpr int serialDigits = 12;

bool isSerial(const QString& text) {
    return text.size() == serialDigits && std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

/// What both forms copy, then `columns`, then the ten members of each run.
std::vector<ColumnDef> copied(std::vector<ColumnDef> columns, std::initializer_list<const char*> runs) {
    using namespace goods;
    // goodno is not in this list, so the code of the source item is not among what is copied.
    columns.insert(columns.end(), {goodname, spec, kindno, unit, punit1, punit2, pquan1, pquan2, gw, listprice, safeqty,
                                   stocks, cost, desc2, supno, size1, gbarcode, sgoodno});
    for (const char* stem : runs)
        for (int number = 1; number <= 10; ++number)
            columns.push_back(goods::table.numbered(stem, number));
    return columns;
}

} // namespace

Row storedGoods(Store& store, const QString& code) {
    return store.firstOrBlank(from(goods::table).where(goods::goodno == code));
}

std::vector<ColumnDef> copiedByGoodsForm() {
    return copied({goods::gwunit, goods::model}, {"listprice", "maxqty", "discrate", "mprice"});
}

std::vector<ColumnDef> copiedByQuickAdd() {
    return copied({goods::limitprice, goods::scost, goods::discrate, goods::photopath}, {"listprice"});
}

void takeCategoryClasses(Store& store, Row& item) {
    if (item[goods::kindno].isEmpty())
        return;
    // Only a blank class is looked up, so one that was already entered stays as it is.
    for (const auto& column : {kind::mkindno, kind::bkindno})
        if (item[column].isEmpty())
            item.set(column, getfldname(store, column, kind::kindno, item[goods::kindno]));
}

void completeGoods(const Settings& settings, Row& item) {
    if (item[goods::notaxmk] == 1)
        item.set(goods::zmark, 0);
    // A path that is already there wins. Otherwise folder "D:\pic" and code "A01 " give
    // "D:\pic\A01", with no file extension added.
    if (settings[setting::defaultGoodsPhotoName] && item[goods::photopath].isEmpty())
        item.set(goods::photopath, settings[setting::goodsPhotoFolder] + "\\" + item[goods::goodno].trimmed());
}

void noticeSharedBarcode(Session& session, const Row& item) {
    if (item[goods::gbarcode].isEmpty())
        return;
    // The item itself may be stored first with the barcode, ahead of another that shares it.
    const QString holder = session.store.value(
        goods::goodno,
        from(goods::table).where(goods::gbarcode == item[goods::gbarcode] && goods::goodno != item[goods::goodno]));
    if (!holder.isEmpty())
        session.prompter.inform("有相同之條碼編號,貨品代號為 " + holder);
}

// Needs at least twelve digits, as each position is read without a length check. For 471234567890
// the digits at even indexes add up to 29 and the others to 27, so the sum is 29 + 81 = 110. The
// outer remainder turns 10 - 0 into the single digit 0.
QString ean13(const QString& serial) {
    int sum = 0;
    for (int i = 0; i < serialDigits; ++i)
        sum += serial[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return serial + QString::number((10 - sum % 10) % 10);
}

QString issueBarcode(Store& store, const QString& typed) {
    QString serial = typed.trimmed();
    if (!serial.isEmpty() && !isSerial(serial))
        throw Refusal("請輸入12碼流水號!", BoxKind::stop);

    Transaction transaction(store);
    if (serial.isEmpty()) {
        const QString last = store.value(baseqno::_eanno, from(baseqno::table));
        serial = zeroFilled(last.toLongLong() + 1, serialDigits);
        // The stored serial is tested too, because an empty or non-numeric one converts to 0 and
        // would start the numbering at 000000000001 unasked.
        if (!isSerial(last) || !isSerial(serial))
            throw Refusal("請輸入啟始12碼流水號!", BoxKind::stop);
    }
    // The update below changes existing rows only, so an empty table first gets a blank row. This
    // happens only with a typed serial, since a blank one is refused above when nothing is stored.
    if (!store.any(from(baseqno::table)))
        store.insert(baseqno::table, Row(baseqno::table));
    // A typed serial is stored as well, so the next request without one continues from it.
    store.update(baseqno::table, {{baseqno::_eanno, serial}}, Condition());
    transaction.commit();
    return ean13(serial);
}

} // namespace qnvex::masterdata
