/*
 * Checks how document numbers are made from a mode, a head, a date, stored counters and the
 * numbers already on documents. The fixture writes mode and head to the settings and returns a new
 * Numbering; its preview tells the next number and leaves the counter alone, while take also
 * stores it. Sales slips count in seqno under mode 0 and in oseqno, with a row for each period,
 * under the dated modes. The last test starts this program twice more to draw from one shared
 * database file.
 */
#include "core/numbering/kinds.h"
#include "core/settings/system.h"
#include "schema/catalogue.h"
#include "schema/tables/baseqno.h"
#include "schema/tables/ctm.h"
#include "schema/tables/houtp.h"
#include "schema/tables/oseqno.h"
#include "schema/tables/outp.h"
#include "schema/tables/seqno.h"
#include "support/test_firm.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

// In era years 2026 is 115, so this day gives 0115030501 in mode 2 and A15030001 in mode 3.
const Date day(2026, 3, 5);

class DocumentNumbers : public testing::Test, public TestFirm {
protected:
    Numbering numbering(int mode, Numbered kind = Numbered::salesSlip, const QString& head = "A") {
        // A kind without a mode setting ignores the mode and head passed in. A kind that has one
        // must have a head setting too, as both are dereferenced.
        if (const NumberedKind& entry = numberedKind(kind); entry.modeSetting) {
            settings.set(*entry.modeSetting, mode);
            settings.set(*entry.headSetting, head);
        }
        return {session, kind};
    }

    void fill(const ColumnDef& column, const QStringList& values) {
        // Each value gets a row of its own, with no other column set.
        for (const QString& value : values)
            add(tableOf(column), {{column, value}});
    }

    QStringList valuesOf(const Column<QString>& column) {
        QStringList values;
        for (const Row& row : store.fetch(from(tableOf(column))))
            values += row[column];
        return values;
    }
};

TEST_F(DocumentNumbers, EveryModeHasItsShape) {
    using enum Numbered;
    // The cases share one store and run in order: the variant gets A15030002 because the sales
    // slip took A15030001 before it. An empty text means that the mode gives this kind no number.
    const std::tuple<Numbered, int, QString> cases[] = {
        {salesSlip, 0, "A00001"},
        {salesSlip, 1, ""},
        {salesSlip, 2, "0115030501"},
        {salesSlip, 3, "A15030001"},
        {salesSlip, 4, "1150305001"},
        {salesSlip, 5, ""},
        {salesSlipVariant, 4, "A15030002"},
        {purchaseOrder, 4, ""},
        {transfer, 2, ""},
        {prepayment, 0, "0115030501"},
        {customer, 2, ""},
        {customer, 3, "A000001"},
        {category, 0, "A0001"},
    };
    for (const auto& [kind, mode, number] : cases) {
        // The preview comes first and must not use up the number that take then gives.
        EXPECT_EQ(numbering(mode, kind).preview(day), number);
        EXPECT_EQ(numbering(mode, kind).take(day), number);
    }
    settings.set(setting::dateStyle, int(DateStyle::yearMonthDay));
    // With full years the day reads 20260305 in mode 2, and mode 4 keeps the last three digits of
    // the year, 026.
    EXPECT_EQ(numbering(2).take(day), "2026030501");
    EXPECT_EQ(numbering(4).take(day), "0260305001");
    EXPECT_EQ(numbering(2).take(), session.today().toDigits() + "01");
}

TEST_F(DocumentNumbers, EachKindCountsForItself) {
    // The walk ends at category, so a new kind has to be declared before it to be met here.
    for (int i = 0; i <= int(Numbered::category); ++i) {
        const auto kind = Numbered(i);
        // A variant goes on from its plain kind's serial, as A15030002 shows above, so it would
        // not start at 1.
        if (kind == Numbered::salesSlipVariant || kind == Numbered::salesReturnVariant)
            continue;
        EXPECT_TRUE(numbering(0, kind).take(day).endsWith("01")) << i;
        // Some kinds do not count by month when set to mode 3, so the kind is asked for the mode
        // it really has.
        if (const Numbering monthly = numbering(3, kind); monthly.mode() == NumberMode::byMonth) {
            EXPECT_EQ(monthly.take(day), "A15030001") << i;
        }
    }
}

TEST_F(DocumentNumbers, TheSerialGoesOnUnderAnotherHeadAndStartsAnewEachPeriod) {
    fill(seqno::outseqno, {"A00012"});
    EXPECT_EQ(numbering(0, Numbered::salesSlip, "B").take(), "B00013");
    // An empty head is written as one blank, which keeps the number at six characters.
    EXPECT_EQ(numbering(0, Numbered::salesSlip, "").take(), " 00014");

    EXPECT_EQ(numbering(3).take(day), "A15030001");
    EXPECT_EQ(numbering(3).take(day.addMonths(1)), "A15040001");
    EXPECT_EQ(numbering(3, Numbered::salesSlip, "B").take(day), "B15030002");
    // The counters are kept without a head. That is why B went on to 0002 in March, and why April
    // has its own row.
    EXPECT_THAT(valuesOf(oseqno::seqno), ElementsAre("15030002", "15040001"));
}

TEST_F(DocumentNumbers, ALaggingCounterIsRepairedAndLogged) {
    fill(seqno::outseqno, {"A00041"});
    // Only A00057 counts against the counter's 41. The others have a suffix, another length, a
    // letter among the digits or another head.
    fill(outp::tradeno, {"A00057", "A00057-1", "A0009", "A0010X", "A15030001", "A15030002", "A9", "B00099"});
    EXPECT_EQ(numbering(0).preview(), "A00058");
    // The preview has looked past the stored numbers but has not repaired the counter.
    EXPECT_THAT(valuesOf(seqno::outseqno), ElementsAre("A00041"));

    QStringList phases;
    const auto log = [&](const QString& phase, const QString& note) { phases += phase + u'/' + note; };
    EXPECT_EQ(numbering(0).take({}, log), "A00058");
    // The log follows the repair: the counter offers 42, the highest stored number is 57, so 58 is
    // tried and then given out.
    EXPECT_THAT(phases, ElementsAre("STARTA-A00042/", "STARTB-00042/00057", "STARTBB-00058/", "STARTC-A00058/"));
    EXPECT_THAT(valuesOf(seqno::outseqno), ElementsAre("A00058"));
}

TEST_F(DocumentNumbers, ANumberCarriedForwardToHistoryIsPassedOverToo) {
    fill(seqno::outseqno, {"A00041"});
    fill(outp::tradeno, {"A00050"});
    // The highest number decides, wherever it is filed: 57 in history beats 50 among the live
    // slips and 41 in the counter.
    fill(houtp::tradeno, {"A00057", "A00044"});
    EXPECT_EQ(numbering(0).preview(), "A00058");
    fill(oseqno::seqno, {"0115030503"});
    fill(houtp::tradeno, {"0115030507"});
    EXPECT_EQ(numbering(2).take(day), "0115030508");
}

TEST_F(DocumentNumbers, PeriodCountersAreRepairedToo) {
    fill(oseqno::seqno, {"0115030503"});
    // For 5 March only 07 counts: 9X is no number and 0115030699 belongs to the 6th. For the month
    // with head A only 0040 counts.
    fill(outp::tradeno, {"0115030507", "011503059X", "0115030699", "A15030040", "B15030090"});
    EXPECT_EQ(numbering(2).take(day), "0115030508");
    EXPECT_EQ(numbering(3).take(day), "A15030041");
    EXPECT_THAT(valuesOf(oseqno::seqno), ElementsAre("0115030508", "15030041"));
}

TEST_F(DocumentNumbers, APreviewGivesTheNumberOfTheSave) {
    // There is no counter row yet, so the stored codes alone decide. The gap at C00002 is not
    // filled.
    fill(ctm::ctmno, {"C00001", "C00003"});
    const Numbering customers = numbering(0, Numbered::customer, "C");
    EXPECT_EQ(customers.preview(), "C00004");
    EXPECT_EQ(customers.take(), "C00004");
}

TEST_F(DocumentNumbers, CountersCatchUpWithTheStoredNumbers) {
    fill(ctm::ctmno, {"C00001", "C00003"});
    // Catching up gives out no number, so the counter stops at the highest code on file, C00003,
    // and not one beyond.
    numbering(0, Numbered::customer, "C").catchUp();
    EXPECT_THAT(valuesOf(baseqno::ctmseqno), ElementsAre("C00003"));

    fill(oseqno::seqno, {"0115030503", "0115030699"});
    // Each day is settled by itself: the 5th rises from 03 to 07, the 6th stays at 99 because its
    // counter is ahead of 02, and 2 April gets a new row at 12.
    fill(outp::tradeno, {"0115030507", "0115030602", "0115040212", "011504029X", "A15030040", "A9"});
    numbering(2).catchUp();
    EXPECT_THAT(valuesOf(oseqno::seqno), ElementsAre("0115030507", "0115030699", "0115040212"));
    numbering(3).catchUp();
    EXPECT_THAT(valuesOf(oseqno::seqno), ElementsAre("0115030507", "0115030699", "0115040212", "15030040"));
    EXPECT_EQ(numbering(3).preview(day), "A15030041");
}

TEST_F(DocumentNumbers, ASerialThatRunsOutIsRefusedAndChangesNothing) {
    fill(oseqno::seqno, {"0115030598"});
    EXPECT_EQ(numbering(2).take(day), "0115030599");
    // A day's serial has two digits, so nothing follows 99. The preview is then empty, while take
    // throws and leaves the counter as it was.
    EXPECT_EQ(numbering(2).preview(day), "");
    EXPECT_THROW(numbering(2).take(day), Error);
    EXPECT_THAT(valuesOf(oseqno::seqno), ElementsAre("0115030599"));

    // Here no counter exists, and the highest stored number already fills all five digits.
    fill(outp::tradeno, {"A99999"});
    EXPECT_THROW(numbering(0).take(), Error);
}

// The modes that give a sales slip a number; 1 and 5 give none. The child processes and the count
// expected at the end both rely on this list.
constexpr int countedModes[] = {0, 2, 3, 4};
constexpr int drawsPerMode = 20;

// Not a test: each process of the next one runs this.
TEST_F(DocumentNumbers, DISABLED_Workstation) {
    Store shared = Store::open(qEnvironmentVariable("QNVEX_TEST_STORE"));
    Session workstation(session.folder, settings, shared, session.prompter);
    // The parent waits for this word, so it is flushed at once instead of staying in the pipe's
    // buffer. The read that follows blocks until the parent sends a line.
    std::puts("ready");
    std::fflush(stdout);
    std::getchar();
    for (const int mode : countedModes) {
        // Called only to set mode and head in the settings that the workstation shares; the
        // numbers below are drawn from the shared store.
        numbering(mode);
        for (int i = 0; i < drawsPerMode; ++i)
            std::printf("took %s\n", qPrintable(Numbering(workstation, Numbered::salesSlip).take(day)));
    }
}

TEST_F(DocumentNumbers, TwoProcessesNeverGetTheSameNumber) {
    const QString path = session.folder.filePath("shared.sqlite");
    // The file and its tables must exist before the children start, as they only open it.
    Store shared = Store::create(path);
    for (const TableDef* table : {&seqno::table, &oseqno::table, &outp::table})
        shared.createTable(*table);
    // Both workstations will find these counters behind.
    for (const char* number : {"A00500", "0115030510", "A15030500"})
        transacted(shared, [&] { shared.insert(outp::table, Row(outp::table).set(outp::tradeno, number)); });

    QProcess workstations[2];
    for (QProcess& process : workstations) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QNVEX_TEST_STORE", path);
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(),
                      {"--gtest_also_run_disabled_tests", "--gtest_brief", "--gtest_filter=*.DISABLED_Workstation"});
        while (!process.readAll().contains("ready"))
            ASSERT_TRUE(process.waitForReadyRead());
    }
    // A second loop, so that both processes are ready before either begins and their draws overlap
    // as far as possible.
    for (QProcess& process : workstations) {
        process.write("\n");
        process.waitForBytesWritten();
    }
    // A set drops repeated lines, so a number given out twice makes it smaller than 2 * 20 * 4 =
    // 160.
    std::set<QByteArray> numbers;
    for (QProcess& process : workstations) {
        process.waitForFinished(-1);
        const QByteArray output = process.readAll();
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
        // The children's output also holds lines of gtest and the ready signal, which are passed
        // over.
        for (const QByteArray& line : output.split('\n'))
            if (line.startsWith("took "))
                numbers.insert(line);
    }
    EXPECT_EQ(numbers.size(), 2 * drawsPerMode * std::size(countedModes));
}

} // namespace
} // namespace qnvex
