#include "core/settings/modules.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/system.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/hcashin.h"
#include "schema/tables/hcashtrb.h"
#include "schema/tables/hinp.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/htran.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sup.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "support/random_documents.h"
#include "support/server_session.h"
#include "support/test_database.h"
#include "support/test_firm.h"
#include "support/test_server.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/document/kinds.h"
#include "trade/document/save.h"
#include "trade/movements/movements.h"
#include "trade/recheck/lots.h"
#include "trade/recheck/recheck.h"
#include "trade/settlement/ledger.h"
#include "trade/settlement/write_off.h"

#include <gmock/gmock.h>

namespace qnvex::trade {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

QString refusalOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Refusal& refusal) {
        return refusal.message();
    }
    return "not refused";
}

/// Every figure that the re-totals and the stock reports give, as text to compare.
std::vector<QString> figuresOf(Session& books_) {
    std::vector<QString> all;
    const auto add = [&](const QString& what, const WorkTable& rows, std::vector<ColumnDef> columns) {
        for (const Row& row : rows) {
            QString line = what;
            for (const ColumnDef& column : columns)
                line += " " + row.value(column.name).toText();
            all.push_back(line);
        }
    };
    add("dgoods", books_.store.fetch(from(dgoods::table).orderBy({dgoods::stno, dgoods::goodno})),
        {dgoods::stno, dgoods::goodno, dgoods::quantity});
    add("bgoods",
        books_.store.fetch(from(bgoods::table)
                               .where(bgoods::quantity != 0)
                               .orderBy({bgoods::stno, bgoods::goodno, bgoods::lotno})),
        {bgoods::stno, bgoods::goodno, bgoods::lotno, bgoods::quantity});
    add("goods", books_.store.fetch(from(goods::table).orderBy({goods::goodno})), {goods::goodno, goods::quantity});
    add("stock", stockTotals(books_, MovementProfile::stockReport),
        {moved::stno, moved::goodno, moved::tradeqty});
    add("lots", lotTotals(books_, MovementProfile::retotal, {}, false),
        {moved::stno, moved::goodno, moved::lotno, moved::tradeqty});
    add("credit", books_.store.fetch(from(ctm::table).orderBy({ctm::ctmno})), {ctm::ctmno, ctm::usecredit, ctm::prepay});
    add("counters", books_.store.fetch(from(cgoods::table).where(cgoods::tradeqty != 0).orderBy({cgoods::ctmno, cgoods::goodno})),
        {cgoods::ctmno, cgoods::goodno, cgoods::tradeqty});
    for (const Ledger* ledger : {&receivables(), &payables()}) {
        std::map<QString, Decimal> owed;
        books_.store.forEach(from(ledger->slips),
                             [&](const Row& row) { owed[ledger->partnerOf(row)] += row[outp::unpay]; });
        books_.store.forEach(from(ledger->returns).where(Term(*ledger->returns.column("paymark")) != 2),
                             [&](const Row& row) { owed[ledger->partnerOf(row)] -= row.value("tamount").toDecimal(); });
        for (const auto& [partner, amount] : owed)
            if (amount != 0)
                all.push_back("owed " + partner + " " + amount.toString());
    }
    return all;
}

void retotalAll(Session& books_) {
    retotalStock(books_);
    retotalLots(books_);
    retotalConsignedStock(books_);
    recheckCredit(books_, {});
    recheckReceipts(books_, {}, {});
    recheckPayments(books_, {}, {});
}


/// A month of a small firm with lots: two receipts of two lots, a slip settled with its return offset, a slip partly
/// paid, one unpaid, a transfer between warehouses, a supplier paid for one receipt, and a slip after the day.
class Month {
public:
    explicit Month(Session& books) : books_(books) {
        books.settings.set(setting::lotsModule, true);
        for (const char* code : {"G", "H"})
            insert(goods::table, Row(goods::table).set(goods::goodno, code).set(goods::cost, 40));
        for (const char* code : {"C1", "C2"})
            insert(ctm::table, Row(ctm::table).set(ctm::ctmno, code));
        insert(sup::table, Row(sup::table).set(sup::supno, "S1"));
    }

    void make() {
        r1 = slip(kinds::receiving(), {{inp::supno, "S1"}}, {{"G", "L1", 10, 50}, {"H", "", 4, 30}});
        r2 = slip(kinds::receiving(), {{inp::supno, "S1"}}, {{"G", "L2", 5, 50}});
        s1 = slip(kinds::salesSlip(), {{outp::ctmno, "C1"}}, {{"G", "L1", 4, 100}});
        b1 = slip(kinds::salesReturn(), {{outback::ctmno, "C1"}, {outback::otradeno, s1}}, {{"G", "L1", 1, 100}});
        s2 = slip(kinds::salesSlip(), {{outp::ctmno, "C1"}}, {{"G", "L2", 2, 100}});
        s3 = slip(kinds::salesSlip(), {{outp::ctmno, "C2"}}, {{"H", "", 1, 100}});
        Document moving{Row(tran::table).set(tran::tradedate, day).set(tran::stno, "A").set(tran::istno, "B")};
        moving.lines = {Row(tritem::table).set(tritem::goodno, "G").set(tritem::lotno, "L1").set(tritem::tradeqty, 2)};
        t1 = save(books_, kinds::transfer(), moving).header[tran::tradeno];
        const Decimal s1Total = total(outp::table, s1), b1Total = total(outback::table, b1);
        e1 = writeOff(receivables(), "C1", {{s1, s1Total}}, {b1}, s1Total - b1Total);
        e2 = writeOff(receivables(), "C1", {{s2, 100}}, {}, 100);
        p1 = writeOff(payables(), "S1", {{r1, total(inp::table, r1)}}, {}, total(inp::table, r1));
        later = slip(kinds::salesSlip(), {{outp::ctmno, "C2"}, {outp::tradedate, day.addDays(5)}}, {{"G", "L2", 1, 100}});
        books_.settings.set(setting::closingDate, day.addDays(20));
        // The figures to keep are the re-totals' own.
        retotal();
    }

    std::vector<QString> figures() { return figuresOf(books_); }

    void retotal() { retotalAll(books_); }

    CarryForwardCriteria everything() const {
        std::vector<const TableDef*> kinds;
        for (const CarriedKind& kind : carriedKinds())
            kinds.push_back(kind.header);
        return {.until = day, .kinds = kinds};
    }

    /// Each document of the preview: "number moves" or "number why".
    static std::map<QString, QString> listed(const WorkTable& preview) {
        std::map<QString, QString> said;
        for (const Row& row : preview)
            said[row[carried::number]] = row[carried::moves] == 1 ? "moves" : row[carried::why];
        return said;
    }

    bool carried(const TableDef& twin, const Column<QString>& number, const QString& code) {
        return books_.store.any(from(twin, number.table).where(number == code));
    }

    const Date day{2025, 3, 10};
    QString r1, r2, s1, b1, s2, s3, t1, e1, e2, p1, later;

private:
    struct Line {
        const char* goods;
        const char* lot;
        int quantity;
        int price;
    };

    void insert(const TableDef& table, const Row& row) { books_.store.insert(table, row); }

    QString slip(const DocumentKind& kind, const std::vector<std::pair<ColumnDef, Value>>& values,
                 const std::vector<Line>& lines) {
        Document draft{Row(*kind.table).set(kind.date, day).set(*kind.table->column("stno"), "A")};
        for (const auto& [column, value] : values)
            draft.header.set(column, value);
        for (const Line& line : lines) {
            Row row(*kind.lines.table);
            row.setValue("goodno", line.goods).setValue("lotno", line.lot);
            row.setValue("tradeqty", Decimal(line.quantity)).setValue("saleprice", Decimal(line.price));
            draft.lines.push_back(row);
        }
        return save(books_, kind, draft).header[kind.number];
    }

    Decimal total(const TableDef& table, const QString& number) {
        return books_.store.first(from(table).where(in(table.name, outp::tradeno) == number))->value("tamount").toDecimal();
    }

    QString writeOff(const Ledger& ledger, const char* partner, const std::vector<std::pair<QString, Decimal>>& slips,
                     const std::vector<QString>& returns, Decimal paid) {
        Decimal settled = 0;
        for (const auto& slip : slips)
            settled += slip.second;
        Document draft{Row(ledger.writeOffs)};
        draft.header.setValue(ledger.partner.name, QString(partner))
            .setValue("datadate", day)
            .setValue("cashpay", paid)
            .setValue("totpay", settled);
        for (const auto& [number, amount] : slips)
            draft.lines.push_back(Row(ledger.slipLines).setValue("tradeno", number).setValue("tpay", amount));
        for (const QString& number : returns)
            draft.extraLines.push_back(
                Row(ledger.returnLines).setValue("tradeno", number).setValue("cashmark", Value(true)));
        return save(books_, writeOffKind(ledger), draft).header[cashin::cashino];
    }

    Session& books_;
};

class CarryingForward : public testing::Test, public TestFirm {
protected:
    CarryingForward() { month.make(); }
    Month month{session};
};

TEST_F(CarryingForward, ThePreviewSaysWhatMovesAndWhyTheRestStays) {
    const auto said = Month::listed(previewCarryForward(session, month.everything()));
    EXPECT_EQ(said.at(month.s1), "moves");
    EXPECT_EQ(said.at(month.b1), "moves");
    EXPECT_EQ(said.at(month.e1), "moves");
    EXPECT_EQ(said.at(month.r1), "moves");
    EXPECT_EQ(said.at(month.p1), "moves");
    EXPECT_EQ(said.at(month.t1), "moves");
    EXPECT_EQ(said.at(month.s2), "部分沖帳");
    EXPECT_EQ(said.at(month.e2), "與銷貨單 " + month.s2 + " 相關,其部分沖帳");
    EXPECT_EQ(said.at(month.s3), "未沖帳");
    EXPECT_EQ(said.at(month.r2), "未沖帳");
    EXPECT_FALSE(said.contains(month.later));

    // A write-off not chosen keeps its slips, and so what the slips hold.
    CarryForwardCriteria slipsOnly = month.everything();
    std::erase(slipsOnly.kinds, &cashin::table);
    const auto without = Month::listed(previewCarryForward(session, slipsOnly));
    EXPECT_EQ(without.at(month.s1), "與收款單 " + month.e1 + " 相關,其不在結轉條件內");
    EXPECT_EQ(without.at(month.r1), "moves");

    settings.set(setting::closingDate, month.day.addDays(-1));
    EXPECT_EQ(refusalOf([&] { previewCarryForward(session, month.everything()); }),
              "結轉日期不可大於系統關帳日 " + session.format(month.day.addDays(-1)));
}

TEST_F(CarryingForward, EveryReTotalGivesAfterwardsWhatItGaveBefore) {
    const std::vector<QString> before = month.figures();
    const WorkTable preview = previewCarryForward(session, month.everything());
    const CarriedForward done = carryForward(session, month.everything(), preview, "outptran");
    EXPECT_EQ(done.documents, 6);
    EXPECT_THAT(done.changedMeanwhile, IsEmpty());
    EXPECT_EQ(done.openings.size(), 2u) << "one for each warehouse";

    EXPECT_TRUE(month.carried(houtp::table, outp::tradeno, month.s1));
    EXPECT_TRUE(month.carried(hopitem::table, opitem::tradeno, month.s1));
    EXPECT_TRUE(month.carried(houtback::table, outback::tradeno, month.b1));
    EXPECT_TRUE(month.carried(hcashin::table, cashin::cashino, month.e1));
    EXPECT_TRUE(month.carried(hcashtrb::table, cashtrb::cashino, month.e1));
    EXPECT_TRUE(month.carried(hinp::table, inp::tradeno, month.r1));
    EXPECT_TRUE(month.carried(htran::table, tran::tradeno, month.t1));
    EXPECT_FALSE(store.any(from(outp::table).where(outp::tradeno == month.s1)));
    EXPECT_FALSE(store.any(from(cashtra::table).where(cashtra::cashino == month.e1)));
    EXPECT_TRUE(store.any(from(outp::table).where(outp::tradeno == month.s2)));
    EXPECT_EQ(store.value(hipitem::orgsalepri, from(hipitem::table).where(hipitem::tradeno == month.r1)),
              Decimal(0));

    EXPECT_EQ(month.figures(), before) << "as the documents left them";
    month.retotal();
    EXPECT_EQ(month.figures(), before) << "as the re-totals find them";
    // The openings are left out where the reports leave openings out.
    EXPECT_EQ(store.count(from(ipitem::table).where(ipitem::hmark == 1)),
              store.count(from(ipitem::table).where(oneOf(ipitem::tradeno, done.openings))));

    // A second carry-forward of the same day moves nothing more, and adds to the same openings.
    const CarriedForward again =
        carryForward(session, month.everything(), previewCarryForward(session, month.everything()), "outptran");
    EXPECT_EQ(again.documents, 0);
    month.retotal();
    EXPECT_EQ(month.figures(), before);
}

TEST_F(CarryingForward, AMovedNumberIsNotGivenAgain) {
    carryForward(session, month.everything(), previewCarryForward(session, month.everything()), "outptran");
    // Typed numbers, as a firm may switch to them.
    settings.set(setting::salesSlipNumbering, 1);
    Document typed{Row(outp::table)
                       .set(outp::tradeno, month.s1)
                       .set(outp::tradedate, month.day.addDays(25))
                       .set(outp::ctmno, "C1")
                       .set(outp::stno, "A")};
    typed.lines = {Row(opitem::table).set(opitem::goodno, "H").set(opitem::tradeqty, 1)};
    EXPECT_EQ(refusalOf([&] { save(session, kinds::salesSlip(), typed); }), keyExists().message());
}

TEST_F(CarryingForward, ADocumentChangedAtAnotherWorkstationAfterThePreviewStaysWithWhatHoldsIt) {
    const WorkTable preview = previewCarryForward(session, month.everything());
    // Another workstation, the month opened again, takes back part of what the write-off paid on the first slip.
    settings.set(setting::closingDate, Date());
    const DocumentKind kind = writeOffKind(receivables());
    Document edited = *load(store, kind, month.e1);
    edited.lines[0].set(cashtra::tpay, edited.lines[0][cashtra::tpay] - 10);
    edited.header.set(cashin::cashpay, edited.header[cashin::cashpay] - 10).set(cashin::totpay,
                                                                               edited.header[cashin::totpay] - 10);
    save(session, kind, edited);
    settings.set(setting::closingDate, month.day.addDays(20));
    const std::vector<QString> before = month.figures();

    const CarriedForward done = carryForward(session, month.everything(), preview, "outptran");
    EXPECT_THAT(done.changedMeanwhile, testing::UnorderedElementsAre(month.s1, month.b1, month.e1));
    EXPECT_EQ(done.documents, 3) << "the receipt, its payment and the transfer";
    EXPECT_TRUE(store.any(from(outp::table).where(outp::tradeno == month.s1)));
    EXPECT_TRUE(store.any(from(cashtra::table).where(cashtra::cashino == month.e1)));
    month.retotal();
    EXPECT_EQ(month.figures(), before);
}

// Documents of every kind, holding one another as in a firm: whatever moves, the re-totals find what they found.
TEST(CarryingForwardRandomly, LeavesEveryReTotalAsItWasAndNoLiveRowNamingWhatMoved) {
    TestFirm firm;
    RandomDocuments(firm, kindsOfTheRun()).run(3000);
    retotalAll(firm.session);
    const std::vector<QString> before = figuresOf(firm.session);
    const Date until(2025, 2, 15);
    firm.settings.set(setting::closingDate, until);
    std::vector<const TableDef*> kinds;
    for (const CarriedKind& kind : carriedKinds())
        kinds.push_back(kind.header);
    const CarryForwardCriteria criteria{.until = until, .kinds = kinds};
    const WorkTable preview = previewCarryForward(firm.session, criteria);
    const CarriedForward done = carryForward(firm.session, criteria, preview, "outptran");
    EXPECT_GT(done.documents, 20);
    EXPECT_GT(std::ranges::count_if(preview, [](const Row& row) { return row[carried::moves] == 0; }), 20);
    EXPECT_THAT(figuresOf(firm.session), ElementsAreArray(before));
    retotalAll(firm.session);
    EXPECT_THAT(figuresOf(firm.session), ElementsAreArray(before));
    // What stays names only what stays.
    for (const Ledger* ledger : {&receivables(), &payables()}) {
        const auto slip = ledger->of(ledger->slipLines, cashtra::tradeno);
        EXPECT_FALSE(firm.store.any(
            from(ledger->slipLines)
                .where(slip != "" && !oneOf(slip, from(ledger->slips).select({ledger->of(ledger->slips, outp::tradeno)})))));
    }
}

TEST(CarryingForwardOnTheServerRoute, MovesThereWithTheSameFigures) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    Month month(books);
    month.make();
    const std::vector<QString> before = month.figures();
    const CarriedForward done =
        carryForward(books, month.everything(), previewCarryForward(books, month.everything()), "outptran");
    EXPECT_EQ(done.documents, 6);
    EXPECT_TRUE(month.carried(houtp::table, outp::tradeno, month.s1));
    month.retotal();
    EXPECT_EQ(month.figures(), before);
}

} // namespace
} // namespace qnvex::trade
