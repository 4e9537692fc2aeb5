// The same sale, made on every road that makes one, comes to the same figures in every sales, profit and receivables
// report of the menu, and is stored with the header that the slip form gives it. A road joins by being registered in
// `support/sales_roads.h`, a report by being on the menu.

#include "accounts/refusals.h"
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

/// What some reports insist on, or need to show what is still owed, besides their default criteria. A salesperson
/// is the slip's.
const std::map<QString, std::pair<const char*, const char*>> requiredCriteria{
    {"pdaygout", {"goodno", "G1"}},
    {"pdayos", {"salesno", ""}},
    {"psaltotc", {"salesno", ""}},
    // At their defaults, what has been settled.
    {"ptctmde1", {"dtype", "3"}},
    {"ppaym", {"ptype", "3"}},
};

/// The reports that show only what customers still owe, which a slip paid as it is stored does not reach. Of the
/// goods of an accounts month, those of the slips still open.
const QStringList owedOnly{"pcreditc", "pctmcard", "pctmchr",    "pctmde",    "pctmde3",  "pctmde5", "pctmded",
                           "pctmdekd", "poutday",  "poutpgtot2", "preceivei", "psalede2", "ptctmde"};

/// The reports of those pads that show no figure of a sale, and why.
const std::map<QString, const char*> showNoSale{
    {"pgunout", "goods that did not sell"},
    {"pdayof", "goods given away"},
    {"punctm", "customers who bought nothing"},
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

/// A fault of the product that a road is known to have, in the words of the issue that tracks it: the reports that
/// leave out what the road stored, with 資料群組 on and off, and the columns of its header that it stores otherwise
/// than the slip form. Each comes off the list as it is mended, which the tests say.
struct KnownFault {
    const char* fault;
    QStringList roads;
    QStringList reports;
    QStringList columns;
    /// The reports of profit that show another profit than the sale's price less its goods' cost.
    QStringList profits = {};
};

const std::vector<KnownFault> knownFaults{};

/// Whether a fault is known of the road in that report or column, with 資料群組 on and off.
bool isKnown(const QString& road, const QString& what, QStringList KnownFault::*among) {
    return std::ranges::any_of(knownFaults, [&](const KnownFault& known) {
        return known.roads.contains(road) && (known.*among).contains(what);
    });
}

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
    /// Its criteria show the user's data group.
    bool showsTheGroup = false;

    bool shows(const std::vector<Decimal>& any) const {
        return std::ranges::any_of(
            any, [&](const Decimal& one) { return std::ranges::find(figures, one) != figures.end(); });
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
        storeDataVersion(firm.settings);
        withGroups(true);
        openShop(firm, sale);
        // The till says at its start that the firm has named no discount goods.
        firm.prompter.answerWhenever("折扣代號,未在貨品基本資料建立,請檢查", Answer::ok);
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
        const auto bar = std::ranges::find_if(bars, [&](const Bar& each) {
            return each.entry.form && formVariant(firm.settings, each.entry.form) == name;
        });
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
            ran.showsTheGroup = clerk.form().control("datagroup") != nullptr;
            if (const auto required = requiredCriteria.find(name); required != requiredCriteria.end()) {
                const QString value = required->second.second;
                clerk.fill(required->second.first,
                           value.isEmpty() ? books().firstOrBlank(from(outp::table))[outp::salesno] : value);
            }
            clerk.keys("{Alt+V}");
            if (clerk.formName() != name) // labels ask how many of each
                clerk.keys("{F3}");
        }
        firm.prompter.excused.clear();
        closeEverything();
        ran.figures = figuresOf(firm.outputs);
        for (size_t box = before; box < firm.prompter.boxes.size(); ++box)
            if (const QString& text = firm.prompter.boxes[box].text;
                !text.contains(refusals::noSuchData) && !text.contains(refusals::noData) &&
                !text.contains(refusals::nothingQueried) && !text.contains(refusals::noDataToList))
                ran.said << text;
        return ran;
    }

    bool onServer_;
};

/// Holds a road's report to what it should show, or to the fault that the issue knows of it.
struct Verdicts {
    int checked = 0;
    QStringList stillKnown;

    /// Of the sales, or of the profit that they made.
    void judge(const QString& road, const QString& report, bool groups, const Ran& ran,
               const std::vector<Decimal>& expected, bool ofProfit = false) {
        ++checked;
        const bool right = ran.shows(expected) && ran.said.isEmpty();
        const QString state = groups ? "on" : "off";
        if (isKnown(road, report, ofProfit ? &KnownFault::profits : &KnownFault::reports)) {
            if (right)
                stillKnown << road + " " + report + (ofProfit ? " 毛利" : "") + " 資料群組 " + state;
            return;
        }
        EXPECT_TRUE(right) << qPrintable(report)
                           << (ofProfit ? " shows another profit of " : " leaves out the sale of ") << qPrintable(road)
                           << " with 資料群組 " << qPrintable(state) << ": expected one of "
                           << qPrintable(texts(expected)) << ", shows " << qPrintable(texts(ran.figures)) << ", said "
                           << qPrintable(ran.said.join(" / "));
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

/// The reports that a road's documents do not reach, and why.
const std::map<QString, std::pair<QStringList, const char*>> notReachedByRoad{
    {"銷貨資料匯入",
     {{"pctmcard", "pcreditc"},
      "a set brought in moves no customer's credit in use, which 使用額度檢核 counts again from the slips"}},
};

/// The reports that a road's documents should reach: of what is owed only where something is.
QStringList reached(QStringList reports, const QString& road, bool paid) {
    if (paid)
        reports.removeIf([](const QString& name) { return owedOnly.contains(name); });
    if (const auto left = notReachedByRoad.find(road); left != notReachedByRoad.end())
        reports.removeIf([&](const QString& name) { return left->second.first.contains(name); });
    return reports;
}

void sweepRoads(bool onServer) {
    // The reports that show the slip form's sale are those that every road's must reach; those of the sales pads
    // that do not are declared so.
    QStringList salesReports, returnReports, profitReports, returnProfitReports;
    // The profit of the sale, and of what is kept of it and of what came back.
    const Decimal profit = (sale.price - sale.cost) * sale.quantity;
    const std::vector<Decimal> profitsAfterReturn{(sale.price - sale.cost) * (sale.quantity - sale.returned),
                                                  (sale.price - sale.cost) * sale.returned};
    {
        RoadFirm reference(onServer);
        saleRoad(slipForm).sell(reference.firm, reference.clerk, sale);
        const QStringList all = reference.reports();
        ASSERT_GT(all.size(), 150) << "the reports of the menu";
        const std::map<QString, Ran> ran = reference.run(all);
        salesReports = showing(ran, takings(reference.books(), outp::table));
        profitReports = showing(ran, {profit});

        // A return of some of it by the return form: the reports that show it, or what the sale nets after it.
        returnRoads().front().takeBack(reference.firm, reference.clerk, sale,
                                       reference.books().value(outp::tradeno, from(outp::table)));
        const std::vector<Decimal> sold = takings(reference.books(), outp::table);
        const std::vector<Decimal> back = takings(reference.books(), outback::table);
        const std::map<QString, Ran> afterReturn = reference.run(all);
        returnReports = showing(afterReturn, {sold[0] - back[0], sold[1] - back[1], back[0], back[1]});
        returnProfitReports = showing(afterReturn, profitsAfterReturn);

        for (const QString& name : reference.reportsOf(salesPads))
            if (ran.contains(name) && !salesReports.contains(name) && !returnReports.contains(name)) {
                EXPECT_TRUE(showNoSale.contains(name))
                    << qPrintable(name) << ", a report of the sales pads, shows nothing of the slip form's sale; said "
                    << qPrintable(ran.at(name).said.join(" / "));
            }
    }
    ASSERT_GT(salesReports.size(), 40);
    ASSERT_GT(returnReports.size(), 20);
    ASSERT_GT(profitReports.size(), 10);
    ASSERT_GT(returnProfitReports.size(), 5);

    Verdicts verdicts;
    for (const SaleRoad& road : saleRoads()) {
        SCOPED_TRACE(road.name.toStdString());
        RoadFirm shop(onServer);
        road.sell(shop.firm, shop.clerk, sale);
        ASSERT_EQ(quantities(shop.books(), opitem::table), sale.quantity) << qPrintable(road.name) << " sold nothing";
        ASSERT_EQ(shop.books().value(outp::amount, from(outp::table)), sale.quantity * sale.price)
            << qPrintable(road.name) << " sold at another price";
        const std::vector<Decimal> expected = takings(shop.books(), outp::table);
        for (const bool groups : {true, false}) {
            shop.withGroups(groups);
            const std::map<QString, Ran> ran = shop.run(reached(salesReports, road.name, road.paid));
            for (const auto& [report, one] : ran) {
                verdicts.judge(road.name, report, groups, one, expected);
                if (profitReports.contains(report))
                    verdicts.judge(road.name, report, groups, one, {profit}, true);
            }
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
            for (const auto& [report, ran] : shop.run(reached(returnReports, road.name, road.paid)))
                verdicts.judge(road.name, report, groups, ran,
                               {sold[0] - back[0], sold[1] - back[1], back[0], back[1]});
        }
    }
    // Each road met every report it is held to, with 資料群組 on and off.
    EXPECT_GE(verdicts.checked, 2 * ((int(salesReports.size()) - int(owedOnly.size())) * int(saleRoads().size()) +
                                     (int(returnReports.size()) - int(owedOnly.size())) * int(returnRoads().size())));
    EXPECT_THAT(verdicts.stillKnown, testing::IsEmpty()) << "mended: take them off the known faults";
}

/// The header columns in which a road's slip, or return, may differ from the slip form's, or the return form's, for
/// the same sale, and why. "*" is every road.
const std::vector<std::tuple<QString, QStringList, const char*>> differsByRoad{
    {"*", {"tradetime"}, "the time of the save"},
    {"銷貨單 包裝",
     {"kindrem", "taxamount"},
     "the simpler layouts' save totals the amount, the tax and the total alone, without the categories' subtotals "
     "and the taxable amount"},
    {"銷貨單 定價",
     {"kindrem", "taxamount"},
     "the simpler layouts' save totals the amount, the tax and the total alone, without the categories' subtotals "
     "and the taxable amount"},
    {"前檯收銀",
     {"ctmno", "salesno", "moneypay", "clsmark", "unpay", "remark", "cashpay", "retcash", "tkname"},
     "the till sells to its walk-in customer as the clerk logged in, is paid in cash with change, and says so"},
    {"前檯收銀 退貨", {"ctmno", "salesno", "remark", "cashpay"}, "the same, paid back out of the drawer"},
    {"觸控銷貨", {"ctmno", "salesno"}, "the touch screen sells to the walk-in customer as the clerk logged in"},
    {"餐廳桌位圖",
     {"ctmno", "imaxno", "bmaxno", "deskno", "moneypay", "clsmark", "unpay", "cashpay", "retcash", "remark"},
     "a table's slip is the walk-in customer's, of a line for each touch, at its table, paid at its checkout in cash "
     "with change"},
    {"簡易桌位圖",
     {"ctmno", "salesno", "imaxno", "bmaxno", "deskno", "moneypay", "clsmark", "unpay", "cashpay", "retcash", "remark"},
     "a seat's slip is the walk-in customer's as the clerk logged in, of a line for each touch, at its seat, paid at "
     "its checkout in cash with change"},
    {"寄售銷貨", {"stno", "stmark", "upno"}, "the goods leave the customer's counter, whose sale the slip names"},
    {"寄售盤點 轉銷貨",
     {"stno", "stmark", "ctmgkno"},
     "the goods leave the customer's counter, whose count the slip names"},
    {"銷貨退回單 代銷貨", {"otradeno"}, "the return names the slip that it was brought in from"},
    {"銷貨退回單 包裝", {"taxamount"}, "the package layout of the return form leaves the taxable amount as it was"},
    {"銷貨退回單 定價", {"taxamount"}, "the list-price layout of the return form leaves the taxable amount as it was"},
};

bool differsOn(const QString& road, const QString& column) {
    return std::ranges::any_of(differsByRoad, [&](const auto& differing) {
        const auto& [roads, columns, why] = differing;
        return (roads == "*" || roads == road) && columns.contains(column);
    });
}

/// Every column of the road's document that differs from the form's, as "column: road's ≠ form's", but those that
/// may differ; those that are known to differ go to `known`.
QStringList headerDifferences(const TableDef& table, const QString& road, const Row& stored, const Row& byForm,
                              QStringList& known) {
    QStringList found;
    for (const ColumnDef& column : table.columns) {
        const QString name = column.name.toString();
        if (name.startsWith(u'_') || differsOn(road, name))
            continue;
        const Value mine = stored.value(column.name), theirs = byForm.value(column.name);
        if (mine.toText() != theirs.toText())
            (isKnown(road, name, &KnownFault::columns) ? known : found)
                << name + ": " + mine.toText() + " ≠ " + theirs.toText();
    }
    return found;
}

/// The columns known to differ that do not.
QStringList mended(const QString& road, const QStringList& known) {
    QStringList columns;
    for (const KnownFault& fault : knownFaults)
        if (fault.roads.contains(road))
            columns << fault.columns;
    columns.removeDuplicates();
    columns.removeIf([&](const QString& column) {
        return std::ranges::any_of(known, [&](const QString& found) { return found.startsWith(column + ":"); });
    });
    return columns;
}

TEST(SalesRoads, EveryRoadStoresTheHeaderThatTheSlipFormStores) {
    const auto slipOf = [](const SaleRoad& road) {
        RoadFirm shop(false);
        road.sell(shop.firm, shop.clerk, sale);
        EXPECT_EQ(shop.books().count(from(outp::table)), 1) << qPrintable(road.name);
        EXPECT_EQ(quantities(shop.books(), opitem::table), sale.quantity) << qPrintable(road.name);
        return shop.books().firstOrBlank(from(outp::table));
    };
    const Row bySlipForm = slipOf(saleRoad(slipForm));
    ASSERT_EQ(bySlipForm[outp::amount], sale.quantity * sale.price);
    for (const SaleRoad& road : saleRoads()) {
        if (road.name == slipForm)
            continue;
        QStringList known;
        EXPECT_THAT(headerDifferences(outp::table, road.name, slipOf(road), bySlipForm, known), testing::IsEmpty())
            << qPrintable(road.name);
        EXPECT_THAT(mended(road.name, known), testing::IsEmpty())
            << qPrintable(road.name) << " stores them now as the slip form does: take them off the known faults";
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
    for (const ReturnRoad& road : returnRoads() | std::views::drop(1)) {
        QStringList known;
        EXPECT_THAT(headerDifferences(outback::table, road.name, returnOf(road), byReturnForm, known),
                    testing::IsEmpty())
            << qPrintable(road.name);
        EXPECT_THAT(mended(road.name, known), testing::IsEmpty())
            << qPrintable(road.name) << " stores them now as the return form does: take them off the known faults";
    }
}

// A clerk of another data group sees nothing of the slip form's sale in a report that shows the clerk's group, and is
// told so where a report tells it. A customer's credit in use is the customer's, whoever sold on it.
TEST(SalesRoads, EveryReportOfTheGroupsShowsAClerkOfAnotherGroupNothingOfTheSale) {
    RoadFirm shop(false);
    saleRoad(slipForm).sell(shop.firm, shop.clerk, sale);
    const std::vector<Decimal> sold = takings(shop.books(), outp::table);
    QStringList reports, showingIt;
    for (const auto& [name, ran] : shop.run(shop.reports()))
        if (ran.showsTheGroup && ran.said.isEmpty() && name != "pcreditc") {
            reports << name;
            if (ran.shows(sold))
                showingIt << name;
        }
    ASSERT_GT(showingIt.size(), 30);
    shop.firm.session.user.group = "D2";
    shop.firm.session.user.groups.list = "D2";
    for (const auto& [name, ran] : shop.run(reports)) {
        EXPECT_FALSE(showingIt.contains(name) && ran.shows(sold)) << qPrintable(name) << " shows another group's sale";
        EXPECT_THAT(ran.said, testing::IsEmpty()) << qPrintable(name);
    }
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
