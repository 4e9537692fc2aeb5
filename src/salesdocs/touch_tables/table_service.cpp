/*
 * Carries out the full map's commands on the rows of `qktable`, one area per service. `tap` reads
 * the tapped row and hands it to the current command, which either acts at once or gathers tables
 * in the caller's `MapChoice` until `clearPicked`, `reservePicked` or `mergePicked` writes them.
 * The returned `After` tells the map what to mark, add, remove or open. `guarded` wraps the public
 * actions and turns what they throw into message boxes. Because other terminals write the same
 * rows, what was seen at a tap is tested again in the transaction that changes it.
 */
#include "salesdocs/touch_tables/table_service.h"

#include "core/session/refusal.h"
#include "core/settings/dining_tables.h"
#include "salesdocs/refusals.h"
#include "salesdocs/touch_tables/second_screen.h"
#include "schema/tables/psusermark.h"
#include "schema/tables/qkarea.h"
#include "schema/tables/qktable.h"
#include "schema/tables/toutp.h"

#include <QSysInfo>

namespace qnvex::salesdocs::touch_tables {

namespace {

/// The rights of the ordering screen, which the map opens from the menu's fifth pad.
constexpr MenuCell orderingCell{5, 1};

Refusal stop(const QString& text) {
    return Refusal(text, BoxKind::stop);
}

Refusal inform(const QString& text) {
    return Refusal(text, BoxKind::information);
}

QString trimmed(const Row& row, const Column<QString>& column) {
    return row[column].trimmed();
}

/// The state that a table hands on: to the table its guests move to, or to the members of its merged group.
std::vector<Selected> stateOf(const Row& from) {
    // The group and hold columns (`tablebind`, `btableno`, `opmark`, `opuser`) are left out; a
    // move and a merge add those that they need.
    return {{qktable::nowcond, from[qktable::nowcond]},
            {qktable::intime, from[qktable::intime]},
            {qktable::inpeople, from[qktable::inpeople]},
            {qktable::tamount, from[qktable::tamount]},
            {qktable::prncond, from[qktable::prncond]}};
}

// Blanks the same five columns that `stateOf` copies. The two lists must stay in step, or a table
// whose guests moved away would keep part of their state. A blank `nowcond` is what the rest of
// this code tests for a free table.
std::vector<Selected> freed() {
    return {{qktable::nowcond, QString()},
            {qktable::intime, QString()},
            {qktable::inpeople, 0},
            {qktable::tamount, Decimal(0)},
            {qktable::prncond, 0}};
}

} // namespace

void serveTable(Store& store, const QString& area, const QString& table, const Serving& serving) {
    const Condition seated = qktable::areano == area.trimmed() && qktable::tableno == table.trimmed();
    Transaction transaction(store);
    // The time is written only where it is still blank, so the first serving fixes it: a table
    // opened at 18:05 and served again at 18:40 keeps 18:05 until it is freed.
    store.update(qktable::table, {{qktable::intime, serving.intime}}, seated && qktable::intime == QString());
    std::vector<Selected> state{
        {qktable::nowcond, serving.state}, {qktable::inpeople, serving.diners}, {qktable::tamount, serving.amount}};
    // The mark is set here but not taken back: an order kept again without printing leaves it as
    // it was, and `freed` resets it.
    if (serving.printed)
        state.push_back({qktable::prncond, 1});
    store.update(qktable::table, state, seated);
    transaction.commit();
}

// Gives the header with the lowest id at that table, or no row. The number is compared as passed,
// so callers trim it first.
Query standingAt(const QString& table) {
    return from(toutp::table).where(toutp::deskno == table).orderBy({rowId(toutp::table)}).limit(1);
}

After afterClearing(MapChoice& map, const QList<int>& cleared, Prompter& prompter) {
    After after;
    for (int key : map.picked) {
        after.marks.emplace_back(key, Mark::none);
        if (cleared.contains(key))
            after.cleared.push_back(key);
    }
    // `reserve` and `merge` can pick a table twice, so distinct keys are counted. With 3, 5 and 5
    // picked and only 3 cleared, 1 is less than 2 and the box appears. A picked table whose row
    // has gone counts as not cleared too.
    const bool refused = cleared.size() < QSet<int>(map.picked.begin(), map.picked.end()).size();
    map.picked.clear();
    // Its guests would lose what they ordered, or the next guests would find it.
    if (refused)
        prompter.stop("本桌尚未結帳,無法清桌");
    return after;
}

TableService::TableService(Session& session, QString area, Clock clock)
    : host(hostOf(session)), session_(session), area_(std::move(area).trimmed()), clock_(std::move(clock)) {}

// The name under which this terminal holds a table in `opuser`; `order` and `closed` compare
// against it. With the setting on it is the computer's name up to the first `#`, so `TILL#2` gives
// `TILL`, and programs on one computer count as the same holder.
QString TableService::hostOf(const Session& session) {
    if (session.settings[setting::tableHostIsComputerName])
        return QSysInfo::machineHostName().section(u'#', 0, 0).trimmed();
    return session.runId;
}

std::optional<Row> TableService::row(int table) {
    return session_.store.first(from(qktable::table).where(qktable::areano == area_ && qktable::pkno == table));
}

Row TableService::readRow(int table, const QString& refusal) {
    auto found = row(table);
    if (!found)
        throw stop(refusal);
    return *found;
}

// Shows what the action throws and returns an empty `After`, so marks gathered before the throw
// are lost with it. Changes already made to a `MapChoice` do stay, which lets `split` and
// `moveStandingOrder` put the map back to ordering and then refuse. A refusal without text ends
// the action silently.
After TableService::guarded(const std::function<After()>& action) {
    try {
        return action();
    } catch (const Refusal& refusal) {
        if (!refusal.message().isEmpty())
            session_.prompter.show({refusal.kind, refusal.message()});
    } catch (const StoreError& error) {
        session_.prompter.show({BoxKind::information, error.reason == StoreError::Reason::unreachable
                                                          ? QString(refusals::noChannel)
                                                          : error.message()});
    } catch (const Error& error) {
        session_.prompter.stop(error.message());
    }
    return {};
}

After TableService::tap(MapChoice& map, int table) {
    return guarded([&] {
        const auto found = row(table);
        const QString state = found ? trimmed(*found, qktable::nowcond) : QString();
        // A settled table takes no command but clearing, so its guests' state is gone before the
        // table is used again.
        if (state == settled && map.command != int(Command::clear))
            throw inform(refusals::clearTableFirst);
        // A table without a row still passes on its key, in an otherwise blank row. `merge` and
        // `split` get the key alone and read the row themselves, because they refuse when it is
        // missing.
        Row tapped = found.value_or(Row(qktable::table));
        tapped.set(qktable::pkno, table);
        switch (Command(map.command)) {
        case Command::order:
            return order(map, tapped);
        case Command::clear:
            return clear(map, tapped);
        case Command::reserve:
            return reserve(map, tapped);
        case Command::move:
            return move(map, tapped);
        case Command::merge:
            return merge(map, table);
        case Command::split:
            return split(map, table);
        }
        return After{};
    });
}

After TableService::select(int table, int& selected) {
    return guarded([&] {
        const auto found = row(table);
        if (found && trimmed(*found, qktable::nowcond) == settled)
            throw inform(refusals::clearTableFirst);
        After after;
        // `selected` changes only after the settled test, so a refusal keeps the former selection.
        // The old mark is listed before the new one, so that choosing the same table again ends
        // with it marked.
        if (selected != 0)
            after.marks.emplace_back(selected, Mark::none);
        after.marks.emplace_back(table, Mark::layout);
        selected = table;
        return after;
    });
}

// Opening a table

Staff TableService::staff() {
    // When openings are verified, the screen names the salesperson and shift; a dismissed screen
    // or an unset `verify` can give a blank one, which `order` turns away. Otherwise the
    // salesperson is the one recorded for the user's login, with no shift.
    if (session_.settings[setting::tableOpeningVerified]) {
        const QString screen = session_.settings[setting::tableSecondVerificationScreen] ? "class3" : "class2";
        return verify ? verify(screen) : Staff{};
    }
    return {session_.store.value(psusermark::salesno,
                                 from(psusermark::table).where(psusermark::logno == session_.user.code)),
            {}};
}

After TableService::order(MapChoice& map, const Row& table) {
    // A move whose target was refused falls back to ordering with its source still set. Without
    // this reset a later move could take its first tap for the target.
    map.moveSource = 0;
    if (trimmed(table, qktable::nowcond) == reserved)
        throw stop("本桌保留中,無法執行點餐作業!");
    // The staff are asked before the transaction begins, so no lock waits on a person at the
    // verification screen.
    const Staff who = staff();
    const QString number = trimmed(table, qktable::tableno);
    const Condition thisTable = qktable::areano == area_ && qktable::pkno == table[qktable::pkno];
    // A table that this host already holds counts as free, so that its own hold does not lock it
    // out.
    const Condition free = qktable::opmark != 1 || qktable::opuser == host;
    if (who.salesperson.trimmed().isEmpty()) {
        session_.prompter.inform("請輸入正確的資訊");
        if (const auto holder = session_.store.first(from(qktable::table).where(thisTable && !free)))
            throw inform(QString(refusals::tableInUse).arg(trimmed(*holder, qktable::opuser)));
        return After{};
    }
    // The test and the taking are one statement, so that two terminals never both hold the table.
    Transaction taking(session_.store);
    const qint64 taken =
        session_.store.update(qktable::table, {{qktable::opmark, 1}, {qktable::opuser, host}}, thisTable && free);
    taking.commit();
    // No row was changed, so the row is read again to name the holder in the message.
    if (taken == 0)
        if (const auto holder = session_.store.first(from(qktable::table).where(thisTable)))
            throw inform(QString(refusals::tableInUse).arg(trimmed(*holder, qktable::opuser)));
    // The shift is kept in the service: an opening whose verification names none goes out with the
    // last one given.
    if (!who.shift.trimmed().isEmpty())
        shift = who.shift.trimmed();
    After after;
    after.restartsTimer = false; // until the ordering screen closes
    after.opening =
        Opening{number, table[qktable::pkno],      clock_().toString("HH:mm"), area_, who.salesperson.trimmed(),
                shift,  usesSecondScreen(session_)};
    return after;
}

// Ends the hold that `order` took. The `opuser` test leaves the row alone when the hold was
// released meanwhile and another terminal has taken the table.
After TableService::closed(int table) {
    return guarded([&] {
        Transaction transaction(session_.store);
        session_.store.update(qktable::table, {{qktable::opmark, 0}, {qktable::opuser, QString()}},
                              qktable::areano == area_ && qktable::pkno == table && qktable::opuser == host);
        const auto main = row(table);
        // Orders of a merged group are written at its main table, so on closing that one its state
        // is copied to the members. With A2 and A3 merged into A1, closing A1 updates both;
        // closing A2 copies nothing, since no `btableno` names A2.
        if (main && !trimmed(*main, qktable::intime).isEmpty() && (*main)[qktable::tablebind] == 1)
            session_.store.update(qktable::table, stateOf(*main),
                                  qktable::areano == area_ && qktable::btableno == trimmed(*main, qktable::tableno) &&
                                      qktable::pkno != table);
        transaction.commit();
        return After{};
    });
}

// Lifts a hold whoever has it, so unlike `closed` it does not test `opuser`; it asks for the
// remove right and a confirmation naming the holder instead. The question comes before the
// transaction, so nothing is locked while it waits.
After TableService::release(int table) {
    return guarded([&] {
        if (!session_.rightsAt(orderingCell).allows(Right::remove))
            throw notPermitted();
        const Row held = readRow(table, "本桌已撤桌");
        if (held[qktable::opmark] != 1)
            return After{};
        if (!session_.prompter.confirmRisk("目前此桌" + trimmed(held, qktable::opuser) + "已在點餐中,確定解除?"))
            return After{};
        Transaction transaction(session_.store);
        session_.store.update(qktable::table, {{qktable::opmark, 0}, {qktable::opuser, QString()}},
                              qktable::areano == area_ && qktable::pkno == table);
        transaction.commit();
        return After{};
    });
}

// Clearing and reserving

After TableService::clear(MapChoice& map, const Row& table) {
    const int key = table[qktable::pkno];
    // Clearing happens in two steps: taps gather tables here, and `clearPicked` writes them.
    if (map.picked.contains(key))
        throw stop(refusals::tableChosen);
    After after;
    after.restartsTimer = false;
    map.picked << key;
    after.marks.emplace_back(key, Mark::chosen);
    // Tapping A1, the main table of A2 and A3, picks all three. Tapping A2 picks A2 alone, because
    // the query looks for the tapped number and no row names A2 as its main table.
    if (table[qktable::tablebind] == 1) {
        const QString number = trimmed(table, qktable::tableno);
        for (const Row& member :
             session_.store.fetch(from(qktable::table)
                                      .where(qktable::areano == area_ && qktable::tablebind == 1 &&
                                             (qktable::btableno == number || qktable::tableno == number))
                                      .orderBy({qktable::line_no})))
            if (!map.picked.contains(member[qktable::pkno])) {
                map.picked << member[qktable::pkno];
                after.marks.emplace_back(member[qktable::pkno], Mark::chosen);
            }
    }
    return after;
}

// Picks the table whatever its state; `reservePicked` later passes over those that are not free.
After TableService::reserve(MapChoice& map, const Row& table) {
    map.picked << table[qktable::pkno];
    After after;
    after.restartsTimer = false;
    after.marks.emplace_back(table[qktable::pkno], Mark::chosen);
    return after;
}

namespace {

std::vector<Value> keysOf(const QList<int>& keys) {
    return {keys.begin(), keys.end()};
}

} // namespace

After TableService::clearPicked(MapChoice& map) {
    return guarded([&] {
        After after;
        QList<int> clearing;
        {
            // Read under the write lock, so that no order is kept at a table between the test and the clearing.
            Transaction transaction(session_.store);
            for (const Row& table : session_.store.fetch(
                     from(qktable::table).where(qktable::areano == area_ && oneOf(qktable::pkno, keysOf(map.picked)))))
                if (!hasStandingOrder(table))
                    clearing << table[qktable::pkno];
            // From here on only tables without a standing order are touched. Their hold is dropped
            // as well, whichever terminal has it.
            const Condition listed = qktable::areano == area_ && oneOf(qktable::pkno, keysOf(clearing));
            auto assignments = freed();
            assignments.push_back({qktable::btableno, QString()});
            assignments.push_back({qktable::opmark, 0});
            assignments.push_back({qktable::opuser, QString()});
            session_.store.update(qktable::table, assignments, listed);
            // A separate statement, because only the merged value 1 goes back to 0. The 2 that
            // `split` writes must survive a clearing, as the parts remain split.
            session_.store.update(qktable::table, {{qktable::tablebind, 0}}, listed && qktable::tablebind == 1);
            transaction.commit();
        }
        // Called once the transaction has ended, since it may show a box that waits for an answer.
        return afterClearing(map, clearing, session_.prompter);
    });
}

bool TableService::hasStandingOrder(const Row& table) {
    // A merged table's guests order at the group's main table.
    std::vector<Value> numbers{trimmed(table, qktable::tableno)};
    if (table[qktable::tablebind] == 1 && !trimmed(table, qktable::btableno).isEmpty())
        numbers.push_back(trimmed(table, qktable::btableno));
    return session_.store.any(from(toutp::table).where(oneOf(toutp::deskno, numbers)));
}

After TableService::reservePicked(MapChoice& map) {
    return guarded([&] {
        After after;
        Transaction transaction(session_.store);
        // The state is tested in the update itself, so a table that was taken since its tap keeps
        // its guests. It loses its mark like the others, without a message.
        session_.store.update(qktable::table, {{qktable::nowcond, reserved}},
                              qktable::areano == area_ && oneOf(qktable::pkno, keysOf(map.picked)) &&
                                  qktable::nowcond == QString());
        transaction.commit();
        for (int key : map.picked)
            after.marks.emplace_back(key, Mark::none);
        map.picked.clear();
        return after;
    });
}

// Moving

After moveStandingOrder(Session& session, MapChoice& map, int table, const QString& number, MovingTables& tables) {
    // Puts the map back to ordering before the refusal is thrown, so the next tap opens a table
    // instead of trying another move.
    const auto refuse = [&](const QString& text) {
        map.command = int(Command::order);
        return stop(text);
    };
    // A move takes two taps. While `moveSource` is 0 the tap names the table to leave, so 0 cannot
    // serve as a table's key; the next tap names the target. `tables` supplies the map's own rules
    // for both.
    if (map.moveSource == 0) {
        if (const auto why = tables.cannotLeave(table))
            throw refuse(*why);
        // The order's number is noted at the first tap, and the move later goes by it. A keep in
        // between stores the header under a new id but the same number, so the order is still
        // found.
        const QString slip = session.store.value(toutp::tradeno, standingAt(number)).trimmed();
        if (slip.isEmpty())
            throw refuse("本桌無點餐資料,不須執行換桌作業!");
        map.moveSource = table;
        map.moveSlip = slip;
        map.moveSourceNumber = number;
        After after;
        after.restartsTimer = false;
        after.marks.emplace_back(table, Mark::chosen);
        return after;
    }
    if (const auto why = tables.cannotTake(table))
        throw refuse(*why);
    // Source and slip are copied out before the choice is reset, which wipes them. Resetting ahead
    // of the question means that answering no leaves no half-made move behind.
    const int source = map.moveSource;
    const QString slip = map.moveSlip;
    map = MapChoice{.picked = map.picked};
    if (!session.prompter.confirm("確定換桌至" + number + "?"))
        return After{};
    {
        Transaction transaction(session.store);
        // The target may have been taken while the question stood open. When `take` fails, the
        // throw leaves the transaction uncommitted, and the order stays at its old table.
        if (!tables.take(source, table))
            throw stop(refusals::targetNotFree);
        // With `deskno` changed, a terminal that still has this order open for the old table is
        // refused by `refuseChanged` at its next keep.
        session.store.update(toutp::table, {{toutp::deskno, number}}, toutp::tradeno == slip);
        transaction.commit();
    }
    session.prompter.inform("換桌完成!");
    After after;
    after.marks.emplace_back(source, Mark::none);
    after.cleared.push_back(source);
    return after;
}

After TableService::move(MapChoice& map, const Row& table) {
    // A table of the full map has a row of its own, with its state and whether it is merged.
    struct Rows : MovingTables {
        Rows(TableService& service, const Row& tapped) : service(service), tapped(tapped) {}
        // `tapped` is the source at the first tap and the target at the second, so both tests can
        // use it without reading again. A free table passes here and is then refused for having no
        // order.
        std::optional<QString> cannotLeave(int) override {
            const QString state = trimmed(tapped, qktable::nowcond);
            if (!state.isEmpty() && state != dining)
                return "本桌" + state + ",無法執行換桌作業!";
            if (tapped[qktable::tablebind] == 1)
                return "本桌已併桌,無法執行換桌作業!";
            return std::nullopt;
        }
        std::optional<QString> cannotTake(int) override {
            if (!trimmed(tapped, qktable::nowcond).isEmpty())
                return refusals::targetNotFree;
            if (tapped[qktable::tablebind] == 1)
                return "本桌已併桌,無法執行換桌作業,請重新點選";
            return std::nullopt;
        }
        // Takes the target in one conditional update: no changed row means that it is no longer
        // free and unmerged, and false is returned with nothing written. The source is emptied
        // only after that, from a state read inside the caller's transaction.
        bool take(int source, int target) override {
            Store& store = service.session_.store;
            const Condition inArea = qktable::areano == service.area_;
            const Row from = service.row(source).value_or(Row(qktable::table));
            auto taken = stateOf(from);
            taken.push_back({qktable::btableno, from[qktable::btableno]});
            taken.push_back({qktable::savemark, 0});
            if (store.update(qktable::table, taken,
                             inArea && qktable::pkno == target && qktable::nowcond == QString() &&
                                 qktable::tablebind != 1) == 0)
                return false;
            auto left = freed();
            left.push_back({qktable::btableno, QString()});
            left.push_back({qktable::savemark, 0});
            store.update(qktable::table, left, inArea && qktable::pkno == source);
            return true;
        }
        TableService& service;
        const Row& tapped;
    } rows(*this, table);
    return moveStandingOrder(session_, map, table[qktable::pkno], trimmed(table, qktable::tableno), rows);
}

// Merging

After TableService::merge(MapChoice& map, int key) {
    // The first tap chooses the main table, which may be free or dining; later taps add members,
    // which must be free because they take over the main table's state.
    const bool first = map.mergeMain.trimmed().isEmpty();
    const auto found = row(key);
    const QString state = found ? trimmed(*found, qktable::nowcond) : QString();
    if (state == reserved || state == settled || (!first && state == dining))
        throw stop("本桌" + state + "無法執行併桌作業,請重新選擇");
    if (!found)
        throw stop(refusals::tableCleared);
    if ((*found)[qktable::tablebind] == 1)
        throw stop(refusals::tableMerged);
    After after;
    after.restartsTimer = false;
    if (first) {
        map.mergeMain = trimmed(*found, qktable::tableno);
        map.mergeMainKey = key;
        after.marks.emplace_back(key, Mark::chosen);
    } else {
        // The same table, even a free main table, can be tapped again and land in the list twice;
        // `mergePicked` sorts that out.
        map.picked << key;
        after.marks.emplace_back(key, Mark::member);
    }
    return after;
}

After TableService::mergePicked(MapChoice& map) {
    return guarded([&] {
        // Duplicates and the main table are dropped, because the number of updated rows is
        // compared with this list. With main table 4 and picks 5, 5, 4 and 6, the members are 5
        // and 6, and the update must change exactly two rows.
        QList<int> members;
        for (int key : map.picked)
            if (key != map.mergeMainKey && !members.contains(key))
                members << key;
        if (map.mergeMainKey == 0 || members.isEmpty())
            throw stop("請選擇併桌的桌位");
        Transaction transaction(session_.store);
        // Read again inside the transaction, since the main table may have been reserved, settled
        // or merged after its tap, and its present state is what the members receive.
        const Row main = readRow(map.mergeMainKey, refusals::tableCleared);
        if (main[qktable::tablebind] == 1 || trimmed(main, qktable::nowcond) == reserved ||
            trimmed(main, qktable::nowcond) == settled)
            throw stop(refusals::tableMerged);
        auto joining = stateOf(main);
        joining.push_back({qktable::tablebind, 1});
        joining.push_back({qktable::btableno, trimmed(main, qktable::tableno)});
        // Only tables that are still free and on their own join; any other stops the whole merge.
        if (session_.store.update(qktable::table, joining,
                                  qktable::areano == area_ && oneOf(qktable::pkno, keysOf(members)) &&
                                      qktable::nowcond == QString() && qktable::tablebind != 1) != members.size())
            throw stop("併桌的桌位已有變動,請重新選擇");
        // The main table gets the merged mark but not its own number in `btableno`. Members are
        // found through that column, as `closed` and `clear` do.
        session_.store.update(qktable::table, {{qktable::tablebind, 1}},
                              qktable::areano == area_ && qktable::pkno == map.mergeMainKey);
        transaction.commit();
        After after;
        after.marks.emplace_back(map.mergeMainKey, Mark::none);
        for (int key : members)
            after.marks.emplace_back(key, Mark::none);
        // Reset only after the commit and after the marks are listed, so a refused merge keeps its
        // picks.
        map = MapChoice{};
        return after;
    });
}

// Splitting

After TableService::split(MapChoice& map, int key) {
    const auto refuse = [&](const QString& text) {
        map.command = int(Command::order);
        return stop(text);
    };
    const auto found = row(key);
    if (!found)
        throw refuse("本桌已撤桌無法執行拆桌作業,請重新選擇");
    if ((*found)[qktable::tablebind] == 1)
        throw refuse("本桌已併桌,無法再執行拆桌作業,請重新選擇");
    const QString state = trimmed(*found, qktable::nowcond);
    if (state == reserved)
        throw refuse("本桌保留中,無法執行拆桌作業,請重新選擇");
    // `zrmark` tells the two directions apart: a table that is not split is divided, a split one
    // is put back. A dining table may be divided, and its main part keeps the guests, but it may
    // not be put back.
    if ((*found)[qktable::zrmark] != 1) {
        map.command = int(Command::order);
        return split(*found);
    }
    if (state == dining)
        throw refuse("本桌用餐中,無法取消拆桌作業,請重新選擇");
    // Parts carry the main table's key in `mpkno`, and the main table carries its own. This
    // refusal leaves the command as it is, so that the next tap can be on the main table.
    if ((*found)[qktable::mpkno] != key)
        throw stop("還原拆桌請點選主桌,請重新選擇");
    if (!session_.prompter.confirm("確定執行還原拆桌處理?")) {
        map.command = int(Command::order);
        return After{};
    }
    return undoSplit(*found);
}

After TableService::split(const Row& main) {
    // The parts are asked for before the transaction, so the area is not locked while someone
    // chooses. An unset `divide` counts as giving up.
    const auto tables = divide ? divide(main) : std::nullopt;
    if (!tables)
        throw stop("放棄拆桌作業");
    const int key = main[qktable::pkno];
    const QString number = trimmed(main, qktable::tableno);
    After after;
    {
        // The area's last key is read and raised under the write lock, so two terminals never hand out one key.
        Transaction transaction(session_.store);
        const Condition inArea = qktable::areano == area_;
        const auto area = session_.store.first(from(qkarea::table).where(qkarea::areano == area_));
        const auto lastKey =
            session_.store.first(from(qktable::table).where(inArea).orderBy({descending(qktable::pkno)}).limit(1));
        // The greater of the area's counter and its highest key is used: with a counter of 12 and
        // a highest key of 15, two added parts get 16 and 17, and the counter becomes 17.
        const int highest = std::max(area ? (*area)[qkarea::imaxno] : 0, lastKey ? (*lastKey)[qktable::pkno] : 0);
        const auto lastLine =
            session_.store.first(from(qktable::table).where(inArea).orderBy({descending(qktable::line_no)}).limit(1));
        const Decimal line = lastLine ? (*lastLine)[qktable::line_no] : Decimal(1);
        int added = 0;
        for (const SplitTable& part : *tables) {
            // The part that keeps the main table's number updates its row in place, so its guests
            // and order stay. Only the `act` place and size change; the `tb` ones are left for
            // `undoSplit` to fall back on.
            if (part.number.trimmed() == number) {
                session_.store.update(qktable::table,
                                      {{qktable::sonmark, 0},
                                       {qktable::zrmark, 1},
                                       {qktable::tablebind, 2},
                                       {qktable::acttop, part.top},
                                       {qktable::actleft, part.left},
                                       {qktable::actheight, part.height},
                                       {qktable::actwidth, part.width},
                                       {qktable::mtableno, number},
                                       {qktable::mpkno, key}},
                                      inArea && qktable::pkno == key);
                continue;
            }
            ++added;
            Row table(qktable::table);
            table.set(qktable::areano, area_)
                .set(qktable::pkno, highest + added)
                .set(qktable::line_no, line + Decimal(added))
                .set(qktable::tableno, part.number.trimmed())
                .set(qktable::tbtype, main[qktable::tbtype])
                .set(qktable::tbcolor, main[qktable::tbcolor])
                .set(qktable::tbfont, main[qktable::tbfont])
                .set(qktable::usetime, main[qktable::usetime])
                .set(qktable::tbpamt, part.figure)
                .set(qktable::tbtop, part.top)
                .set(qktable::tbleft, part.left)
                .set(qktable::tbwidth, part.width)
                .set(qktable::tbheight, part.height)
                .set(qktable::acttop, part.top)
                .set(qktable::actleft, part.left)
                .set(qktable::actwidth, part.width)
                .set(qktable::actheight, part.height)
                .set(qktable::mpkno, key)
                .set(qktable::mtableno, number)
                .set(qktable::sonmark, 1)
                .set(qktable::zrmark, 1)
                .set(qktable::tablebind, 2);
            session_.store.insert(qktable::table, table);
            after.added.push_back(highest + added);
        }
        // The counter rises in the same transaction as the inserts. An area without a row in
        // `qkarea` gets one here.
        if (area)
            session_.store.update(qkarea::table, {{qkarea::imaxno, highest + added}}, qkarea::areano == area_);
        else
            session_.store.insert(qkarea::table,
                                  Row(qkarea::table).set(qkarea::areano, area_).set(qkarea::imaxno, highest + added));
        transaction.commit();
    }
    session_.prompter.stop(number + "拆桌作業完成!");
    return after;
}

After TableService::undoSplit(const Row& main) {
    const int key = main[qktable::pkno];
    After after;
    {
        Transaction transaction(session_.store);
        // The group includes the main table, whose `mpkno` is its own key, so its state is tested
        // as well; the removal must leave it out by key.
        const Condition group = qktable::areano == area_ && qktable::mpkno == key;
        // Only a group of free tables goes back: an added table may hold guests, a bill or a reservation.
        for (const Row& table :
             session_.store.fetch(from(qktable::table).where(group).orderBy({descending(qktable::tableno)})))
            if (const QString state = trimmed(table, qktable::nowcond); !state.isEmpty())
                throw stop("桌位" + trimmed(table, qktable::tableno) + state + "無法取消拆桌!");
        // The keys are collected before the removal, as the map needs them to drop the tiles and
        // the rows are gone afterwards.
        for (const Row& table : session_.store.fetch(from(qktable::table).where(group && qktable::pkno != key)))
            after.removed.push_back(table[qktable::pkno]);
        session_.store.remove(qktable::table, group && qktable::pkno != key);
        auto back = freed();
        // With `zrmark` back at 0 the table can be split again, and the zeroed `act` values give
        // up the place that it had as a part. The area's counter is not lowered, so a later split
        // does not reuse the removed keys.
        back.insert(back.end(), {{qktable::zrmark, 0},
                                 {qktable::tablebind, 0},
                                 {qktable::acttop, Decimal(0)},
                                 {qktable::actleft, Decimal(0)},
                                 {qktable::actheight, Decimal(0)},
                                 {qktable::actwidth, Decimal(0)}});
        session_.store.update(qktable::table, back, qktable::areano == area_ && qktable::pkno == key);
        transaction.commit();
    }
    after.cleared.push_back(key);
    session_.prompter.show({BoxKind::information, "桌位併桌已取消完成!"});
    return after;
}

} // namespace qnvex::salesdocs::touch_tables
