#include "sample/sample_firm.h"

#include "app/start/start.h"
#include "core/session/environment.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/variables.h"
#include "sample/lite_front.h"
#include "sample/masters.h"
#include "sample/sales_screen.h"
#include "sample/shop_front.h"
#include "sample/trading.h"
#include "sample/unattended.h"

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

} // namespace

void fillFirm(Session& session, const Size& size) {
    setUp(session.settings);
    Dice dice;
    const Masters masters = addMasters(session, size, dice);
    addShopFront(session);
    addSalesScreenGoods(session);
    addLiteFront(session);
    doBusiness(session, size, masters, dice);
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
        for (const char* pragma : {"synchronous = OFF", "journal_mode = OFF", "cache_size = -1000000"})
            store.execute(Sql{"PRAGMA "} << pragma);
        fillFirm(environment.session(), size);
    }
    if (!QDir().rename(unfinished.path(), folder.absolutePath()))
        throw Error("無法建立資料夾 " + folder.absolutePath());
}

} // namespace qnvex::sample
