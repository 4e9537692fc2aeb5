/*
 * Decides the code a new master record is stored under. An automatic kind takes it from the
 * numbering, a typed code that begins with ? in group mode goes to the group's own counter row,
 * and anything else is returned as typed.
 */
#include "masterdata/shared/master_codes.h"

#include "core/numbering/kinds.h"
#include "core/numbering/series.h"
#include "core/session/refusal.h"
#include "core/settings/numbering_sales.h"
#include "platform/values/big5.h"
#include "platform/values/text.h"
#include "schema/catalogue.h"
#include "schema/tables/conskseq.h"
#include "schema/tables/ctmkseq.h"
#include "schema/tables/goodkseq.h"
#include "schema/tables/supkseq.h"

namespace qnvex::masterdata {
namespace {

struct GroupCounter {
    Numbered kind;
    const Setting<int>& digits;
    const Column<QString>& group;
    const Column<QString>& serial;
};

// `issue` finds its entry here by kind and counts on there being one, so a kind that may be
// numbered by group must be listed.
constexpr GroupCounter groupCounters[] = {
    {Numbered::customer, setting::customerGroupDigits, ctmkseq::ckno, ctmkseq::seqno},
    {Numbered::consumer, setting::customerGroupDigits, conskseq::ckno, conskseq::seqno},
    {Numbered::supplier, setting::supplierGroupDigits, supkseq::ckno, supkseq::seqno},
    {Numbered::goods, setting::goodsGroupDigits, goodkseq::ckno, goodkseq::seqno},
};

// With four digits, a last serial of 0012 and the group's code 0013 already stored, the serial
// becomes 14: 0014 goes to the counter and the code for 14 is returned. A group without a counter
// row starts from 0000, so its first try is 1.
QString nextOfGroup(Session& session, const GroupCounter& counter, const QString& group) {
    Store& store = session.store;
    const ColumnDef& stored = *numberedKind(counter.kind).stored;
    const Series codes{group, std::max(session.settings[counter.digits], 1)};
    // The group may take only the width that the serial leaves, measured in Big5, where a Chinese
    // character takes two bytes.
    if (big5::width(group) > stored.width - codes.digits)
        throw Refusal(group + "長度超過允許範圍,請修正!", BoxKind::stop);

    Transaction transaction(store);
    const TableDef& counters = tableOf(counter.group);
    const auto row = store.first(from(counters).where(counter.group == group));
    const QString last = row ? (*row)[counter.serial].trimmed() : zeroFilled(0, codes.digits);
    if (last.size() != codes.digits)
        throw Refusal(
            QString("此群組流水碼應為%1碼,不可變更為%2碼,請重新輸入群組代號!").arg(last.size()).arg(codes.digits),
            BoxKind::stop);

    qint64 serial = last.toLongLong() + 1;
    while (store.any(from(tableOf(stored)).where(stored == codes.format(serial))))
        ++serial;
    // Tested after the search for a free code, which may itself run past the last serial.
    if (serial > codes.capacity())
        throw Refusal("此群組流水碼已用到 " + codes.format(codes.capacity()) + ",請重新輸入群組代號!", BoxKind::stop);

    const QString next = zeroFilled(serial, codes.digits);
    if (store.update(counters, {{counter.serial, next}}, counter.group == group) == 0)
        store.insert(counters, Row(counters).set(counter.group, group).set(counter.serial, next));
    transaction.commit();
    return codes.format(serial);
}

} // namespace

QString MasterCodes::issue(const QString& typed) const {
    if (isAutomatic())
        return numbering_.take();
    if (numbering_.mode() != NumberMode::byGroup || !typed.startsWith(u'?'))
        return typed;
    return nextOfGroup(session_, *std::ranges::find(groupCounters, kind_, &GroupCounter::kind), typed.mid(1).trimmed());
}

} // namespace qnvex::masterdata
