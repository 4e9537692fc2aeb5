/*
 * Fills the header of a new front-desk sale and words the notices about the settings and master
 * records it relies on. One setting decides where warehouse and terminal come from: the session's
 * terminal with its row in `mach`, or two front-desk settings. The header and the notices branch
 * on it alike, so a change to one branch must be carried to the others. startSale changes the
 * header in place without saving it, and leaves date, time and shift to stampMoment, which touches
 * no other fields.
 */
#include "salesdocs/front_desk/till_sale.h"

#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "core/settings/where_set.h"
#include "salesdocs/refusals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/mach.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "schema/tables/stock.h"
#include "trade/amounts/totals.h"
#include "trade/settlement/business_day.h"

namespace qnvex::salesdocs::cashier {
namespace {

/// Settings 1:279.
enum class DefaultTax { triplicate, duplicate, zeroRated, ofCustomer };
/// Settings 5:316.
constexpr int booksByMachine = 2;

/// The second line of a notice as the till opens: where the clerk puts it right.
QString setIn(const QString& place) {
    return "設定處:" + place;
}

} // namespace

QString lastFourDigits(const QString& card) {
    // Separators are dropped before the cut, so "1234-56 78" gives "5678". A text with fewer than
    // four digits gives those it has, and one with none gives an empty text.
    QString digits;
    for (const QChar character : card)
        if (character.isDigit())
            digits += character;
    return digits.right(4);
}

void takeTaxType(Row& header, int taxmark) {
    header.set(outp::taxmark, taxmark >= 1 && taxmark <= 3 ? taxmark : int(trade::TaxType::included));
}

QString warehouseOfTill(Session& session) {
    // The warehouse is returned as the machine's row holds it, untrimmed, unlike the setting
    // below, so a test for blank has to trim it first.
    if (session.settings[setting::invoiceBookChoice] == booksByMachine)
        return session.store.value(mach::stno, rowsWith({{mach::machno, session.user.shopFront.terminal}}));
    return session.settings[setting::cashierWarehouse].trimmed();
}

QString noWarehouseNotice(Session& session) {
    if (!warehouseOfTill(session).trimmed().isEmpty())
        return {};
    if (session.settings[setting::invoiceBookChoice] == booksByMachine)
        return "機台" + session.user.shopFront.terminal.trimmed() + "未設定庫別,銷貨無法存檔,請檢查\n" +
               setIn("機台基本資料");
    return "前台庫別未設定,銷貨無法存檔,請檢查\n" + setIn(whereSet(setting::cashierWarehouse));
}

void startSale(Session& session, Row& header) {
    const Settings& settings = session.settings;
    header.set(outp::amount, 0).set(outp::tax, 0).set(outp::tamount, 0).set(outp::retcash, 0);
    header.set(outp::salesno, session.user.code).set(outp::ctmno, walkInCustomer);
    // The date is the session's, but the time is read from the computer's clock.
    stampMoment(session, header, DateTime(session.today(), QTime::currentTime()));
    header.set(outp::stno, warehouseOfTill(session))
        .set(outp::machno, settings[setting::invoiceBookChoice] == booksByMachine
                               ? session.user.shopFront.terminal
                               : settings[setting::cashierMachine].trimmed());
    switch (DefaultTax(settings[setting::defaultTaxType])) {
    case DefaultTax::triplicate:
    case DefaultTax::duplicate:
    case DefaultTax::zeroRated:
        // The setting counts from 0 and the header's tax mark from 1, so 0, 1 and 2 are kept as 1,
        // 2 and 3.
        header.set(outp::taxmark, settings[setting::defaultTaxType] + 1);
        break;
    case DefaultTax::ofCustomer:
        // The walk-in customer's mark passes through takeTaxType, so one outside 1 to 3 becomes
        // tax included instead of reaching the header.
        takeTaxType(header, session.store.value(ctm::taxmark, rowsWith({{ctm::ctmno, walkInCustomer}})));
        break;
    }
}

void stampMoment(Session& session, Row& header, const DateTime& now) {
    // The shift is looked up by the same text that the header keeps, without seconds, so 14:05:59
    // is "14:05" for both.
    const QString time = now.time().toString("hh:mm");
    header.set(outp::tradedate, now.date())
        .set(outp::tradetime, time)
        .set(outp::schno, trade::Shifts::of(session.store).at(time));
}

QStringList startWarnings(Session& session) {
    const Settings& settings = session.settings;
    Store& store = session.store;
    QStringList warnings;
    if (const QString user = session.user.code.trimmed();
        !user.isEmpty() && !store.any(rowsWith({{sales::salesno, user}})))
        warnings << "登入者帳號在業務基本資料未建立,請檢查\n登入者帳號:" + user;
    if (const QString notice = noWarehouseNotice(session); !notice.isEmpty())
        warnings << notice;
    // With books by machine a sale takes neither of these two settings, so they are not checked. A
    // blank warehouse is skipped here because the notice above has already reported it.
    if (settings[setting::invoiceBookChoice] != booksByMachine) {
        if (const QString warehouse = settings[setting::cashierWarehouse].trimmed();
            !warehouse.isEmpty() && !store.any(rowsWith({{stock::stno, warehouse}})))
            warnings << "庫別在庫別基本資料中未建立,請檢查\n庫別:" + warehouse + "," +
                            setIn(whereSet(setting::cashierWarehouse));
        if (const QString machine = settings[setting::cashierMachine].trimmed();
            !machine.isEmpty() && !store.any(rowsWith({{mach::machno, machine}})))
            warnings << QString(refusals::terminalNotOnFile) + "\n機台:" + machine + "," +
                            setIn(whereSet(setting::cashierMachine));
    }
    // Asked also when the setting is blank, since a sale then has no discount goods at all.
    if (const QString discount = settings[setting::cashierDiscountGoods].trimmed();
        !store.any(rowsWith({{goods::goodno, discount}})))
        warnings << "折扣代號,未在貨品基本資料建立,請檢查\n" +
                        (discount.isEmpty() ? QString() : "折扣代號:" + discount + ",") +
                        setIn(whereSet(setting::cashierDiscountGoods));
    return warnings;
}

} // namespace qnvex::salesdocs::cashier
