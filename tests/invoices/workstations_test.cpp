// Workstations that issue invoices from one book at the same time, as real processes on one data folder.

#include "core/session/environment.h"
#include "invoices/issue/run.h"
#include "schema/tables/company.h"
#include "schema/tables/goods.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/stock.h"
#include "support/meeting.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace qnvex::invoices {
namespace {

/// Says yes to whatever is asked, where nobody sits, and tells of it where it is given somewhere to write.
struct Unattended : Prompter {
    explicit Unattended(int output = -1) : output(output) {}
    Answer show(const Box& box) override {
        if (output >= 0)
            dprintf(output, "asked: %s\n", qUtf8Printable(box.text));
        return Answer::yes;
    }
    void progress(const QString&, int, int) override {}
    std::optional<QString> chooseFile(const FileRequest&) override { return std::nullopt; }
    void openInDesktop(const QString&) override {}
    void beep() override {}

    int output;
};

constexpr int workstations = 8;
// Each starts a batch further on than the run commits at once, so that their batches meet.
constexpr int slipCount = workstations * 64;
static_assert(slipCount / workstations > slipsPerCommit);

void fillFirm(const QDir& folder) {
    Unattended prompter;
    Environment environment(folder, prompter);
    Session& session = environment.session();
    Store& store = session.store;
    transacted(store, [&] {
        store.insert(
            company::table,
            Row(company::table).set(company::titleno, "C1").set(company::chkrpno, 1).set(company::recpform, 1));
        store.insert(recpseq::table, Row(recpseq::table)
                                         .set(recpseq::tradeno, "B1")
                                         .set(recpseq::titleno, "C1")
                                         .set(recpseq::brecpmoth, "11403")
                                         .set(recpseq::erecpmoth, "11403")
                                         .set(recpseq::rphead3, "KT")
                                         .set(recpseq::init3, "00000100")
                                         .set(recpseq::final3, "00009999")
                                         .set(recpseq::rphead2, "KD")
                                         .set(recpseq::init2, "00000100")
                                         .set(recpseq::final2, "00009999"));
        store.insert(goods::table, Row(goods::table).set(goods::goodno, "G"));
        store.insert(stock::table, Row(stock::table).set(stock::stno, "A"));
    });
    const trade::DocumentKind sale = trade::kinds::salesSlip();
    for (int count = 0; count < slipCount; ++count) {
        trade::Document slip{
            Row(outp::table)
                .set(outp::tradedate, Date(2025, 3, 10))
                .set(outp::stno, "A")
                .set(outp::taxmark, 1 + count % 2),
            {Row(opitem::table).set(opitem::goodno, "G").set(opitem::tradeqty, 1).set(opitem::saleprice, 10)}};
        trade::save(session, sale, slip);
    }
}

/// Issues over the slips from `first` on once every workstation has opened the folder, and writes each number that it
/// gave, one a line, and whatever it would have asked or told a clerk. Once its first batch is committed it waits until
/// every workstation has committed one, so that each has numbered slips of its own before any of them goes on into the
/// slips of another.
int issueFrom(const QString& first, const QDir& folder, const Meeting& opened, const Meeting& firstBatch, int output) {
    alarm(120); // a process that waits for ever ends, and the test sees that it told nothing
    // One that fails or ends early still comes to each meeting, so that it keeps nobody waiting.
    bool hasOpened = false, hasMet = false;
    try {
        Unattended prompter(output);
        Environment environment(folder, prompter);
        hasOpened = true;
        opened.reach();
        IssueHooks hooks;
        // The first invoice comes out once its batch is committed, and outside any transaction.
        hooks.output = [&](const Report&) {
            if (!std::exchange(hasMet, true))
                firstBatch.reach();
        };
        const IssueOutcome outcome = issueInvoices(
            environment.session(), {.book = "B1", .firstSlip = first, .lastSlip = "~", .runId = "W"}, hooks);
        if (outcome.end != IssueOutcome::End::done)
            dprintf(output, "ended: %d\n", int(outcome.end));
        for (const auto& [slip, numbers] : outcome.issued)
            for (const QString& number : numbers)
                dprintf(output, "%s %s\n", qUtf8Printable(slip), qUtf8Printable(number));
    } catch (const std::exception& failure) {
        dprintf(output, "failed: %s\n", failure.what());
    }
    if (!hasOpened)
        opened.reach();
    if (!hasMet)
        firstBatch.reach();
    return 0;
}

TEST(IssueAtWorkstations, EightProcessesOverOneBookNeverGiveOneNumberTwice) {
    QTemporaryDir folder;
    fillFirm(QDir(folder.path()));

    std::vector<std::pair<pid_t, FILE*>> processes;
    Meeting opened(workstations), firstBatch(workstations);
    for (int count = 0; count < workstations; ++count) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t id = fork();
        ASSERT_GE(id, 0);
        if (id == 0) {
            opened.join();
            firstBatch.join();
            // Each starts further on, so that they meet.
            const QString first = QString("S%1").arg(1 + count * slipCount / workstations, 5, 10, QChar('0'));
            _exit(issueFrom(first, QDir(folder.path()), opened, firstBatch, ends[1]));
        }
        close(ends[1]);
        processes.emplace_back(id, fdopen(ends[0], "r"));
    }
    // They start together, however long each took to open the folder, and meet again after their first batches.
    EXPECT_EQ(opened.gather(), workstations) << "not every workstation opened the folder";
    EXPECT_EQ(firstBatch.gather(), workstations) << "not every workstation numbered a batch";
    const QRegularExpression numberGiven("^S\\d{5} K[TD]\\d{8}$");
    std::map<QString, QString> given; // number → slip
    for (auto& [id, lines] : processes) {
        char line[256];
        int issued = 0;
        while (fgets(line, sizeof line, lines)) {
            // A slip and its number, and nothing asked, told or failed.
            const QString text = QString::fromUtf8(line).trimmed();
            ASSERT_TRUE(numberGiven.match(text).hasMatch()) << line;
            const QStringList parts = text.split(' ');
            EXPECT_TRUE(given.emplace(parts[1], parts[0]).second) << "given twice: " << line;
            ++issued;
        }
        // Its first batch was its own.
        EXPECT_GE(issued, slipsPerCommit);
        fclose(lines);
        waitpid(id, nullptr, 0);
    }

    Unattended prompter;
    Environment environment(QDir(folder.path()), prompter);
    Store& store = environment.session().store;
    std::set<QString> numbers;
    for (const Row& slip : store.fetch(from(outp::table))) {
        const QString number = slip[outp::recpno];
        ASSERT_FALSE(number.isEmpty()) << slip[outp::tradeno].toStdString();
        EXPECT_TRUE(numbers.insert(number).second) << number.toStdString();
        EXPECT_EQ(given[number], slip[outp::tradeno]);
        EXPECT_EQ(store.value(id_recp::tradeno, from(id_recp::table).where(id_recp::recpno == number)),
                  slip[outp::tradeno]);
    }
    EXPECT_EQ(int(given.size()), slipCount);
    EXPECT_EQ(store.count(from(id_recp::table)), slipCount);
    // Nothing was spent in vain: each range gave one number to each of its slips.
    const Row book = store.firstOrBlank(from(recpseq::table));
    const QString last = QString("%1").arg(100 + slipCount / 2 - 1, 8, 10, QChar('0'));
    EXPECT_EQ(book[recpseq::nowcount3], last);
    EXPECT_EQ(book[recpseq::nowcount2], last);
}

} // namespace
} // namespace qnvex::invoices
