/*
 * Gives the requirement document its own saving rules and guards the commands of its form. kind()
 * hooks two functions into the shared document saving: stampSupplier() prepares the lines and
 * markOrders() marks the covered customer orders. save() and erase() both pass this kind on, and
 * noteCoveredOrder() reads the mark to tell the user.
 */
#include "core/settings/printing.h"
#include "purchasing/requirements/requirements.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/require.h"
#include "schema/tables/salc.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

namespace qnvex::purchasing::requirements {
namespace {

using trade::Direction;
using trade::Document;

// Overwrites what the lines had, so that convert(), which groups by the supplier and currency of
// each line, puts them all under the header's supplier.
void stampSupplier(Session& session, Document& requirement) {
    if (!session.settings[setting::requirementHasOneSupplier])
        return;
    const Row& header = requirement.header;
    for (Row& line : requirement.lines)
        line.copyFrom(header, {reqitem::supno, reqitem::curtype, reqitem::exrate});
}

/// A customer order once covered by a stored requirement stays marked, whatever becomes of the requirement.
void markOrders(Session& session, Document& requirement, Direction direction) {
    if (direction == Direction::undo)
        return;
    const Row& header = requirement.header;
    QStringList orders;
    for (const auto& column :
         {require::salcno1, require::salcno2, require::salcno3, require::salcno4, require::salcno5})
        if (!header[column].isEmpty())
            orders << header[column];
    if (!orders.isEmpty())
        session.store.update(salc::table, {{salc::clsmark, "Y"}}, oneOf(salc::salcno, orders));
}

} // namespace

trade::DocumentKind kind() {
    trade::DocumentKind kind = trade::kinds::requirement();
    kind.prepare = stampSupplier;
    kind.effects = markOrders;
    // A line converted at another workstation while this draft was open keeps its purchase order.
    kind.lines.foreign.shared = {reqitem::pono};
    // Lines are told apart by this number, which calculate() hands out from the header's running
    // counter.
    kind.lines.identity = {reqitem::pkno};
    return kind;
}

Document save(Session& session, const Document& draft) {
    return trade::save(session, kind(), draft);
}

bool erase(Session& session, const QString& number) {
    return trade::erase(session, kind(), number);
}

void noteCoveredOrder(Session& session, const QString& order) {
    if (!order.isEmpty() && session.store.any(from(salc::table).where(salc::salcno == order && salc::clsmark == "Y")))
        session.prompter.inform("此訂單已轉採購單");
}

void checkMode(Command command, bool editing) {
    // Conversion works on the stored requirement, so it is refused while a draft is being edited.
    // The other commands change the draft and therefore need the form to be editing.
    if (command == Command::conversion) {
        if (editing)
            throw Refusal("本功能須於查詢狀態下才能執行!", BoxKind::stop);
        return;
    }
    if (!editing)
        throw Refusal(command == Command::calculation ? "本功能需於新增/修改模式下執行!"
                                                      : "需在新增或修改模式下才可使用",
                      BoxKind::stop);
}

} // namespace qnvex::purchasing::requirements
