/*
 * Writes a small CSV of web orders into the session's folder, imports it as a batch and makes
 * slips from that batch. The rows use customers and stock found in the store, and nothing is
 * written if there are too few of them.
 */
#include "sample/sales_batches.h"

#include "platform/files/output_file.h"
#include "salesdocs/batch_import/batches.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"

namespace qnvex::sample {

void addSalesBatch(Session& session) {
    Store& store = session.store;
    const WorkTable customers = store.fetch(from(ctm::table).select({ctm::ctmno}).orderBy({ctm::ctmno}).limit(3));
    // Ten in stock covers the file, which asks for at most 3 of one row: 2 and 1 of stocked[0].
    const WorkTable stocked = store.fetch(from(dgoods::table)
                                              .select({dgoods::stno, dgoods::goodno})
                                              .where(dgoods::quantity >= 10)
                                              .orderBy({dgoods::stno, dgoods::goodno})
                                              .limit(3));
    if (customers.size() < 3 || stocked.size() < 3)
        return;
    QString text = "訂單編號,客戶代號,貨品代號,數量,庫別,收件人,收件人手機\r\n";
    const auto order = [&](const QString& number, const QString& customer, const Row& goods, int quantity) {
        // The first arg call fills %1 to %3 at once; the next two take the lowest markers left, %4
        // and then %5.
        text += QString("%1,%2,%3,%4,%5,林小姐,0912345678\r\n")
                    .arg(number, customer, goods[dgoods::goodno])
                    .arg(quantity)
                    .arg(goods[dgoods::stno]);
    };
    order("W0001", customers[0][ctm::ctmno], stocked[0], 2);
    order("W0001", customers[0][ctm::ctmno], stocked[1], 1);
    order("W0002", customers[1][ctm::ctmno], stocked[2], 3);
    order("W0003", "WEB999", stocked[0], 1);
    const QString path = session.folder.filePath("web_orders.csv");
    OutputFile file(path);
    file.write(text.toUtf8());
    // Committed before the import, which is handed the path and not the text.
    file.commit();
    const QString batch = salesdocs::batches::importBatch(session, path);
    salesdocs::batches::makeSlips(session, batch);
}

} // namespace qnvex::sample
