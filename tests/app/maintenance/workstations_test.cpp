// Real processes on one data folder.

#include "app/forms.h"
#include "app/maintenance/backup/backup.h"
#include "app/start/start.h"
#include "core/server/moving.h"
#include "core/server/server.h"
#include "core/session/activity_log.h"
#include "core/settings/server.h"
#include "core/settings/variables.h"
#include "firm_on_disk.h"
#include "platform/store/sqlite/upkeep.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/incost.h"
#include "schema/tables/incosti.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/outback.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/pdsnio.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/sup.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "stockdocs/landed_costs/landed_costs.h"
#include "support/clerk.h"
#include "support/meeting.h"
#include "support/relations_model.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "trade/invoices/allowance.h"
#include "trade/invoices/invoices.h"
#include "trade/kinds/kinds.h"
#include "trade/recheck/recheck.h"
#include "trade/serials/serials.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/write_off.h"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qnvex::app {
namespace {

/// Gives every box the same answer, and keeps what they said.
struct Agreeing : ScriptedPrompter {
    explicit Agreeing(Answer answer = Answer::yes) : answer(answer) {}
    Answer show(const Box& box) override {
        boxes.push_back(box);
        return answer;
    }
    Answer answer;
};

/// Another program at work in the firm's folder. It tells what it has done, line by line.
class Workstation {
public:
    using Tell = std::function<void(const QString&)>;
    using Work = std::function<void(Session&, const Tell&)>;

    Workstation(const FirmOnDisk& firm, const Work& work, Answer answers = Answer::yes) {
        int ends[2];
        if (pipe(ends) != 0 || (id_ = fork()) < 0)
            throw std::runtime_error("no process");
        if (id_ == 0)
            _exit(run(firm.session.folder, work, answers, ends[1]));
        close(ends[1]);
        lines_ = fdopen(ends[0], "r");
    }
    Workstation(const Workstation&) = delete;
    ~Workstation() {
        if (id_ > 0)
            kill();
        fclose(lines_);
    }

    /// Waits for it. Empty once the program has ended.
    QString nextLine() {
        char line[1024];
        return fgets(line, sizeof line, lines_) ? QString::fromUtf8(line).trimmed() : QString();
    }
    /// Waits for the end, and gives the lines that were not read yet, and how it ended where a signal ended it.
    QStringList rest() {
        QStringList lines;
        for (QString line; !(line = nextLine()).isEmpty();)
            lines << line;
        int status = 0;
        waitpid(std::exchange(id_, 0), &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
            lines << QString("ended by signal %1").arg(WTERMSIG(status));
        return lines;
    }
    QStringList kill() {
        ::kill(id_, SIGKILL);
        return rest();
    }

private:
    static int run(const QDir& folder, const Work& work, Answer answers, int output) {
        alarm(300); // whoever waits for ever ends without having told of the rest of the work
        const Tell tell = [output](const QString& line) { dprintf(output, "%s\n", qUtf8Printable(line)); };
        try {
            Agreeing prompter(answers);
            Environment environment(folder, prompter);
            work(environment.session(), tell);
        } catch (const std::exception& failure) {
            tell(QString("failed: ") + failure.what());
        }
        return 0;
    }

    pid_t id_ = 0;
    FILE* lines_ = nullptr;
};

void saveForEver(Session& session, const Workstation::Tell& tell) {
    for (int quantity = 1;; quantity = quantity % 9 + 1)
        tell(saveSlip(session, slipOf(quantity)));
}

QStringList slipNumbers(Store& store) {
    return linesOf(store, from(outp::table).select({outp::tradeno}));
}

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

/// One of the last three numbers of the column, at random; none where there is none.
QString oneOfTheLatest(Store& store, const ColumnDef& number, std::mt19937& dice) {
    const QStringList numbers = linesOf(store, from(tableOf(number)).select({number}).orderBy({number}));
    return numbers.empty() ? QString() : numbers[numbers.size() - 1 - dice() % std::min<qsizetype>(numbers.size(), 3)];
}

/// Tells of the refusal: as expected where its message has one of the texts, or else as a failure.
void tellRefused(const Workstation::Tell& tell, const Refusal& refusal, const QStringList& expected) {
    const QString message = refusal.message();
    const bool foreseen = std::ranges::any_of(expected, [&](const QString& text) { return message.contains(text); });
    tell((foreseen ? "refused " : "failed: ") + message);
}

/// Sells, and writes off, deletes, invoices or allows the latest slips of anybody's, edits and deletes write-offs and
/// deletes allowances: each save adds its own lines to what the slips show, whoever else is settling
/// them, and whatever holds a slip keeps it. The clerks also take advances, spend them in write-offs as the balance
/// shows when the customer is brought in, delete them, ship orders that others delete or give to another customer or
/// other goods, pay by cheques and cash them; each cashing is told as its cheque stands. Each first sells a slip of the
/// first day and has it invoiced, and goes on once every clerk has: eight draws from the book meet as the workstations
/// start, and each must give its number, since no slip is dated before the first day. Once every clerk is through the
/// random steps, each sells a last slip on an order, has it invoiced, pays some of it from an advance, takes one back
/// from it and allows both the return and the invoice, so that each of these stands at the end whatever the dice gave
/// before.
void settleAtRandom(int seed, int steps, const Meeting& opening, const Meeting& closing, Session& session,
                    const Workstation::Tell& tell) {
    const trade::DocumentKind kind = trade::writeOffKind(trade::receivables());
    const trade::DocumentKind advances = trade::advanceKind(trade::receivables());
    const trade::DocumentKind orders = trade::kinds::customerOrder();
    std::mt19937 dice(seed);
    const auto latestOf = [&](const QStringList& numbers) {
        return numbers[numbers.size() - 1 - dice() % std::min<qsizetype>(numbers.size(), 3)];
    };
    const auto invoice = [&](const QString& slip) {
        trade::invoices::issue(session, {.book = "B1", .slip = slip});
        if (const auto row = session.store.first(from(outp::table).where(outp::tradeno == slip)))
            if (!(*row)[outp::recpno].isEmpty())
                tell("invoiced\t" + (*row)[outp::recpno] + "\t" + trade::RelationsModel::issuedFor(*row));
    };
    // One of G2 back from the slip.
    const auto takeBackOne = [&](const QString& slip, const Date& day) {
        const QString customer = session.store.value(outp::ctmno, from(outp::table).where(outp::tradeno == slip));
        return trade::save(
                   session, trade::kinds::salesReturn(),
                   {Row(outback::table)
                        .set(outback::ctmno, customer)
                        .set(outback::otradeno, slip)
                        .set(outback::tradedate, day)
                        .set(outback::stno, "A"),
                    {Row(obitem::table).set(obitem::goodno, "G2").set(obitem::tradeqty, 1).set(obitem::saleprice, 10)}})
            .header[outback::tradeno];
    };
    // The allowance of the return, as 代入銷退 fills it.
    const auto allowReturn = [&](const QString& returned, const Date& day) {
        const auto taken = trade::invoices::returnForAllowance(session.store, returned);
        trade::Document allowance{Row(obrecp::table).set(obrecp::ctmno, taken.customer).set(obrecp::datadate, day)};
        allowance.lines = {taken.lines.begin(), taken.lines.end()};
        trade::save(session, trade::invoices::allowanceKind(), allowance);
    };
    // An allowance typed against the invoice of the slip as it stood when it was brought in; none while it has none.
    const auto allowInvoice = [&](const QString& number, int amount) {
        const Row slip = session.store.firstOrBlank(from(outp::table).where(outp::tradeno == number));
        if (!slip[outp::recpno].isEmpty())
            trade::save(
                session, trade::invoices::allowanceKind(),
                {Row(obrecp::table).set(obrecp::datadate, Date(2025, 6, 30)).set(obrecp::ctmno, slip[outp::ctmno]),
                 {Row(obritem::table).set(obritem::recpno, slip[outp::recpno]).set(obritem::amount, amount)}});
    };
    opening.join();
    closing.join();
    // Also where a step fails, so that the others are not kept waiting.
    auto through = qScopeGuard([&] { closing.reach(); });
    {
        // Also where the first slip fails, so that the others are not kept waiting.
        const auto met = qScopeGuard([&] { opening.reach(); });
        trade::Document first = slipOf(3);
        first.header.set(outp::tradedate, Date(2025, 3, 1));
        const QString number = saveSlip(session, first);
        invoice(number);
        if (session.store.value(outp::recpno, from(outp::table).where(outp::tradeno == number)).isEmpty())
            tell("failed: the first slip took no invoice number");
    }
    for (int count = 0; count != steps; ++count) {
        const int action = dice() % 20;
        const QStringList slips = slipNumbers(session.store);
        const QStringList writeOffs = linesOf(session.store, from(cashin::table).select({cashin::cashino}));
        const QStringList taken = linesOf(session.store, from(preout::table).select({preout::cashino}));
        const QStringList ordered = linesOf(session.store, from(salc::table).select({salc::salcno}));
        const auto latestSlip = [&] { return latestOf(slips); };
        try {
            if (action == 0 || slips.empty()) {
                trade::Document slip = slipOf(2 * (1 + dice() % 4) + 1);
                // Dated more or less as the firm's slips come, so that the workstations draw invoice numbers in and
                // out of date order.
                slip.header.set(outp::tradedate, Date(2025, 3, 1).addDays(int(slips.size() / 4 + dice() % 3)));
                if (!ordered.empty() && dice() % 2)
                    slip.lines[0].set(opitem::salcno, latestOf(ordered));
                const QString number = saveSlip(session, slip);
                if (dice() % 2 == 0)
                    invoice(number);
            } else if (action == 1 && !writeOffs.empty()) {
                trade::erase(session, kind, writeOffs[dice() % writeOffs.size()]);
            } else if (action == 5) {
                trade::erase(session, salesdocs::salesSlip(), latestSlip());
            } else if (action == 6) {
                invoice(latestSlip());
            } else if (action == 12) {
                // Another clerk's slip edited whole: its customer and lines as typed anew, held or not.
                const QString number = latestSlip();
                if (const auto stored = trade::load(session.store, salesdocs::salesSlip(), number)) {
                    trade::Document slip = slipOf(2 * (1 + dice() % 4) + int(dice() % 2), *stored);
                    if (!ordered.empty() && dice() % 2)
                        slip.lines[0].set(opitem::salcno, latestOf(ordered));
                    saveSlip(session, slip);
                }
            } else if (action == 13 && !ordered.empty()) {
                // An order cut below what was shipped of it, or emptied of its lines.
                if (auto order = trade::load(session.store, orders, latestOf(ordered))) {
                    if (dice() % 2 || order->lines.empty())
                        order->lines.clear();
                    else
                        order->lines[0].set(sitem::tradeqty, 1);
                    trade::save(session, orders, *order);
                }
            } else if (action == 14 && !ordered.empty()) {
                // An order given to the other customer, or its line to other goods: what still ships on it as it
                // was brought in is refused, and what shipped of it holds it.
                if (auto order = trade::load(session.store, orders, latestOf(ordered));
                    order && !order->lines.empty()) {
                    if (dice() % 2)
                        order->header.set(salc::ctmno, order->header[salc::ctmno] == "C1" ? "C0" : "C1");
                    else
                        order->lines[0].set(sitem::goodno, order->lines[0][sitem::goodno] == "G0" ? "G1" : "G0");
                    trade::save(session, orders, *order);
                }
            } else if (action == 15) {
                // From anybody's latest slip, which another clerk may be deleting.
                takeBackOne(latestSlip(), Date(2025, 3, 12));
            } else if (action == 16) {
                // Of one of the latest returns, which another clerk may be allowing too.
                const QStringList returns = linesOf(session.store, from(outback::table).select({outback::tradeno}));
                if (!returns.empty())
                    allowReturn(latestOf(returns), Date(2025, 3, 20));
            } else if (action == 17 || action == 18) {
                // Of one of the latest slips: another workstation may be deleting the slip or allowing the same
                // invoice.
                const QString slip = latestSlip();
                allowInvoice(slip, int(1 + dice() % 60));
            } else if (action == 19 && dice() % 4 == 0) {
                if (const QString allowance = oneOfTheLatest(session.store, obrecp::billno, dice); !allowance.isEmpty())
                    trade::erase(session, trade::invoices::allowanceKind(), allowance);
            } else if (action == 7) {
                Row advance = Row(preout::table)
                                  .set(preout::ctmno, "C1")
                                  .set(preout::datadate, Date(2025, 3, 12))
                                  .set(preout::cashpay, int(1 + dice() % 30));
                if (dice() % 2) {
                    const int cheque = int(1 + dice() % 30);
                    advance.set(preout::chkpay, cheque).set(preout::amount, cheque);
                    advance.set(preout::checkno, QString("A%1-%2").arg(seed).arg(count));
                }
                trade::save(session, advances, {advance});
            } else if (action == 8 && !taken.empty()) {
                trade::erase(session, advances, latestOf(taken));
            } else if (action == 9) {
                trade::save(session, orders,
                            {Row(salc::table).set(salc::ctmno, "C1").set(salc::datadate, Date(2025, 3, 1)),
                             {Row(sitem::table).set(sitem::goodno, "G0").set(sitem::tradeqty, 20)}});
            } else if (action == 10 && !ordered.empty()) {
                trade::erase(session, orders, latestOf(ordered));
            } else if (action == 11) {
                const WorkTable outstanding = session.store.fetch(from(checkin::table).where(checkin::outchk != 2));
                if (!outstanding.empty()) {
                    const Row& cheque = outstanding[dice() % outstanding.size()];
                    if (trade::RelationsModel::cash(session.store, checkin::table, cheque))
                        tell("cashed\t" + trade::RelationsModel::chequeAsPaid(cheque));
                }
            } else {
                const bool edits = action == 2 && !writeOffs.empty();
                std::optional<trade::Document> writeOff =
                    edits ? trade::load(session.store, kind, writeOffs[dice() % writeOffs.size()])
                          : trade::Document{
                                Row(cashin::table).set(cashin::ctmno, "C1").set(cashin::datadate, Date(2025, 3, 12))};
                if (!writeOff)
                    continue; // deleted meanwhile
                const Decimal paid(int(1 + dice() % 40));
                writeOff->lines = {Row(cashtra::table).set(cashtra::tradeno, latestSlip()).set(cashtra::tpay, paid)};
                // The advance as the balance showed it when the customer was brought in, or as a clerk typed it.
                const Decimal left =
                    edits ? Decimal() : trade::advanceLeft(session, trade::receivables(), "C1", "NTD").value_or(0);
                const Decimal advance = action != 3 ? Decimal() : dice() % 4 ? std::clamp(left, Decimal(), paid) : paid;
                writeOff->header.set(cashin::cashpay, paid - advance).set(cashin::totpay, paid);
                if (!edits)
                    writeOff->header.set(cashin::prepay, advance);
                if (action == 4 && !edits) {
                    writeOff->header.set(cashin::cashpay, 0).set(cashin::checkpay, paid);
                    writeOff->cheques = {Row(checkin::table)
                                             .set(checkin::checkno, QString("K%1-%2").arg(seed).arg(count))
                                             .set(checkin::amount, paid)};
                }
                trade::save(session, kind, *writeOff);
            }
        } catch (const Refusal& refusal) {
            // Deleted or changed meanwhile, no longer fitting an order changed since it was brought in, an advance
            // spent since it was brought in, held by a write-off, an invoice, an allowance, a slip or a cashed cheque,
            // or more allowed than the invoice has left.
            const QString message = refusal.message();
            // A return of more than is still out, and an allowance of a return whose slip has no invoice standing
            // or that another allowance certifies, or of more than its invoice or its return has left: another
            // workstation may allow the same return between its bringing-in and the save.
            if (!message.contains("已被其他使用者") && !message.contains("本單為") && !message.endsWith("的明細") &&
                !message.startsWith("預收款餘額為") && !message.endsWith("無法刪除") &&
                !message.contains("不在檔內,無法") && !message.contains("不可") &&
                !message.startsWith("客戶代號與明細銷貨資料不合") && !message.contains("超過可退數量") &&
                !message.contains("無須折讓") && !message.contains("無法折讓") && !message.contains("超過可折讓金額") &&
                !message.contains("超過可折讓數量"))
                throw;
        }
    }
    through.dismiss();
    closing.reach();
    // Dated after every slip before, so that its invoice is drawn in date order, and nobody touches it after.
    const Date last(2025, 3, 31);
    trade::Document slip = slipOf(3);
    slip.header.set(outp::tradedate, last);
    slip.lines[0].set(opitem::salcno,
                      trade::save(session, orders,
                                  {Row(salc::table).set(salc::ctmno, "C1").set(salc::datadate, last),
                                   {Row(sitem::table).set(sitem::goodno, "G0").set(sitem::tradeqty, 20)}})
                          .header[salc::salcno]);
    const QString number = saveSlip(session, slip);
    invoice(number);
    // Each clerk spends what it took, so that the others' spending leaves it enough.
    trade::save(session, advances,
                {Row(preout::table).set(preout::ctmno, "C1").set(preout::datadate, last).set(preout::cashpay, 5)});
    trade::save(session, kind,
                {Row(cashin::table)
                     .set(cashin::ctmno, "C1")
                     .set(cashin::datadate, last)
                     .set(cashin::prepay, 5)
                     .set(cashin::totpay, 5),
                 {Row(cashtra::table).set(cashtra::tradeno, number).set(cashtra::tpay, 5)}});
    allowReturn(takeBackOne(number, last), last);
    allowInvoice(number, 5);
    tell("end");
}

/// What the write-offs paid of each slip is what it shows paid, and no line names a slip that is gone.
void expectSlipsPaidAsWrittenOff(Store& store) {
    std::map<QString, Decimal> paid;
    for (const Row& line : store.fetch(from(cashtra::table)))
        paid[line[cashtra::tradeno]] += line[cashtra::tpay];
    for (const Row& slip : store.fetch(from(outp::table))) {
        EXPECT_EQ(slip[outp::moneypay] + slip[outp::discount], paid[slip[outp::tradeno]])
            << slip[outp::tradeno].toStdString();
        paid.erase(slip[outp::tradeno]);
    }
    for (const auto& [slip, amount] : paid)
        ADD_FAILURE() << "a write-off pays " << amount.toString().toStdString() << " of " << slip.toStdString()
                      << ", which is gone";
}

/// Each number drawn stays on its slip, and in number order the slips are in date order.
void expectInvoicesOnTheirSlipsInDateOrder(Store& store) {
    std::map<QString, std::pair<QString, Date>> numbered;
    for (const Row& slip : store.fetch(from(outp::table).where(outp::recpno != QString())))
        numbered[slip[outp::recpno]] = {slip[outp::tradeno], slip[outp::tradedate]};
    EXPECT_GT(numbered.size(), 8u);
    Date last;
    for (const auto& [number, slip] : numbered) {
        EXPECT_LE(last, slip.second) << number.toStdString() << " on " << slip.first.toStdString();
        last = std::max(last, slip.second);
    }
    for (const Row& drawn : store.fetch(from(id_recp::table))) {
        const auto on = numbered.find(drawn[id_recp::recpno]);
        EXPECT_TRUE(on != numbered.end() && on->second.first == drawn[id_recp::tradeno])
            << drawn[id_recp::recpno].toStdString() << " has left the slips";
    }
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

/// Eight workstations at once, each at `work` with its own seed, which all come to their end without a failure: what
/// they told, in `told`. Where they meet once through their random steps, `closing` is where.
void hearEight(const FirmOnDisk& firm, const std::function<void(int, Session&, const Workstation::Tell&)>& work,
               QStringList& told, Meeting* closing = nullptr) {
    std::list<Workstation> clerks;
    for (int seed = 0; seed < 8; ++seed)
        clerks.emplace_back(firm, std::bind_front(work, seed));
    if (closing) {
        EXPECT_EQ(closing->gather(), 8) << "not every clerk came through the random steps";
    }
    for (Workstation& clerk : clerks) {
        const QStringList lines = clerk.rest();
        ASSERT_TRUE(lines.endsWith("end")) << lines.join(u'\n').toStdString();
        ASSERT_EQ(lines.filter("failed"), QStringList());
        told << lines;
    }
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

TEST(Workstations, EightSettleDeleteAndInvoiceTheSameSlips) {
    FirmOnDisk firm;
    firm.add(recpseq::table, {{recpseq::tradeno, "B1"},
                              {recpseq::rphead3, "KT"},
                              {recpseq::init3, "00000001"},
                              {recpseq::final3, "99999999"}});
    Meeting opening(8), closing(8);
    std::list<Workstation> clerks;
    for (int seed = 0; seed < 8; ++seed)
        clerks.emplace_back(firm, std::bind_front(settleAtRandom, seed, 80, std::cref(opening), std::cref(closing)));
    EXPECT_EQ(opening.gather(), 8) << "not every clerk invoiced a first slip";
    EXPECT_EQ(closing.gather(), 8) << "not every clerk came through the random steps";
    trade::RelationsModel relations;
    for (Workstation& clerk : clerks) {
        QStringList lines = clerk.rest();
        for (const QString& line : lines.filter("cashed\t"))
            relations.cashedElsewhere(checkin::table, line.section(u'\t', 1));
        for (const QString& line : lines.filter("invoiced\t"))
            relations.invoicedElsewhere(line.section(u'\t', 1, 1), line.section(u'\t', 2));
        lines.removeIf(
            [](const QString& line) { return line.startsWith("cashed\t") || line.startsWith("invoiced\t"); });
        ASSERT_EQ(lines, QStringList{"end"}) << lines.join(u'\n').toStdString();
    }
    EXPECT_GT(firm.store.count(from(cashtra::table)), 20);
    EXPECT_GT(firm.store.count(from(cashin::table).where(cashin::prepay > 0)), 0);
    EXPECT_GT(firm.store.count(from(opitem::table).where(opitem::salcno != QString())), 0);
    EXPECT_GT(relations.invoiceCount(), 8u);
    EXPECT_GT(firm.store.count(from(obritem::table).where(obritem::otradeno != QString())), 0);
    EXPECT_GT(firm.store.count(from(obritem::table)), 5);
    relations.expectWhole(firm.session);
    expectSlipsPaidAsWrittenOff(firm.store);
    expectInvoicesOnTheirSlipsInDateOrder(firm.store);
    const QStringList slips = linesOf(firm.store, from(outp::table));
    trade::recheckReceipts(firm.session, {}, {});
    EXPECT_EQ(linesOf(firm.store, from(outp::table)), slips);
    expectWholeFile(firm.store);
    expectSoundBooks(firm.session);
}

/// Two workstations on one file each pay 63 of a slip of 105: the second, whose question found 105 owed, is measured
/// inside its transaction against the 42 that the first left, and refused; saved again, its clerk is told of the 42.
TEST(Workstations, TwoPayingOneSlipMeasureTheSecondAgainstWhatTheFirstLeft) {
    FirmOnDisk firm;
    trade::Document sold = slipOf(1);
    sold.header.set(outp::ctmno, "C1");
    sold.lines.resize(1);
    sold.lines[0].set(opitem::tradeqty, 1).set(opitem::saleprice, 105);
    const QString slip = trade::save(firm.session, trade::kinds::salesSlip(), sold).header[outp::tradeno];
    ASSERT_EQ(firm.store.value(outp::tamount, from(outp::table).where(outp::tradeno == slip)), 105);
    const auto paying = [&] {
        trade::Document receipt{Row(cashin::table)
                                    .set(cashin::ctmno, "C1")
                                    .set(cashin::datadate, Date(2025, 3, 11))
                                    .set(cashin::cashpay, 63)
                                    .set(cashin::totpay, 63)};
        receipt.lines = {Row(cashtra::table).set(cashtra::tradeno, slip).set(cashtra::tpay, 63)};
        return receipt;
    };
    const trade::DocumentKind receipts = trade::writeOffKind(trade::receivables());
    Agreeing otherClerk;
    Environment other(firm.session.folder, otherClerk);
    trade::DocumentKind racing = receipts;
    racing.checks = [&, checks = receipts.checks](Session& own, const trade::Document& draft,
                                                  const trade::Document* stored) {
        checks(own, draft, stored);
        trade::save(other.session(), receipts, paying());
    };
    const auto paid = [&] { return firm.store.value(outp::moneypay, from(outp::table).where(outp::tradeno == slip)); };
    try {
        trade::save(firm.session, racing, paying());
        ADD_FAILURE() << "saved";
    } catch (const Refusal& refusal) {
        EXPECT_EQ(refusal.message(), "銷貨單 " + slip + " 已被其他使用者沖帳,未沖金額為42,本單沖帳63,請重新代入");
    }
    EXPECT_EQ(paid(), 63);
    EXPECT_EQ(firm.store.count(from(cashin::table)), 1);

    firm.prompter.expect("銷貨單 " + slip + " 未沖金額為42,本單沖帳63,超過未沖金額21,是否存檔", Answer::yes);
    trade::save(firm.session, receipts, paying());
    EXPECT_EQ(paid(), 126);
    EXPECT_EQ(firm.store.value(outp::unpay, from(outp::table).where(outp::tradeno == slip)), -21);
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

TEST(Workstations, RestoreABackupThatWasMadeWhileOthersSaved) {
    FirmOnDisk firm;
    firm.settings.set(setting::backupDrive, firm.folder.path());
    QStringList savedBefore;
    {
        Workstation first(firm, saveForEver), second(firm, saveForEver);
        savedBefore = {first.nextLine(), second.nextLine()};
        firm.prompter.expect("產生備份目錄", Answer::yes);
        firm.prompter.expect("備份完成");
        backUpWeekday(firm.session, 3);
        EXPECT_THROW(restore(firm.session, firm.folder.filePath("ZR_BACK/3")), Refusal);
        EXPECT_EQ((first.kill() + second.kill()).filter("failed"), QStringList());
    }
    Store backup = Store::open(firm.folder.filePath("ZR_BACK/3/data/qnvex.sqlite"));
    saveSlip(firm.session, slipOf(5));
    const QStringList replaced = booksOf(firm.store);

    Store kept = Store::open(storePath(restore(firm.session, firm.folder.filePath("ZR_BACK/3"))));
    EXPECT_EQ(booksOf(kept), replaced);
    EXPECT_EQ(booksOf(firm.store), booksOf(backup));
    EXPECT_THAT(slipNumbers(firm.store), testing::IsSupersetOf(savedBefore));
    expectSoundBooks(firm.session);
}

TEST(Workstations, KeepTheReindexOutUntilTheyAreGone) {
    FirmOnDisk firm;
    Workstation other(firm, [](Session&, const Workstation::Tell& tell) { tell("in"), pause(); });
    ASSERT_EQ(other.nextLine(), "in");
    Clerk clerk(firm, registerReindexForm);
    for (const char* action : {"執行維護", "結構更新"}) {
        clerk.ask("autondx").expect("資料庫:qn使用中,請離線後,確認無使用者正在使用").click(action);
        EXPECT_EQ(clerk.formName(), "");
        EXPECT_FALSE(clerk.answer());
    }
    other.kill();
    clerk.ask("autondx").expect("資料索引完成").click("執行維護");
    EXPECT_TRUE(clerk.answer());
}

/// The server lets go of what a killed workstation held once its end of the connection has seen it drop, which on a
/// busy machine comes a moment after the process is gone.
void untilTheServerLetsGoOfTheKilled(Session& session) {
    for (int tries = 0; tries != 100; ++tries) {
        try {
            AloneOnServer alone(session);
            return;
        } catch (const StoreError&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

/// Logged in on the server as the database's user, as the login would leave it.
void loggedIn(Session& session, const ServerLogin& login) {
    pointAt(session, login);
    session.awaitsLogin = false;
}

TEST(Workstations, OnTheServerRouteKeepMaintenanceOutWhileAWorkstationOfAnotherFolderIsIn) {
    NEEDS_TEST_SERVER();
    FirmOnDisk firm, elsewhere;
    const ServerLogin login = keepBooksOnServer(firm);
    pointAt(elsewhere.session, login);
    elsewhere.settings.set(setting::dataRoute, "SQL");
    elsewhere.settings.save();
    firm.prompter.expect("產生備份目錄", Answer::yes);
    firm.prompter.expect("備份完成");
    backUpWeekday(firm.session, 3);
    const QDir backup = firm.folder.filePath("ZR_BACK/3");
    saveSlip(firm.session.onServer(), slipOf(2));
    const QStringList saved = booksOf(firm.session.onServer().store);

    // Logged in at a workstation of another folder, which no folder lock of this one sees.
    Workstation other(elsewhere, [login](Session& session, const Workstation::Tell& tell) {
        loggedIn(session, login);
        stayInTheBooks(session);
        tell("in"), pause();
    });
    ASSERT_EQ(other.nextLine(), "in");
    EXPECT_THAT([&] { restore(firm.session, backup); },
                testing::ThrowsMessage<Refusal>(testing::HasSubstr("使用中,請離線後,確認無使用者正在使用")));
    Clerk clerk(firm, registerReindexForm);
    clerk.ask("autondx").expect("資料庫:qn使用中,請離線後,確認無使用者正在使用").click("執行維護");
    EXPECT_EQ(clerk.formName(), "");
    EXPECT_EQ(booksOf(firm.session.onServer().store), saved);

    // A workstation killed is gone once it has been silent for as long as one counts as present: here a second.
    other.kill();
    dynamic_cast<OdbcConnection&>(firm.session.onServer().store.connection()).presenceLasts = std::chrono::seconds(1);
    untilTheServerLetsGoOfTheKilled(firm.session);
    EXPECT_NO_THROW(restore(firm.session, backup));
    EXPECT_NE(booksOf(firm.session.onServer().store), saved);
}

// A restore on the server route killed at several points: the next start logs in first, since the server's books are
// reached as the user, then finishes the restore or goes back, as the clerk answers, and the books are whole either
// way.
TEST(Workstations, OnTheServerRouteFinishOrUndoARestoreCutShortOnceLoggedIn) {
    NEEDS_TEST_SERVER();
    FirmOnDisk firm;
    const ServerLogin login = keepBooksOnServer(firm);
    storeDataVersion(firm.settings);
    Store& server = firm.session.onServer().store;
    saveSlip(firm.session.onServer(), slipOf(1));
    firm.prompter.expect("產生備份目錄", Answer::yes);
    firm.prompter.expect("備份完成");
    backUpWeekday(firm.session, 3);
    const QString backup = firm.folder.filePath("ZR_BACK/3");
    const QStringList backedUp = booksOf(server);
    saveSlip(firm.session.onServer(), slipOf(2));

    // Killed once it has kept the present data and noted that it is putting the backup in place, after each wait
    // twice as long as the one before, until a restore comes through whole.
    int cut = 0;
    for (int wait = 0;; wait = wait * 2 + 1) {
        const QStringList present = booksOf(server);
        Workstation restoring(firm, [login, backup](Session& session, const Workstation::Tell& tell) {
            loggedIn(session, login);
            // The folder is this test's too; only the restore's own steps are cut here.
            session.folderLock = nullptr;
            // An empty line would end what the test reads.
            dynamic_cast<ScriptedPrompter&>(session.prompter).whenProgress = [tell](const QString& step) {
                if (!step.isEmpty())
                    tell(step);
            };
            restore(session, QDir(backup));
            tell("restored");
        });
        for (QString line; (line = restoring.nextLine()) != "資料還原中......,請稍後!";)
            ASSERT_FALSE(line.isEmpty() || line.startsWith("failed")) << line.toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        const bool restored = restoring.kill().contains("restored");
        if (unfinishedRestore(firm.session.folder)) {
            ++cut;
            const bool finishing = cut % 2 == 0;
            // The next start, at which the question comes only once the login has reached the server.
            Workstation starting(
                firm,
                [login](Session& session, const Workstation::Tell& tell) {
                    loggedIn(session, login);
                    session.onServer();
                    session.awaitsLogin = true;
                    session.folderLock = nullptr;
                    FormHost host;
                    FormRegistry forms(session, host);
                    const bool admitted = admit(session, forms);
                    for (const Box& box : dynamic_cast<ScriptedPrompter&>(session.prompter).boxes)
                        tell(box.text.section(u'\n', 0, 0));
                    tell(admitted ? "admitted" : "refused");
                },
                finishing ? Answer::yes : Answer::no);
            EXPECT_EQ(starting.rest(),
                      (QStringList{"上次的資料還原處理沒有完成,目前的資料可能一部分是備份的,一部分是還原前的.",
                                   finishing ? "還原完成" : "已回到還原前的資料", "admitted"}))
                << wait;
            EXPECT_EQ(booksOf(server), finishing ? backedUp : present) << wait;
            EXPECT_FALSE(unfinishedRestore(firm.session.folder)) << wait;
        } else {
            EXPECT_TRUE(restored) << wait;
        }
        expectSoundBooks(firm.session);
        if (restored) {
            EXPECT_EQ(booksOf(server), backedUp);
            break;
        }
        if (booksOf(server) == backedUp)
            saveSlip(firm.session.onServer(), slipOf(2));
    }
    EXPECT_GE(cut, 2) << "killed at several points";
}

} // namespace
} // namespace qnvex::app
