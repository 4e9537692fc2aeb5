// Real processes on one data folder saving, editing and deleting the same documents at once: slips, counters, serial
// numbers and costs.

#include "app/forms.h"
#include "core/session/activity_log.h"
#include "firm_on_disk.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/incost.h"
#include "schema/tables/incosti.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/pdsnio.h"
#include "schema/tables/sup.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "stockdocs/landed_costs/landed_costs.h"
#include "support/clerk.h"
#include "support/meeting.h"
#include "support/relations_model.h"
#include "trade/kinds/kinds.h"
#include "trade/recheck/recheck.h"
#include "trade/serials/serials.h"

#include "workstation.h"

#include <random>
#include <thread>

namespace qnvex::app {
namespace {

/// A save or a delete as a workstation told of it.
struct Step {
    QString what, number, content;
    qint64 start = 0;
    /// Zero while it is under way.
    qint64 end = 0;

    bool deletes() const { return what == "delete"; }
};

qint64 now() {
    return std::chrono::steady_clock::now().time_since_epoch().count(); // one clock for every process
}

/// Adds slips, and edits and deletes anybody's. Tells of each step before it and again once it succeeded; a step that
/// nobody heard succeed may have happened or not.
void workAtRandom(int seed, int steps, Session& session, const Workstation::Tell& tell) {
    const trade::DocumentKind kind = salesdocs::salesSlip();
    std::mt19937 dice(seed);
    const auto step = [&](const QString& what, const QString& number, const trade::Document* draft,
                          const std::function<QString()>& work) {
        const QString content = draft ? typedOf(draft->header, draft->lines) : QString();
        tell(QStringList{"start", what, number, QString::number(now()), content}.join(u'\t'));
        const QString done = work();
        tell(QStringList{"done", done, QString::number(now())}.join(u'\t'));
    };
    for (int count = 0; count != steps; ++count) {
        const int action = dice() % 4, quantity = 1 + dice() % 9;
        const QString remark = QString("%1-%2").arg(seed).arg(count);
        const QStringList numbers = slipNumbers(session.store);
        if (action < 2 || numbers.empty()) {
            const trade::Document slip = slipOf(quantity, {Row(outp::table)}, remark);
            step("new", "", &slip, [&] { return saveSlip(session, slip); });
            continue;
        }
        // Among the latest, so that the workstations meet.
        const QString number = numbers[numbers.size() - 1 - dice() % std::min<size_t>(numbers.size(), 3)];
        try {
            if (action == 2) {
                step("delete", number, nullptr, [&] { return trade::erase(session, kind, number), number; });
            } else if (const auto stored = trade::load(session.store, kind, number)) {
                const trade::Document slip = slipOf(quantity, *stored, remark);
                step("edit", number, &slip, [&] { return saveSlip(session, slip); });
            }
        } catch (const Refusal& refusal) {
            if (!refusal.message().contains("已被其他使用者"))
                throw;
            tell("refused");
        }
    }
    tell("end");
}

/// Reads what a workstation told.
std::vector<Step> stepsOf(const QStringList& lines) {
    std::vector<Step> steps;
    for (const QString& line : lines) {
        const QStringList parts = line.split(u'\t');
        if (parts[0] == "start")
            steps.push_back({parts[1], parts[2], parts.value(4), parts[3].toLongLong()});
        else if (parts[0] == "done")
            steps.back().number = parts[1], steps.back().end = parts[2].toLongLong();
        else if (parts[0] == "refused")
            steps.pop_back();
        else
            EXPECT_EQ(line, "end");
    }
    return steps;
}

using Slips = std::map<QString, QString>;

QStringList listed(const Slips& slips) {
    QStringList lines;
    for (const auto& [number, content] : slips)
        lines << number + " " + content;
    return lines;
}

void takeStep(Slips& slips, const Step& step) {
    if (!step.deletes())
        slips[step.number] = step.content;
    else if (slips.erase(step.number) == 0)
        ADD_FAILURE() << "deleted twice: " << step.number.toStdString();
}

/// Every step that was heard to succeed holds, exactly as it was sent, and the one under way at the kill holds or left
/// no trace. Returns what is stored.
Slips expectEveryToldStep(Slips expected, const std::vector<Step>& steps, Store& store) {
    for (const Step& step : steps) {
        if (step.end == 0) {
            EXPECT_EQ(&step, &steps.back());
            continue;
        }
        if (step.what == "new") {
            EXPECT_FALSE(expected.contains(step.number)) << step.number.toStdString();
        }
        takeStep(expected, step);
    }
    const Slips stored = storedSlips(store);
    if (!steps.empty() && steps.back().end == 0 && stored != expected) {
        Step underway = steps.back();
        for (const auto& [number, content] : stored)
            if (underway.what == "new" && !expected.contains(number))
                underway.number = number;
        if (!underway.number.isEmpty())
            takeStep(expected, underway);
    }
    EXPECT_EQ(listed(stored), listed(expected));
    return stored;
}

TEST(Workstations, KeepEveryReportedSaveEditAndDeleteWhenKilled) {
    FirmOnDisk firm;
    std::mt19937 dice(1);
    Slips stored;
    std::map<QString, int> interrupted;
    for (int round = 0; round < 150; ++round) {
        Workstation clerk(firm, std::bind_front(workAtRandom, round, -1));
        QStringList lines;
        while (!lines.endsWith("end") && !(lines << clerk.nextLine()).last().startsWith("done"))
            ;
        std::this_thread::sleep_for(std::chrono::microseconds(dice() % 8000));
        lines << clerk.kill();
        ASSERT_EQ(lines.filter("failed"), QStringList());
        const std::vector<Step> steps = stepsOf(lines);
        if (!steps.empty() && steps.back().end == 0)
            ++interrupted[steps.back().what];
        stored = expectEveryToldStep(stored, steps, firm.store);
        expectWholeFile(firm.store);
        if (testing::Test::HasFailure())
            FAIL() << "round " << round;
    }
    for (const char* what : {"new", "edit", "delete"})
        EXPECT_GT(interrupted[what], 0) << "no kill fell in a step of kind " << what;
    expectSoundBooks(firm.session);
}

/// Of the saves that succeeded, a slip holds one that no other save of it surely followed; a deleted slip is gone.
void expectTheLastSaveWins(const std::vector<Step>& steps, Store& store) {
    std::map<QString, std::vector<const Step*>> bySlip;
    for (const Step& step : steps)
        bySlip[step.number].push_back(&step);
    const Slips stored = storedSlips(store);
    for (const auto& [number, content] : stored)
        EXPECT_TRUE(bySlip.contains(number)) << number.toStdString();
    for (const auto& [number, done] : bySlip) {
        SCOPED_TRACE(number.toStdString());
        EXPECT_EQ(std::ranges::count(done, QString("new"), &Step::what), 1);
        const auto deleted = std::ranges::find_if(done, &Step::deletes);
        if (deleted != done.end()) {
            EXPECT_FALSE(stored.contains(number));
            for (const Step* other : done)
                EXPECT_LT(other->start, (*deleted)->end);
            continue;
        }
        QStringList last;
        for (const Step* save : done)
            if (std::ranges::none_of(done, [&](const Step* other) { return other->start > save->end; }))
                last << save->content;
        EXPECT_THAT(last, testing::Contains(stored.contains(number) ? stored.at(number) : "(gone)"));
    }
}

TEST(Workstations, EightShareTheSameGoodsAndCustomers) {
    FirmOnDisk firm;
    std::list<Workstation> clerks;
    for (int seed = 0; seed < 8; ++seed)
        clerks.emplace_back(firm, std::bind_front(workAtRandom, seed, 30));
    std::vector<Step> steps;
    for (Workstation& clerk : clerks) {
        const QStringList lines = clerk.rest();
        ASSERT_TRUE(lines.endsWith("end")) << lines.join(u'\n').toStdString();
        std::ranges::copy(stepsOf(lines), std::back_inserter(steps));
    }
    expectTheLastSaveWins(steps, firm.store);
    expectWholeFile(firm.store);
    expectSoundBooks(firm.session);
}

/// Places goods at the two customers' counters, sells off them and takes back from them, and edits and deletes the
/// latest counter documents of anybody's. A save or a delete is refused only where it would leave less than nothing at
/// a counter, or a lot having taken back from a counter more than it sent there, whoever else takes from it meanwhile,
/// or where another workstation deleted the document first.
void workTheCounters(int seed, int steps, Session& session, const Workstation::Tell& tell) {
    const trade::DocumentKind placement = trade::kinds::placement(), sale = trade::kinds::counterSale(),
                              takeBack = trade::kinds::counterReturn();
    const Date day(2025, 3, 10);
    std::mt19937 dice(seed);
    const auto latest = [&](const ColumnDef& number) { return oneOfTheLatest(session.store, number, dice); };
    for (int count = 0; count != steps; ++count) {
        const int action = dice() % 6, quantity = 1 + dice() % 5;
        const QString customer = QString("C%1").arg(dice() % 2);
        try {
            if (action < 2) {
                trade::Document placed{Row(cabinet::table)
                                           .set(cabinet::datadate, day)
                                           .set(cabinet::ctmno, customer)
                                           .set(cabinet::stno, "A")};
                for (const char* code : {"G0", "G2"})
                    placed.lines.push_back(Row(cabitem::table)
                                               .set(cabitem::goodno, code)
                                               .set(cabitem::lotno, code == QString("G0") ? "L1" : "")
                                               .set(cabitem::tradeqty, 2 * quantity)
                                               .set(cabitem::saleprice, 10));
                tell("placed " + trade::save(session, placement, placed).header[cabinet::cabino]);
            } else if (action == 2) {
                trade::Document sold{
                    Row(upoi::table).set(upoi::tradedate, day).set(upoi::ctmno, customer).set(upoi::taxmark, 1),
                    {Row(upoitem::table)
                         .set(upoitem::goodno, "G0")
                         .set(upoitem::tradeqty, quantity)
                         .set(upoitem::saleprice, 10)}};
                tell("sold " + trade::save(session, sale, sold).header[upoi::upno]);
            } else if (action == 3) {
                trade::Document back{
                    Row(upob::table).set(upob::tradedate, day).set(upob::ctmno, customer).set(upob::stno, "A"),
                    {Row(upitem::table)
                         .set(upitem::goodno, dice() % 2 ? "G2" : "G0")
                         .set(upitem::tradeqty, quantity)
                         .set(upitem::saleprice, 10)}};
                tell("took back " + trade::save(session, takeBack, back).header[upob::upno]);
            } else if (const QString number = latest(upoi::upno); action == 4 && !number.isEmpty()) {
                if (auto stored = trade::load(session.store, sale, number)) {
                    stored->lines.front().set(upoitem::tradeqty, quantity);
                    tell("edited " + trade::save(session, sale, *stored).header[upoi::upno]);
                }
            } else if (action == 5) {
                const std::pair<const trade::DocumentKind*, ColumnDef> kinds[] = {
                    {&placement, cabinet::cabino}, {&sale, upoi::upno}, {&takeBack, upob::upno}};
                const auto& [kind, column] = kinds[dice() % 3];
                if (const QString gone = latest(column); !gone.isEmpty()) {
                    trade::erase(session, *kind, gone);
                    tell("deleted " + gone);
                }
            }
        } catch (const Refusal& refusal) {
            const bool expected =
                refusal.message().contains("寄售庫存不足") || refusal.message().contains("不可小於已退數量") ||
                refusal.message().contains("超過可退數量") || refusal.message().contains("已被其他使用者");
            tell((expected ? "refused " : "failed: ") + refusal.message());
        }
    }
    tell("end");
}

TEST(Workstations, EightPlaceSellAndTakeBackAtTheSameCounters) {
    FirmOnDisk firm;
    QStringList told;
    ASSERT_NO_FATAL_FAILURE(hearEight(
        firm,
        [](int seed, Session& session, const Workstation::Tell& tell) { workTheCounters(seed, 25, session, tell); },
        told));
    EXPECT_FALSE(told.filter(QRegularExpression("^sold ")).isEmpty());
    Store& store = firm.store;
    expectWholeFile(store);
    for (const Row& counter : store.fetch(from(cgoods::table)))
        EXPECT_GE(counter[cgoods::tradeqty], 0)
            << counter[cgoods::ctmno].toStdString() << " " << counter[cgoods::goodno].toStdString();
    // No lot took back from a counter more than it sent there.
    std::map<QStringList, Decimal> out;
    for (const Row& line :
         store.fetch(from(cabitem::table)
                         .join(cabinet::table, cabinet::cabino == cabitem::cabino)
                         .select({cabinet::ctmno, cabinet::stno, cabitem::goodno, cabitem::lotno, cabitem::tradeqty})))
        out[{line[cabinet::ctmno], line[cabinet::stno], line[cabitem::goodno], line[cabitem::lotno]}] +=
            line[cabitem::tradeqty];
    for (const Row& line :
         store.fetch(from(upitem::table)
                         .join(upob::table, upob::upno == upitem::upno)
                         .select({upob::ctmno, upob::stno, upitem::goodno, upitem::lotno, upitem::tradeqty})))
        out[{line[upob::ctmno], line[upob::stno], line[upitem::goodno], line[upitem::lotno]}] -= line[upitem::tradeqty];
    for (const auto& [lot, left] : out)
        EXPECT_GE(left, Decimal()) << lot.join(' ').toStdString();
    // What the postings left at the counters, in the warehouse and its lot is what the re-totals rebuild.
    const auto counters = [&] {
        return linesOf(store, from(cgoods::table)
                                  .select({cgoods::ctmno, cgoods::goodno, cgoods::tradeqty})
                                  .where(cgoods::tradeqty != 0)
                                  .orderBy({cgoods::ctmno, cgoods::goodno}));
    };
    const QStringList atCounters = counters(), books = countersOf(store);
    trade::retotalConsignedStock(firm.session);
    trade::retotalStock(firm.session);
    trade::recheckCredit(firm.session, {});
    EXPECT_EQ(counters(), atCounters);
    EXPECT_EQ(countersOf(store), books);
    std::map<QString, Decimal> inLots;
    for (const Row& lot : store.fetch(from(bgoods::table)))
        inLots[lot[bgoods::goodno]] += lot[bgoods::quantity];
    for (const Row& stock : store.fetch(from(dgoods::table)))
        EXPECT_EQ(inLots[stock[dgoods::goodno]], stock[dgoods::quantity])
            << "the lots of " << stock[dgoods::goodno].toStdString() << " add up to the warehouse";
    // Each counter sale has the slip that bills it, and each slip made at a counter its sale; no line lacks its header.
    for (const Row& sale : store.fetch(from(upoi::table))) {
        const auto slip = store.first(from(outp::table).where(outp::tradeno == sale[upoi::tradeno]));
        ASSERT_TRUE(slip) << sale[upoi::upno].toStdString();
        EXPECT_EQ((*slip)[outp::upno], sale[upoi::upno]);
    }
    for (const Row& slip : store.fetch(from(outp::table).where(outp::upno != "")))
        EXPECT_TRUE(store.any(from(upoi::table).where(upoi::upno == slip[outp::upno])))
            << slip[outp::tradeno].toStdString();
    for (const Row& line : store.fetch(from(upoitem::table)))
        EXPECT_TRUE(store.any(from(upoi::table).where(upoi::upno == line[upoitem::upno])));
    for (const Row& line : store.fetch(from(cabitem::table)))
        EXPECT_TRUE(store.any(from(cabinet::table).where(cabinet::cabino == line[cabitem::cabino])));
    for (const Row& line : store.fetch(from(upitem::table)))
        EXPECT_TRUE(store.any(from(upob::table).where(upob::upno == line[upitem::upno])));
    for (const Row& line : store.fetch(from(opitem::table)))
        EXPECT_TRUE(store.any(from(outp::table).where(outp::tradeno == line[opitem::tradeno])));
    trade::RelationsModel().expectWhole(firm.session);
}

/// Records serial numbers on the slip as its 序號 button does: each unit keeps the one shown, is cleared, or takes one
/// of those that the slip may take, or where the slip receives, a new one of its own.
void recordSerials(Session& session, const trade::serials::Slip& slip, const QString& fresh, std::mt19937& dice) {
    namespace serials = trade::serials;
    WorkTable units = serials::unitsOf(session, slip);
    QStringList takeable;
    for (const Row& serial : serials::takeable(session, slip, "G2"))
        takeable << serial[pdsn::sno];
    for (int unit = 0; Row & row : units) {
        const int choice = int(dice() % 6);
        if (choice == 0)
            row.set(pdsn::sno, QString());
        else if (choice > 1 && slip.kind == serials::received)
            row.set(pdsn::sno, QString("%1-%2").arg(fresh).arg(unit++));
        else if (choice > 1 && !takeable.empty())
            row.set(pdsn::sno, takeable.takeAt(int(dice() % takeable.size())));
    }
    serials::recordSlip(session, slip, units);
}

/// Receives, sells, takes back and sends back units of G2, recording their serial numbers as the slips' 序號 button
/// does, records them again on the latest slips of anybody's, and edits and deletes those slips. A step is refused only
/// where a serial number holds the slip, where another workstation took the unit or the slip first, or where more is
/// taken back than went out. Once every clerk is through, each receives two units under numbers of its own, sells them
/// and takes one back, so that each kind of movement stands at the end whatever the dice gave before.
void recordSerialsAtRandom(int seed, int steps, const Meeting& closing, Session& session,
                           const Workstation::Tell& tell) {
    namespace serials = trade::serials;
    const Date day(2025, 3, 10);
    std::mt19937 dice(seed);
    const std::vector<std::tuple<QString, trade::DocumentKind, ColumnDef>> slips{
        {serials::received, trade::kinds::receiving(), inp::tradeno},
        {serials::sold, salesdocs::salesSlip(), outp::tradeno},
        {serials::returned, trade::kinds::salesReturn(), outback::tradeno},
        {serials::returnedToSupplier, trade::kinds::purchaseReturn(), inpback::tradeno}};
    const auto partnerOf = [](const QString& kind) {
        return kind == serials::received || kind == serials::returnedToSupplier ? "S1" : "C1";
    };
    // A slip of so many of G2; a return names the slip that it takes back from.
    const auto saveNew = [&](const trade::DocumentKind& documents, const QString& kind, int quantity,
                             const QString& returnedFrom) {
        Row header(*documents.table);
        header.setValue(documents.date.name, day);
        header.setValue(kind == serials::sold || kind == serials::returned ? "ctmno" : "supno", partnerOf(kind));
        header.setValue("stno", "A");
        header.setValue("taxmark", 1);
        if (kind == serials::returned || kind == serials::returnedToSupplier)
            header.setValue("otradeno", returnedFrom);
        Row line(*documents.lines.table);
        line.setValue("goodno", "G2");
        line.setValue("tradeqty", Decimal(quantity));
        line.setValue("saleprice", Decimal(10));
        const QString number = trade::save(session, documents, {header, {line}}).header[documents.number];
        tell("saved " + number);
        return number;
    };
    closing.join();
    // Also where a step fails, so that the others are not kept waiting.
    auto through = qScopeGuard([&] { closing.reach(); });
    for (int count = 0; count != steps; ++count) {
        const auto& [kind, documents, numbered] = slips[dice() % slips.size()];
        const int action = int(dice() % 4), quantity = 1 + int(dice() % 3);
        const QString partner = partnerOf(kind);
        try {
            if (action == 0) {
                // A return names one of the latest slips that it takes back from.
                const QString returnedFrom =
                    kind == serials::returned             ? oneOfTheLatest(session.store, outp::tradeno, dice)
                    : kind == serials::returnedToSupplier ? oneOfTheLatest(session.store, inp::tradeno, dice)
                                                          : QString();
                const QString number = saveNew(documents, kind, quantity, returnedFrom);
                recordSerials(session, {kind, number, partner, day}, QString("N%1-%2").arg(seed).arg(count), dice);
                tell("recorded " + number);
            } else if (const QString number = oneOfTheLatest(session.store, numbered, dice); number.isEmpty()) {
                continue;
            } else if (action == 1) {
                recordSerials(session, {kind, number, partner, day}, QString("N%1-%2").arg(seed).arg(count), dice);
                tell("recorded " + number);
            } else if (action == 2) {
                if (auto stored = trade::load(session.store, documents, number); stored && !stored->lines.empty()) {
                    stored->opened = std::make_shared<const trade::Document>(*stored);
                    stored->lines.front().setValue("tradeqty", Decimal(quantity - 1));
                    trade::save(session, documents, *stored);
                    tell("edited " + number);
                }
            } else {
                trade::erase(session, documents, number);
                tell("deleted " + number);
            }
        } catch (const Refusal& refusal) {
            tellRefused(tell, refusal,
                        {"序號", "無法刪除", "已被其他使用者", "本單為", "超過可退數量", "不在檔內", "不可小於"});
        }
    }
    through.dismiss();
    closing.reach();
    // Its own numbers, which nobody else takes, on slips that nobody touches after.
    const QStringList own{QString("E%1-0").arg(seed), QString("E%1-1").arg(seed)};
    const auto record = [&](const QString& kind, const QString& number, const QStringList& numbers) {
        WorkTable units = serials::unitsOf(session, {kind, number, partnerOf(kind), day});
        for (int unit = 0; unit != numbers.size(); ++unit)
            units[unit].set(pdsn::sno, numbers[unit]);
        serials::recordSlip(session, {kind, number, partnerOf(kind), day}, units);
        tell("recorded " + number);
    };
    record(serials::received, saveNew(trade::kinds::receiving(), serials::received, 2, {}), own);
    const QString sold = saveNew(salesdocs::salesSlip(), serials::sold, 2, {});
    record(serials::sold, sold, own);
    record(serials::returned, saveNew(trade::kinds::salesReturn(), serials::returned, 1, sold), {own[0]});
    tell("end");
}

TEST(Workstations, EightRecordSerialNumbersOnTheSameSlips) {
    FirmOnDisk firm;
    firm.add(sup::table, {{sup::supno, "S1"}});
    QStringList told;
    Meeting closing(8);
    ASSERT_NO_FATAL_FAILURE(hearEight(
        firm,
        [&closing](int seed, Session& session, const Workstation::Tell& tell) {
            recordSerialsAtRandom(seed, 30, closing, session, tell);
        },
        told, &closing));
    EXPECT_FALSE(told.filter(QRegularExpression("^refused .*序號")).isEmpty()) << "no serial number was raced to tell";
    for (const QString& kind : {trade::serials::sold, trade::serials::returned}) {
        EXPECT_GT(firm.store.count(from(pdsnio::table).where(pdsnio::iotype == kind)), 0) << kind.toStdString();
    }
    trade::RelationsModel().expectWhole(firm.session);
    expectWholeFile(firm.store);
}

/// Receives goods under two bills of lading, costs a shipment by a sheet brought in from what came in under it, and
/// edits and deletes the latest receiving slips and sheets of anybody's. A step is refused only where a sheet holds the
/// slip, where what the sheet brought in changed or another workstation costed or deleted it first.
void costTheShipments(int seed, int steps, Session& session, const Workstation::Tell& tell) {
    const trade::DocumentKind receiving = trade::kinds::receiving(), costing = stockdocs::landedCost();
    const Date day(2025, 3, 10);
    std::mt19937 dice(seed);
    for (int count = 0; count != steps; ++count) {
        const int action = dice() % 7, quantity = 1 + dice() % 5;
        const QString lading = QString("BL%1").arg(dice() % 2);
        try {
            if (action < 2) {
                trade::Document slip{Row(inp::table)
                                         .set(inp::tradedate, day)
                                         .set(inp::supno, "S1")
                                         .set(inp::stno, "A")
                                         .set(inp::taxmark, 1)
                                         .set(inp::sgateno, lading)};
                for (const char* code : {"G0", "G2"})
                    slip.lines.push_back(Row(ipitem::table)
                                             .set(ipitem::goodno, code)
                                             .set(ipitem::lotno, code == QString("G0") ? "L1" : "")
                                             .set(ipitem::tradeqty, quantity)
                                             .set(ipitem::saleprice, 10 * quantity));
                tell("received " + trade::save(session, receiving, slip).header[inp::tradeno]);
            } else if (const QString number = oneOfTheLatest(session.store, inp::tradeno, dice);
                       action == 2 && !number.isEmpty()) {
                if (auto stored = trade::load(session.store, receiving, number)) {
                    stored->opened = std::make_shared<const trade::Document>(*stored);
                    stored->lines.front().set(ipitem::tradeqty, quantity);
                    tell("edited " + trade::save(session, receiving, *stored).header[inp::tradeno]);
                }
            } else if (action == 3 && !number.isEmpty()) {
                trade::erase(session, receiving, number);
                tell("deleted " + number);
            } else if (action == 4 || action == 5) {
                std::optional<trade::Document> sheet = trade::load(session.store, costing, lading);
                if (sheet)
                    sheet->opened = std::make_shared<const trade::Document>(*sheet);
                else
                    sheet = trade::Document{Row(incost::table)
                                                .set(incost::sgateno, lading)
                                                .set(incost::datadate, day)
                                                .set(incost::costtype, 2)};
                sheet->header.set(incost::freight, 100 * quantity);
                sheet->lines.clear();
                for (const Row& line : stockdocs::receivedUnder(session.store, lading))
                    sheet->lines.push_back(Row(incosti::table).copyFrom(line));
                tell("costed " + trade::save(session, costing, *sheet).header[incost::sgateno]);
            } else if (action == 6 && trade::load(session.store, costing, lading)) {
                trade::erase(session, costing, lading);
                tell("uncosted " + lading);
            }
        } catch (const Refusal& refusal) {
            tellRefused(tell, refusal,
                        {"分攤成本", "已被其他使用者", "請重新代入進貨", "不在提單單號", "無進貨資料", "未輸入明細",
                         "此編號已存在檔內"});
        }
    }
    tell("end");
}

TEST(Workstations, EightReceiveAndCostTheSameShipments) {
    FirmOnDisk firm;
    QStringList told;
    ASSERT_NO_FATAL_FAILURE(hearEight(
        firm,
        [](int seed, Session& session, const Workstation::Tell& tell) { costTheShipments(seed, 30, session, tell); },
        told));
    EXPECT_FALSE(told.filter(QRegularExpression("^costed ")).isEmpty());
    EXPECT_FALSE(told.filter(QRegularExpression("^refused .*分攤成本")).isEmpty()) << "no slip was held to tell";
    trade::RelationsModel().expectWhole(firm.session);
    expectWholeFile(firm.store);
}

TEST(Workstations, SaveWhileAnotherHasALongReportInItsPreview) {
    FirmOnDisk firm;
    crtzrlog(firm.store);
    Transaction transaction(firm.store);
    for (int row = 0; row < 600; ++row)
        firm.add(syszrlog::table, {{syszrlog::datadate, Date::today()}});
    transaction.commit();
    firm.session.divertOutput = [&](Session&, std::span<const Report>, const report::Pages&, const OutputRequest&) {
        Workstation(firm, saveForEver).nextLine();
    };
    Clerk(firm, registerLogQuery).open("pstlog").keys("{Alt+V}");
    EXPECT_FALSE(slipNumbers(firm.store).empty());
}

} // namespace
} // namespace qnvex::app
