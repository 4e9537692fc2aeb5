#pragma once

// Other programs at work in a firm's folder, each a process of its own that tells what it has done.

#include "firm_on_disk.h"
#include "schema/tables/outp.h"
#include "support/meeting.h"
#include "support/scripted_prompter.h"

#include <csignal>
#include <list>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace qnvex::app {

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

inline void saveForEver(Session& session, const Workstation::Tell& tell) {
    for (int quantity = 1;; quantity = quantity % 9 + 1)
        tell(saveSlip(session, slipOf(quantity)));
}

inline QStringList slipNumbers(Store& store) {
    return linesOf(store, from(outp::table).select({outp::tradeno}));
}

/// One of the last three numbers of the column, at random; none where there is none.
inline QString oneOfTheLatest(Store& store, const ColumnDef& number, std::mt19937& dice) {
    const QStringList numbers = linesOf(store, from(tableOf(number)).select({number}).orderBy({number}));
    return numbers.empty() ? QString() : numbers[numbers.size() - 1 - dice() % std::min<qsizetype>(numbers.size(), 3)];
}

/// Tells of the refusal: as expected where its message has one of the texts, or else as a failure.
inline void tellRefused(const Workstation::Tell& tell, const Refusal& refusal, const QStringList& expected) {
    const QString message = refusal.message();
    const bool foreseen = std::ranges::any_of(expected, [&](const QString& text) { return message.contains(text); });
    tell((foreseen ? "refused " : "failed: ") + message);
}

/// Eight workstations at once, each at `work` with its own seed, which all come to their end without a failure: what
/// they told, in `told`. Where they meet once through their random steps, `closing` is where.
inline void hearEight(const FirmOnDisk& firm, const std::function<void(int, Session&, const Workstation::Tell&)>& work,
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

} // namespace qnvex::app
