// What a return names: the document that its goods went out or came in on, which must be on file, live or carried
// forward to history, and of which it takes back no more than is still out.

#include "core/settings/modules.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/hinp.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/hsmop.h"
#include "schema/tables/obitem.h"
#include "schema/tables/outback.h"
#include "trade/relations.h"

namespace qnvex::trade {
namespace {

class Returns : public Relations {};

/// A return that names the document that its goods went out on.
struct Returning {
    const char* what;
    DocumentKind kind;
    /// Makes the document with one line of 3 G, and gives its number.
    std::function<QString(Returns&)> send;
    /// A return of the quantity of G, as its form makes it from that document.
    std::function<Document(const Returns&, const QString& sent, Decimal quantity)> returnOf;
    /// The refusal's words, of the quantity still out and the quantity returned.
    QString refusal;
};

TEST_F(Returns, TakeBackNoMoreThanIsStillOutOfWhatTheyName) {
    const std::vector<Returning> returns{
        {"lent goods", kinds::lendingReturn(),
         [](Returns& firm) {
             return firm.document(kinds::lending(), 3, {{borrow::ctmno, "C1"}});
         },
         [](const Returns& firm, const QString& sent, Decimal quantity) {
             // The bring-in gives each line what its lending line lent.
             return firm.draft(
                 kinds::lendingReturn(), 3,
                 {{retbor::ctmno, "C1"}, {retbor::otradeno, sent}, {retitem::bpkno, 1}, {retitem::returqty, quantity}});
         },
         "借貨單 %1 貨品代號:G 未還數量為%2,本次還貨%3超過未還數量"},
        {"sold goods", kinds::salesReturn(),
         [](Returns& firm) {
             return firm.document(firm.sale, 3, {{outp::ctmno, "C1"}});
         },
         [](const Returns& firm, const QString& sent, Decimal quantity) {
             return firm.draft(kinds::salesReturn(), quantity, {{outback::ctmno, "C1"}, {outback::otradeno, sent}});
         },
         "銷貨單 %1 貨品代號:G 可退數量為%2,退貨數量%3超過可退數量"},
        {"received goods", kinds::purchaseReturn(),
         [](Returns& firm) {
             return firm.document(firm.receiving, 3, {{inp::supno, "S1"}});
         },
         [](const Returns& firm, const QString& sent, Decimal quantity) {
             return firm.draft(kinds::purchaseReturn(), quantity, {{inpback::supno, "S1"}, {inpback::otradeno, sent}});
         },
         "進貨單 %1 貨品代號:G 可退數量為%2,退貨數量%3超過可退數量"},
    };
    for (const Returning& returning : returns) {
        SCOPED_TRACE(returning.what);
        const QString sent = returning.send(*this);
        const auto refusal = [&](Decimal out, Decimal returned) {
            return QString(returning.refusal).arg(sent, out.toString(), returned.toString());
        };
        Document first = save(session, returning.kind, returning.returnOf(*this, sent, 2));

        // 3 went out and 2 came back: 5 more would make 4 from nowhere.
        QStringList before = everything();
        EXPECT_EQ(refusalOf([&] { save(session, returning.kind, returning.returnOf(*this, sent, 5)); }), refusal(1, 5));
        EXPECT_EQ(changesSince(before), QStringList());
        save(session, returning.kind, returning.returnOf(*this, sent, 1));

        // A return's own stored version is not counted against it: saved again as it is, it still fits.
        first = *load(store, returning.kind, first.header[returning.kind.number]);
        first = save(session, returning.kind, first);
        first.lines.at(0).set(returning.kind.table == &retbor::table ? retitem::returqty : common::tradeqty, 3);
        before = everything();
        EXPECT_EQ(refusalOf([&] { save(session, returning.kind, first); }), refusal(2, 3));
        EXPECT_EQ(changesSince(before), QStringList());
    }
}

// A sales slip whose goods came back in part keeps at least what came back, as a lending slip does.
// A sales return typed against the slip that its header names, as one made by bringing in the slip's lines, takes its
// goods back into the lots that the slip sold them from, as far as each has goods out on the slip, in the slip's order.
TEST_F(Returns, OfASlipThatTheHeaderNamesComeBackIntoTheLotsThatTheSlipSoldFrom) {
    settings.set(setting::lotsModule, true);
    for (const char* lot : {"L1", "L2"})
        enter(receiving, 10, {{ipitem::lotno, lot}});
    Document slip = draft(sale, 2, {{outp::ctmno, "C1"}, {opitem::lotno, "L1"}});
    slip.lines.push_back(line(opitem::table, 3, {{opitem::lotno, "L2"}}));
    const QString number = save(session, sale, slip).header[outp::tradeno];
    const auto held = [&](const char* lot) {
        return stored(bgoods::quantity, bgoods::stno == "A" && bgoods::goodno == "G" && bgoods::lotno == lot)
            .toString();
    };
    const auto returned = [&](Decimal quantity) {
        QStringList into;
        for (const Row& line :
             save(session, kinds::salesReturn(),
                  draft(kinds::salesReturn(), quantity,
                        {{outback::ctmno, "C1"}, {outback::otradeno, number}, {obitem::saleprice, 10}}))
                 .lines)
            into << line[obitem::lotno] + ":" + line[obitem::tradeqty].toString();
        return into.join(' ');
    };
    EXPECT_EQ(returned(1), "L1:1");
    EXPECT_EQ(returned(3), "L1:1 L2:2");
    EXPECT_EQ(held("L1") + " " + held("L2"), "10 9");
    EXPECT_EQ(returned(1), "L2:1");
}

TEST_F(Returns, KeepTheSlipTheyNameAtWhatCameBack) {
    const QString slip = document(sale, 3, {{outp::ctmno, "C1"}});
    document(kinds::salesReturn(), 2, {{outback::ctmno, "C1"}, {outback::otradeno, slip}});
    Document edited = *load(store, sale, slip);
    edited.lines.at(0).set(opitem::tradeqty, 1);
    EXPECT_TRUE(refusalOf([&] { save(session, sale, edited); }).endsWith(",貨品代號:G 銷貨數量不可小於已退數量"));
    edited.lines.at(0).set(opitem::tradeqty, 2);
    EXPECT_EQ(refusalOf([&] { save(session, sale, edited); }), "not refused");
}

struct Naming {
    const char* what;
    DocumentKind kind;
    std::vector<std::pair<ColumnDef, Value>> values;
    /// Puts the named document into the history tables alone.
    std::function<void(Returns&)> carryForward;
    QString refusal;
};

TEST_F(Returns, AndReceiptsNameOnlyWhatIsOnFileLiveOrCarriedForward) {
    const std::vector<Naming> namings{
        {"a sales return of slip S09999",
         kinds::salesReturn(),
         {{outback::ctmno, "C1"}, {outback::otradeno, "S09999"}},
         [](Returns& firm) {
             firm.add(houtp::table, {{houtp::tradeno, "S09999"}, {houtp::ctmno, "C1"}});
             firm.add(hopitem::table, {{hopitem::tradeno, "S09999"}, {hopitem::goodno, "G"}, {hopitem::tradeqty, 1}});
         },
         "銷貨單 S09999 不在檔內,無法退貨"},
        {"a purchase return of receiving slip I09999",
         kinds::purchaseReturn(),
         {{inpback::supno, "S1"}, {inpback::otradeno, "I09999"}},
         [](Returns& firm) {
             firm.add(hinp::table, {{hinp::tradeno, "I09999"}, {hinp::supno, "S1"}});
             firm.add(hipitem::table, {{hipitem::tradeno, "I09999"}, {hipitem::goodno, "G"}, {hipitem::tradeqty, 1}});
         },
         "進貨單 I09999 不在檔內,無法退貨"},
        {"a stock receipt made from issue M09999",
         kinds::stockReceipt(),
         {{instock::smopno, "M09999"}},
         [](Returns& firm) {
             firm.add(hsmop::table, {{hsmop::smopno, "M09999"}});
         },
         "領料單 M09999 不在檔內,無法轉入庫"},
    };
    for (const Naming& naming : namings) {
        SCOPED_TRACE(naming.what);
        const QStringList before = everything();
        EXPECT_EQ(refusalOf([&] { save(session, naming.kind, draft(naming.kind, 1, naming.values)); }), naming.refusal);
        // Refused inside the transaction, where the number once drawn stays used.
        EXPECT_EQ(changesSince(before).filter(QRegularExpression("^.(?!seqno:)")), QStringList());
        naming.carryForward(*this);
        EXPECT_EQ(refusalOf([&] { save(session, naming.kind, draft(naming.kind, 1, naming.values)); }), "not refused");
    }
}

} // namespace
} // namespace qnvex::trade
