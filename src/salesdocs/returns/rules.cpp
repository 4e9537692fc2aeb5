// What a sales return keeps, whichever of its three forms saves it.

#include "core/lookup/lookup.h"
#include "core/output/gathering.h"
#include "salesdocs/refusals.h"
#include "salesdocs/returns/return_form.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

namespace qnvex::salesdocs {
namespace {

using namespace trade;

/// `gmark` of a return line that was a deduction of its sales slip, which moves no goods.
constexpr char deduction[] = "1";

/// A receipt that offsets the return has taken its total; changing it would leave the receipt wrong.
void refuseWrittenOff(Session& session, const Row& header, const QString& verb) {
    const QString receipt = getfldname(session.store, cashtrb::cashino, cashtrb::tradeno, header[outback::tradeno]);
    if (!receipt.isEmpty())
        throw Refusal(QString(refusals::settledByReceipt).arg(receipt, verb));
}

/// A line entered without passing its number's cell comes after those that have one.
void numberLines(Document& draft) {
    Decimal last;
    for (const Row& line : draft.lines)
        last = std::max(last, line[obitem::line_no]);
    for (Row& line : draft.lines)
        if (line[obitem::line_no] == 0)
            line.set(obitem::line_no, last += 1);
}

} // namespace

DocumentKind salesReturn(ReturnProfile profile) {
    DocumentKind kind = profile.isFull() ? kinds::salesReturn() : kinds::simpleSalesReturn();
    kind.prepare = [unsettled = kind.prepare](Session& session, Document& draft) {
        unsettled(session, draft);
        numberLines(draft);
    };
    // An offset return is not changed at all; its delete is refused by its hold, in the same words.
    kind.checks = [](Session& session, const Document&, const Document* stored) {
        if (stored)
            refuseWrittenOff(session, stored->header, "修改");
    };
    return kind;
}

void checkChangeable(Session& session, const Row& header) {
    refuseWrittenOff(session, header, "修改");
}

WorkTable returnLinesOf(Session& session, const QString& slip, bool ofUsersGroups) {
    if (slip.isEmpty())
        throw Refusal("請輸入出貨單號");
    const Condition sold =
        opitem::tradeno == slip && (ofUsersGroups ? session.user.groups.admitting(opitem::dtgno) : Condition());
    WorkTable lines(Row(obitem::table).shape());
    for (const Row& line : liveAndCarried(session.store, opitem::table, [&](Query query) { return query.where(sold); },
                                          {opitem::btype, opitem::line_no})) {
        Row& returned = lines.append(line);
        if (isDeduction(line))
            returned.set(obitem::gmark, deduction);
    }
    return lines;
}

} // namespace qnvex::salesdocs
