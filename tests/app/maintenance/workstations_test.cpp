// Real processes on one data folder.

#include "app/forms.h"
#include "app/maintenance/backup/backup.h"
#include "core/session/activity_log.h"
#include "core/settings/variables.h"
#include "firm_on_disk.h"
#include "platform/store/sqlite/upkeep.h"
#include "support/clerk.h"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qnvex::app {
namespace {

struct Agreeing : ScriptedPrompter {
    Answer show(const Box&) override { return Answer::yes; }
};

/// Another program at work in the firm's folder. It tells what it has done, line by line.
class Workstation {
public:
    using Tell = std::function<void(const QString&)>;
    using Work = std::function<void(Session&, const Tell&)>;

    Workstation(const FirmOnDisk& firm, const Work& work) {
        int ends[2];
        if (pipe(ends) != 0 || (id_ = fork()) < 0)
            throw std::runtime_error("no process");
        if (id_ == 0)
            _exit(run(firm.session.folder, work, ends[1]));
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
    /// Waits for the end, and gives the lines that were not read yet.
    QStringList rest() {
        QStringList lines;
        for (QString line; !(line = nextLine()).isEmpty();)
            lines << line;
        waitpid(std::exchange(id_, 0), nullptr, 0);
        return lines;
    }
    QStringList kill() {
        ::kill(id_, SIGKILL);
        return rest();
    }

private:
    static int run(const QDir& folder, const Work& work, int output) {
        alarm(300); // whoever waits for ever ends without having told of the rest of the work
        const Tell tell = [output](const QString& line) { dprintf(output, "%s\n", qUtf8Printable(line)); };
        try {
            Agreeing prompter;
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

TEST(Workstations, LoseNoReportedSaveWhenKilled) {
    FirmOnDisk firm;
    std::mt19937 dice(1);
    QStringList reported;
    for (int round = 0; round < 200; ++round) {
        Workstation clerk(firm, saveForEver);
        reported << clerk.nextLine();
        std::this_thread::sleep_for(std::chrono::microseconds(dice() % 8000));
        reported << clerk.kill();
    }
    const QStringList stored = slipNumbers(firm.store);
    for (const QString& number : reported)
        ASSERT_TRUE(stored.contains(number)) << number.toStdString();
    EXPECT_EQ(reported.removeDuplicates(), 0);
    sqlite::checkIntegrity(firm.store);
    expectSoundBooks(firm.session);
}

/// Adds slips, and edits and deletes anybody's.
void workAtRandom(int seed, Session& session, const Workstation::Tell& tell) {
    const trade::DocumentKind kind = salesdocs::salesSlip();
    std::mt19937 dice(seed);
    for (int step = 0; step < 30; ++step) {
        const int action = dice() % 4, quantity = 1 + dice() % 9;
        const QStringList numbers = slipNumbers(session.store);
        if (action < 2 || numbers.empty()) {
            tell("+" + saveSlip(session, slipOf(quantity)));
            continue;
        }
        // Among the latest, so that the workstations meet.
        const QString number = numbers[numbers.size() - 1 - dice() % std::min<size_t>(numbers.size(), 3)];
        try {
            if (action == 2) {
                trade::erase(session, kind, number);
                tell("-" + number);
            } else if (const auto slip = trade::load(session.store, kind, number)) {
                saveSlip(session, slipOf(quantity, *slip));
            }
        } catch (const Refusal& refusal) {
            if (!refusal.message().contains("已被其他使用者刪除"))
                throw;
        }
    }
    tell("done");
}

TEST(Workstations, EightShareTheSameGoodsAndCustomers) {
    FirmOnDisk firm;
    std::list<Workstation> clerks;
    for (int seed = 0; seed < 8; ++seed)
        clerks.emplace_back(firm, std::bind_front(workAtRandom, seed));
    QStringList added, deleted;
    for (Workstation& clerk : clerks) {
        QStringList lines = clerk.rest();
        ASSERT_TRUE(lines.endsWith("done")) << lines.join(u'\n').toStdString();
        lines.removeLast();
        for (const QString& line : lines)
            (line.startsWith(u'+') ? added : deleted) << line.mid(1);
    }
    EXPECT_EQ(added.removeDuplicates(), 0);
    for (const QString& number : deleted)
        EXPECT_TRUE(added.removeOne(number));
    EXPECT_THAT(slipNumbers(firm.store), testing::UnorderedElementsAreArray(added));
    expectSoundBooks(firm.session);
}

TEST(Workstations, SaveWhileAnotherHasALongReportInItsPreview) {
    FirmOnDisk firm;
    crtzrlog(firm.store);
    Transaction transaction(firm.store);
    for (int row = 0; row < 600; ++row)
        firm.add(syszrlog::table, {{syszrlog::datadate, Date::today()}});
    transaction.commit();
    firm.session.divertOutput = [&](const Report&, const report::Pages&, const OutputRequest&) {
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

} // namespace
} // namespace qnvex::app
