// Serial numbers: the slips that they name.

#include "trade/holds/families.h"

#include "schema/catalogue.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/pdsnio.h"
#include "trade/document/refusals.h"
#include "trade/serials/serial_slips.h"

#include <set>

namespace qnvex::trade::holds {

/// A serial number names the slip that its unit came in on and the one that it last went out or came back on, by the
/// slip's kind, and each of its movements (`pdsnio`) names its slip too, the earlier ones as well as the latest. The
/// slip stays, with its partner and at least one unit of the goods for each serial number that names it, so that no
/// serial number names a unit that is not there; carried forward, it is on file in its history twin.
void addSerialNumbers(std::vector<Hold>& holds) {
    const auto hold = [&holds](const SerialSlip& slip, const TableDef& holder, Column<QString> names,
                               Column<QString> number, Column<QString> kind) {
        holds.push_back(
            {.held = slip.header,
             .heldNumber = slip.number,
             .heldCaption = slip.caption,
             .holder = &holder,
             .names = names,
             .holderNumber = number,
             .holderCaption = "產品序號",
             .how = "登錄",
             .only = kind == slip.kind,
             .misfit =
                 [&slip, names, kind](Store& store, const Row& serial, const Document& draft, const Document& stored) {
                     if (const QString why =
                             partnerMisfit(slip.partner, slip.partnerCaption, draft.header, stored.header);
                         !why.isEmpty() && !stored.header[slip.partner].trimmed().isEmpty())
                         return why;
                     const QString goods = serial.value(pdsn::goodno.name).toText();
                     const qint64 serials = store.count(from(tableOf(names))
                                                            .where(names == serial[names] && kind == slip.kind &&
                                                                   in(tableOf(names).name, pdsn::goodno) == goods));
                     return quantityOf(movedBy(draft.lines, slip.posting), goods) < Decimal(serials)
                                ? QString("貨品代號:%1 已登錄序號%2個,數量不可小於序號數")
                                      .arg(goods.trimmed())
                                      .arg(serials)
                                : QString();
                 },
             .carriedForward = historyTwin(*slip.header)});
    };
    for (const SerialSlip& slip : serialSlips()) {
        hold(slip, pdsn::table, slip.names, pdsn::sno, slip.kindColumn);
        hold(slip, pdsnio::table, pdsnio::tradeno, pdsnio::sno, pdsnio::iotype);
    }
}

} // namespace qnvex::trade::holds
