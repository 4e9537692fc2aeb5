#include "sample/sample_firm.h"

#include "app/start/start.h"
#include "core/session/environment.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/variables.h"
#include "sample/components.h"
#include "sample/consignment_in.h"
#include "sample/consumers.h"
#include "sample/contacts.h"
#include "sample/counters.h"
#include "sample/distributions.h"
#include "sample/export.h"
#include "sample/forecasts.h"
#include "sample/front_desk.h"
#include "sample/invoicing.h"
#include "sample/landed_costs.h"
#include "sample/lite_front.h"
#include "sample/masters.h"
#include "sample/projects.h"
#include "sample/sales_batches.h"
#include "sample/sales_screen.h"
#include "sample/serials.h"
#include "sample/shop_front.h"
#include "sample/till_shifts.h"
#include "sample/trading.h"
#include "sample/unattended.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmcomm.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/goods.h"
#include "schema/tables/sales.h"

namespace qnvex::sample {
namespace {

void setUp(Settings& settings) {
    settings.set(setting::companyTitle, "青禾食品貿易有限公司");
    settings.set(setting::companyAddress, "台北市大同區迪化街一段168號");
    settings.set(setting::companyTelephone, "02-2555-0168");
    settings.set(setting::companyFax, "02-2555-0169");
    settings.set(setting::companyMail, "sales@chingho.example");
    settings.set(setting::englishTitle, "Ching Ho Foods Trading Co., Ltd.");
    // By month: the continuous numbers end at 99,999.
    settings.set(setting::salesSlipNumbering, 3);
    app::storeDataVersion(settings);
}

/// The first customers' own codes and names for some goods, and the prices agreed for them, added once the documents
/// are made, so that the slips keep the prices they were made at.
void addCustomerGoodsLists(Session& session) {
    Store& store = session.store;
    const WorkTable customers =
        store.fetch(from(ctm::table).select({ctm::ctmno, ctm::shortname}).orderBy({ctm::ctmno}).limit(3));
    const WorkTable items = store.fetch(from(goods::table)
                                            .select({goods::goodno, goods::goodname, goods::listprice})
                                            .orderBy({goods::goodno})
                                            .limit(6));
    for (const Row& customer : customers) {
        store.insert(ctmgood::table, Row(ctmgood::table).set(ctmgood::ctmno, customer[ctm::ctmno]));
        for (int number = 1; const Row& item : items)
            store.insert(cgitem::table,
                         Row(cgitem::table)
                             .set(cgitem::ctmno, customer[ctm::ctmno])
                             .set(cgitem::goodno, item[goods::goodno])
                             .set(cgitem::ctmgno,
                                  QString("%1-%2").arg(customer[ctm::ctmno].right(2)).arg(number++, 3, 10, QChar('0')))
                             .set(cgitem::ctmgname, customer[ctm::shortname].left(2) + item[goods::goodname])
                             .set(cgitem::saleprice, (item[goods::listprice] * Decimal(95) / 100).rounded(0)));
    }
}

/// Commission agreements for the first customers, made before the documents so that their slips share the commission:
/// two on sales, one on collections, with a salesperson and an agent who is not one of the staff.
void addCommissionAgreements(Session& session) {
    Store& store = session.store;
    const WorkTable customers = store.fetch(from(ctm::table).select({ctm::ctmno}).orderBy({ctm::ctmno}).limit(3));
    const WorkTable staff =
        store.fetch(from(sales::table).select({sales::salesno, sales::salesname}).orderBy({sales::salesno}).limit(2));
    if (customers.size() < 3 || staff.size() < 2)
        return;
    struct Share {
        int person; // -1 for the agent
        Decimal rate;
    };
    const struct {
        int mode;
        std::vector<Share> shares;
    } agreements[] = {
        {1, {{0, 3}, {-1, 1}}},
        {2, {{1, 2.5_d}}},
        {1, {{0, 2}, {1, 1}}},
    };
    for (int index = 0; index < 3; ++index) {
        Row agreement(ctmcomm::table);
        agreement.set(ctmcomm::ctmno, customers[index][ctm::ctmno]).set(ctmcomm::datadate, session.today());
        agreement.set(ctmcomm::rmode, agreements[index].mode);
        Decimal total;
        for (int number = 1; const Share& share : agreements[index].shares) {
            const TableDef& table = ctmcomm::table;
            const QString name = share.person < 0 ? QString("陳介紹人") : staff[share.person][sales::salesname];
            agreement.set(table.numbered("idname", number), name);
            agreement.set(table.numbered("rate", number), share.rate);
            if (share.person >= 0) {
                agreement.set(table.numbered("salesno", number), staff[share.person][sales::salesno]);
                agreement.set(table.numbered("salesname", number), name);
            }
            total += share.rate;
            ++number;
        }
        store.insert(ctmcomm::table, agreement.set(ctmcomm::totrate, total));
    }
}

} // namespace

void fillFirm(Session& session, const Size& size) {
    setUp(session.settings);
    Dice dice;
    // Each step stores its rows whole or not at all; the documents go through the program's own saving, step by step.
    const auto step = [&](const std::function<void()>& add) {
        Transaction transaction(session.store);
        add();
        transaction.commit();
    };
    Masters masters;
    step([&] { masters = addMasters(session, size, dice); });
    for (void (*add)(Session&) : {addShopFront, addSalesScreenGoods, addLiteFront, addCommissionAgreements})
        step([&] { add(session); });
    Closings closings = doBusiness(session, size, masters, dice);
    // Two forms spoilt before the till's sales of yesterday were invoiced, which the book's numbers then pass over.
    step([&] { spoilForms(session, 2); });
    for (void (*add)(Session&) : {addTillShifts, chargeToProjects, addCustomerGoodsLists, addFrontDesk, addContacts,
                                  addConsumers, addCounterPlacements, addCounterSales})
        step([&] { add(session); });
    step([&] { addSerialNumbers(session, size); });
    for (void (*add)(Session&) : {addConsignedGoods, addLandedCosts, addDistributions, addPurchaseForecast,
                                  addComponentSheet, addCounterDistributions, addExportShipment, addSalesBatch})
        step([&] { add(session); });
    // Once all that is dated in the last week is in.
    closings.closeBefore(session.today());
}

void ensureFirm(const QDir& folder, const Size& size) {
    if (folder.exists())
        return;
    // Made under another name, so that an interrupted run leaves nothing that passes for a firm.
    QDir unfinished(folder.absolutePath() + ".unfinished");
    unfinished.removeRecursively();
    {
        Unattended prompter;
        Environment environment(unfinished, prompter);
        Store& store = environment.session().store;
        for (const char* pragma : {"synchronous = OFF", "journal_mode = OFF", "cache_size = -1000000"}) {
            // The engine takes them only outside a transaction.
            const Store::Unguarded unguarded(store);
            store.execute(Sql{"PRAGMA "} << pragma);
        }
        fillFirm(environment.session(), size);
    }
    if (!QDir().rename(unfinished.path(), folder.absolutePath()))
        throw Error("無法建立資料夾 " + folder.absolutePath());
}

} // namespace qnvex::sample
