// Workstations that issue invoices from one book at the same time, as real processes on one data folder.

#include "core/session/environment.h"
#include "invoices/issue/run.h"
#include "schema/tables/company.h"
#include "schema/tables/goods.h"
#include "schema/tables/id_recp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "trade/document/kinds.h"
#include "trade/document/save.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace qnvex::invoices {
namespace {

/// Says yes to whatever is asked, where nobody sits.
struct Unattended : Prompter {
    Answer show(const Box&) override { return Answer::yes; }
    void progress(const QString&, int, int) override {}
    std::optional<QString> chooseFile(const FileRequest&) override { return std::nullopt; }
    void openInDesktop(const QString&) override {}
    void beep() override {}
};

constexpr int workstations = 8;
// Each starts a batch further on than the run commits at once, so that their batches meet.
constexpr int slipCount = workstations * 64;

void fillFirm(const QDir& folder) {
    Unattended prompter;
    Environment environment(folder, prompter);
    Session& session = environment.session();
    Store& store = session.store;
    store.insert(company::table,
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

/// Issues over the slips from `first` on once `start` is closed, and writes each number that it gave, one a line.
int issueFrom(const QString& first, const QDir& folder, int start, int output) {
    alarm(120); // a process that waits for ever ends, and the test sees that it told nothing
    try {
        Unattended prompter;
        Environment environment(folder, prompter);
        char go;
        (void)!read(start, &go, 1);
        const IssueOutcome outcome =
            issueInvoices(environment.session(), {.book = "B1", .firstSlip = first, .lastSlip = "~", .runId = "W"}, {});
        for (const auto& [slip, numbers] : outcome.issued)
            for (const QString& number : numbers)
                dprintf(output, "%s %s\n", qUtf8Printable(slip), qUtf8Printable(number));
    } catch (const std::exception& failure) {
        dprintf(output, "failed: %s\n", failure.what());
    }
    return 0;
}

TEST(IssueAtWorkstations, EightProcessesOverOneBookNeverGiveOneNumberTwice) {
    QTemporaryDir folder;
    fillFirm(QDir(folder.path()));

    std::vector<std::pair<pid_t, FILE*>> processes;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    for (int count = 0; count < workstations; ++count) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t id = fork();
        ASSERT_GE(id, 0);
        if (id == 0) {
            close(start[1]);
            // Each starts further on, so that they meet.
            const QString first = QString("S%1").arg(1 + count * slipCount / workstations, 5, 10, QChar('0'));
            _exit(issueFrom(first, QDir(folder.path()), start[0], ends[1]));
        }
        close(ends[1]);
        processes.emplace_back(id, fdopen(ends[0], "r"));
    }
    // They start together once each has opened the folder, or nearly so.
    usleep(300'000);
    close(start[1]);
    close(start[0]);
    std::map<QString, QString> given; // number → slip
    int workstationsThatIssued = 0;
    for (auto& [id, lines] : processes) {
        char line[256];
        bool issued = false;
        while (fgets(line, sizeof line, lines)) {
            const QStringList parts = QString::fromUtf8(line).trimmed().split(' ');
            ASSERT_EQ(parts.size(), 2) << line;
            EXPECT_TRUE(given.emplace(parts[1], parts[0]).second) << "given twice: " << line;
            issued = true;
        }
        workstationsThatIssued += issued;
        fclose(lines);
        waitpid(id, nullptr, 0);
    }
    EXPECT_GT(workstationsThatIssued, workstations / 2) << "the processes did not overlap";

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
