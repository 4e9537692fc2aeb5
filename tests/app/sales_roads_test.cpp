// The same sale, made on every road that makes one, comes to the same figures in every sales, profit and receivables
// report of the menu, and is stored with the header that the slip form gives it. A road joins by being registered in
// `support/sales_roads.h`, a report by being on the menu.

#include "app/forms.h"
#include "app/menu/commands.h"
#include "app/menu/menu.h"
#include "app/start/start.h"
#include "core/session/refusals.h"
#include "core/settings/modules.h"
#include "framework/kinds/report_form.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "support/sales_roads.h"
#include "support/server_session.h"
#include "support/test_database.h"
#include "support/test_server.h"

#include <QApplication>

#include <ranges>

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

const Sale sale;

/// The pads of the menu whose reports are of sales, profit and what customers owe.
const QStringList salesPads{"銷貨", "應收", "業績", "分析", "圖表"};

/// What some reports insist on, or need to show what is still owed, besides their default criteria.
const std::map<QString, std::pair<const char*, const char*>> requiredCriteria{
    {"pdaygout", {"goodno", "G1"}}, {"pdayos", {"salesno", "S1"}}, {"psaltotc", {"salesno", "S1"}},
    // At their defaults, what has been settled.
    {"ptctmde1", {"dtype", "3"}},   {"ppaym", {"ptype", "3"}},
};

/// The reports of those pads that show no figure of a sale, and why.
const std::map<QString, const char*> showNoSale{
    {"pgunout", "goods that did not sell"},
    {"pdayof", "goods given away"},
    {"punctm", "customers who bought nothing"},
    {"pcreditc", "customers' credit limits"},
    {"pdpreout", "advances received"},
    {"penvelop", "envelopes"},
    {"pdaycic", "what was received"},
    {"pdayci", "what was received"},
    {"pcashin", "write-offs"},
    {"ppreinout", "advances spent"},
    {"pssales", "orders"},
    {"pdaystot", "orders"},
    {"psprofit", "the profit of what was received"},
    {"pyscash", "the profit of what was received"},
    {"pctmtot5", "what was received"},
    {"pyctmcash", "what was received"},
    {"pscom", "commissions, which a salesperson without a rate does not earn"},
    {"psuptot", "purchases"},
    {"pigtot", "purchases"},
};

/// What a road is known to leave out of a report, as the issue that tracks it says: "road report", or "road *" for
/// every report of the road. With 資料群組 off, "road report off".
const std::map<QString, const char*> knownFaults{};

/// The figures of a report's pages, each number and amount as a value.
std::vector<Decimal> figuresOf(const std::vector<RecordedOutput>& outputs) {
    static const QRegularExpression figure(R"(^-?[\d,]+(\.\d+)?$)");
    std::vector<Decimal> all;
    for (const RecordedOutput& output : outputs)
        for (const QString& text : output.texts())
            if (const QString trimmed = text.trimmed(); figure.match(trimmed).hasMatch())
                if (const auto value = Decimal::parse(QString(trimmed).remove(u',')))
                    all.push_back(*value);
    return all;
}

/// A report as it ran at its defaults: its figures, and what it said besides that it found nothing.
struct Ran {
    std::vector<Decimal> figures;
    QStringList said;

    bool shows(const std::vector<Decimal>& any) const {
        return std::ranges::any_of(any, [&](const Decimal& one) { return std::ranges::find(figures, one) != figures.end(); });
    }
};

/// What the slips, or the returns, of the firm come to by SQL over them: before tax, and with it.
std::vector<Decimal> takings(Store& store, const TableDef& table) {
    Decimal amount, total;
    for (const Row& row : store.fetch(from(table))) {
        amount += row.value(outp::amount.name).toDecimal();
        total += row.value(outp::tamount.name).toDecimal();
    }
    return {amount, total};
}

/// The quantities of a table of lines, added up.
Decimal quantities(Store& store, const TableDef& lines) {
    Decimal all;
    for (const Row& line : store.fetch(from(lines)))
        all += line.value(opitem::tradeqty.name).toDecimal();
    return all;
}

/// A firm whose books are on the file or on the server, a clerk at every form, and the reports of the menu.
class RoadFirm {
public:
    explicit RoadFirm(bool onServer) : onServer_(onServer) {
        if (onServer)
            keepBooksIn(firm.session, newTestDatabase());
        openShop(firm, sale);
        // The till says at its start that the firm has named no discount goods.
        firm.prompter.answerWhenever("折扣代號,未在貨品基本資料建立,請檢查", Answer::ok);
        // The till and the touch screens sell as the user logged in, whom the firm has not made a salesperson.
        firm.prompter.answerWhenever("登入者帳號在業務基本資料未建立", Answer::ok);
        storeDataVersion(firm.settings);
        withGroups(true);
    }

    /// 資料群組 on or off, and the user logged in again as the desktop's start logs in. On the server route the user
    /// stays the server's, and sees the groups as the setting says.
    void withGroups(bool on) {
        firm.settings.set(setting::dataGroups, on);
        if (onServer_) {
            firm.session.user.groups.restricted = on;
            return;
        }
        ASSERT_TRUE(admit(firm.session, clerk.forms()));
    }

    Store& books() { return firm.session.books().store; }

    /// Every report of the menu, by its form's name.
    QStringList reports() {
        QStringList names;
        for (const Bar& bar : menuBars())
            if (bar.entry.form && bar.entry.action == MenuEntry::Action::open && isReport(bar))
                names << formVariant(firm.settings, bar.entry.form);
        names.removeDuplicates();
        return names;
    }

    /// Those of the pads given.
    QStringList reportsOf(const QStringList& pads) {
        QStringList names;
        for (const Bar& bar : menuBars())
            if (bar.entry.form && pads.contains(bar.within))
                names << formVariant(firm.settings, bar.entry.form);
        return names;
    }

    std::map<QString, Ran> run(const QStringList& reports) {
        std::map<QString, Ran> ran;
        for (const QString& name : reports)
            ran[name] = run(name);
        return ran;
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};

private:
    bool isReport(const Bar& bar) {
        const QString name = formVariant(firm.settings, bar.entry.form);
        if (!clerk.forms().has(name) || !name.startsWith('p'))
            return false;
        open(name);
        const bool report = dynamic_cast<ReportForm*>(&clerk.form()) != nullptr;
        closeEverything();
        return report;
    }

    void open(const QString& name) {
        const std::vector<Bar> bars = menuBars();
        const auto bar = std::ranges::find_if(
            bars, [&](const Bar& each) { return each.entry.form && formVariant(firm.settings, each.entry.form) == name; });
        clerk.run([&] { choose(firm.session, clerk.forms(), *bar); });
    }

    void closeEverything() {
        while (!clerk.formName().isEmpty())
            clerk.run([form = &clerk.form()] { form->cancel(); });
        clerk.run([] { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
    }

    Ran run(const QString& name) {
        Ran ran;
        firm.outputs.clear();
        const size_t before = firm.prompter.boxes.size();
        firm.prompter.excused = {""};
        open(name);
        if (clerk.formName() == name) {
            if (const auto required = requiredCriteria.find(name); required != requiredCriteria.end())
                clerk.fill(required->second.first, required->second.second);
            clerk.keys("{Alt+V}");
            if (clerk.formName() != name) // labels ask how many of each
                clerk.keys("{F3}");
        }
        firm.prompter.excused.clear();
        closeEverything();
        ran.figures = figuresOf(firm.outputs);
        for (size_t box = before; box < firm.prompter.boxes.size(); ++box)
            if (const QString& text = firm.prompter.boxes[box].text;
                !text.contains(refusals::noSuchData) && !text.contains(refusals::noData))
                ran.said << text;
        return ran;
    }

    bool onServer_;
};

/// Holds a road's report to what it should show, or to the fault that the issue knows of it.
struct Verdicts {
    int checked = 0;
    QStringList stillKnown;

    void judge(const QString& road, const QString& report, bool groups, const Ran& ran,
               const std::vector<Decimal>& expected) {
        ++checked;
        const bool right = ran.shows(expected) && ran.said.isEmpty();
        const QString key = road + " " + report + (groups ? "" : " off");
        const bool known = knownFaults.contains(key) || knownFaults.contains(road + " *");
        if (known && !right)
            return;
        if (known && right) {
            stillKnown << key;
            return;
        }
        EXPECT_TRUE(right) << qPrintable(report) << " leaves out the sale of " << qPrintable(road) << " with 資料群組 "
                           << (groups ? "on" : "off") << ": expected one of " << qPrintable(texts(expected))
                           << ", said " << qPrintable(ran.said.join(" / "));
    }

    static QString texts(const std::vector<Decimal>& figures) {
        QStringList all;
        for (const Decimal& figure : figures)
            all << figure.toString();
        return all.join(", ");
    }
};

QStringList showing(const std::map<QString, Ran>& ran, const std::vector<Decimal>& expected) {
    QStringList names;
    for (const auto& [name, one] : ran)
        if (one.shows(expected) && one.said.isEmpty())
            names << name;
    return names;
}

void sweepRoads(bool onServer) {
    // The reports that show the slip form's sale are those that every road's must reach; those of the sales pads
    // that do not are declared so.
    QStringList salesReports, returnReports;
    {
        RoadFirm reference(onServer);
        saleRoad(slipForm).sell(reference.firm, reference.clerk, sale);
        const QStringList all = reference.reports();
        ASSERT_GT(all.size(), 150) << "the reports of the menu";
        const std::map<QString, Ran> ran = reference.run(all);
        salesReports = showing(ran, takings(reference.books(), outp::table));

        // A return of some of it by the return form: the reports that show it, or what the sale nets after it.
        returnRoads().front().takeBack(reference.firm, reference.clerk, sale,
                                       reference.books().value(outp::tradeno, from(outp::table)));
        const std::vector<Decimal> sold = takings(reference.books(), outp::table);
        const std::vector<Decimal> back = takings(reference.books(), outback::table);
        returnReports = showing(reference.run(all), {sold[0] - back[0], sold[1] - back[1], back[0], back[1]});

        for (const QString& name : reference.reportsOf(salesPads))
            if (ran.contains(name) && !salesReports.contains(name) && !returnReports.contains(name)) {
                EXPECT_TRUE(showNoSale.contains(name))
                    << qPrintable(name) << ", a report of the sales pads, shows nothing of the slip form's sale; said "
                    << qPrintable(ran.at(name).said.join(" / "));
            }
    }
    std::cerr << "DEBUG sales " << qPrintable(salesReports.join(' ')) << "\nDEBUG returns " << qPrintable(returnReports.join(' ')) << "\n";
    ASSERT_GT(salesReports.size(), 40);
    ASSERT_GT(returnReports.size(), 20);

    Verdicts verdicts;
    for (const SaleRoad& road : saleRoads()) {
        SCOPED_TRACE(road.name.toStdString());
        RoadFirm shop(onServer);
        road.sell(shop.firm, shop.clerk, sale);
        ASSERT_EQ(quantities(shop.books(), opitem::table), sale.quantity)
            << qPrintable(road.name) << " sold nothing";
        ASSERT_EQ(shop.books().value(outp::amount, from(outp::table)), sale.quantity * sale.price)
            << qPrintable(road.name) << " sold at another price";
        const std::vector<Decimal> expected = takings(shop.books(), outp::table);
        for (const bool groups : {true, false}) {
            shop.withGroups(groups);
            for (const auto& [report, ran] : shop.run(salesReports))
                verdicts.judge(road.name, report, groups, ran, expected);
        }
    }
    for (const ReturnRoad& road : returnRoads()) {
        SCOPED_TRACE(road.name.toStdString());
        RoadFirm shop(onServer);
        saleRoad(road.soldBy).sell(shop.firm, shop.clerk, sale);
        road.takeBack(shop.firm, shop.clerk, sale, shop.books().value(outp::tradeno, from(outp::table)));
        ASSERT_EQ(quantities(shop.books(), obitem::table), sale.returned)
            << qPrintable(road.name) << " took nothing back";
        const std::vector<Decimal> sold = takings(shop.books(), outp::table);
        const std::vector<Decimal> back = takings(shop.books(), outback::table);
        ASSERT_EQ(back[0], sale.returned * sale.price) << qPrintable(road.name) << " took it back at another price";
        for (const bool groups : {true, false}) {
            shop.withGroups(groups);
            for (const auto& [report, ran] : shop.run(returnReports))
                verdicts.judge(road.name, report, groups, ran, {sold[0] - back[0], sold[1] - back[1], back[0], back[1]});
        }
    }
    EXPECT_GE(verdicts.checked, 2 * (int(saleRoads().size()) * salesReports.size() +
                                     int(returnRoads().size()) * returnReports.size()));
    EXPECT_THAT(verdicts.stillKnown, testing::IsEmpty()) << "mended: take them off the known faults";
}

/// The header columns in which a road's slip may differ from the slip form's for the same sale, and why. "*" is
/// every road.
const std::map<std::pair<QString, QString>, const char*> differsByRoad{
    {{"*", "tradetime"}, "the time of the save"},
};

/// Every column of the road's one slip that differs from the slip form's, as "column: road's ≠ slip form's".
QStringList headerDifferences(const TableDef& table, const QString& road, const Row& stored, const Row& bySlipForm) {
    QStringList found;
    for (const ColumnDef& column : table.columns) {
        const QString name = column.name.toString();
        if (name.startsWith(u'_') || differsByRoad.contains({"*", name}) || differsByRoad.contains({road, name}))
            continue;
        const Value mine = stored.value(column.name), theirs = bySlipForm.value(column.name);
        if (mine.toText() != theirs.toText())
            found << name + ": " + mine.toText() + " ≠ " + theirs.toText();
    }
    return found;
}

TEST(SalesRoads, EveryRoadStoresTheHeaderThatTheSlipFormStores) {
    const auto slipOf = [](const SaleRoad& road) {
        RoadFirm shop(false);
        road.sell(shop.firm, shop.clerk, sale);
        EXPECT_EQ(shop.books().count(from(outp::table)), 1) << qPrintable(road.name);
        EXPECT_EQ(quantities(shop.books(), opitem::table), sale.quantity)
            << qPrintable(road.name);
        return shop.books().firstOrBlank(from(outp::table));
    };
    const Row bySlipForm = slipOf(saleRoad(slipForm));
    ASSERT_EQ(bySlipForm[outp::amount], sale.quantity * sale.price);
    for (const SaleRoad& road : saleRoads())
        if (road.name != slipForm) {
            EXPECT_THAT(headerDifferences(outp::table, road.name, slipOf(road), bySlipForm), testing::IsEmpty())
                << qPrintable(road.name);
        }
}

TEST(SalesRoads, EveryReturnRoadStoresTheHeaderThatTheReturnFormStores) {
    const auto returnOf = [](const ReturnRoad& road) {
        RoadFirm shop(false);
        saleRoad(road.soldBy).sell(shop.firm, shop.clerk, sale);
        road.takeBack(shop.firm, shop.clerk, sale, shop.books().value(outp::tradeno, from(outp::table)));
        EXPECT_EQ(shop.books().count(from(outback::table)), 1) << qPrintable(road.name);
        EXPECT_EQ(quantities(shop.books(), obitem::table), sale.returned) << qPrintable(road.name);
        return shop.books().firstOrBlank(from(outback::table));
    };
    const Row byReturnForm = returnOf(returnRoads().front());
    ASSERT_EQ(byReturnForm[outback::amount], sale.returned * sale.price);
    for (const ReturnRoad& road : returnRoads() | std::views::drop(1))
        EXPECT_THAT(headerDifferences(outback::table, road.name, returnOf(road), byReturnForm), testing::IsEmpty())
            << qPrintable(road.name);
}

TEST(SalesRoads, EverySaleReachesEverySalesProfitAndReceivablesReport) {
    sweepRoads(false);
}

TEST(SalesRoads, EverySaleReachesEverySalesProfitAndReceivablesReportOnTheServer) {
    NEEDS_TEST_SERVER();
    sweepRoads(true);
}

} // namespace
} // namespace qnvex::app
