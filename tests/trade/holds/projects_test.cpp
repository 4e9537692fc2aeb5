// A project is a master row that documents name and charge: a document names only a project on file, and a project
// that a document names is not deleted.

#include "schema/tables/case.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/instock.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/po.h"
#include "schema/tables/prepo.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/smop.h"
#include "trade/holds/holds.h"
#include "trade/relations.h"

namespace qnvex::trade {
namespace {

// Takes eleven kinds of document through the same round against one project: a number not on file
// must be refused with nothing stored, the number on file must be accepted, and the project's
// delete must then be refused until that document is erased. The fixture stores the project and
// answers the delete questions, so the loop runs without stopping. The column is built from its
// name so that one value can be added to the header of whichever kind is being entered.
constexpr auto project = textColumn("caseno", 10);

class Projects : public Relations {
protected:
    Projects() {
        add(case_::table, {{case_::caseno, "P1"}});
        for (const char* question : {"確定刪除本筆資料", "是否確定刪除?"})
            prompter.answerWhenever(question, Answer::yes);
    }

    /// What changed, but for the numbers that a refused save keeps used.
    QStringList changedSince(const QStringList& before) {
        QStringList changes = changesSince(before);
        // The first character of a change is skipped, so a counter row is dropped whichever mark
        // it starts with.
        changes.removeIf([](const QString& row) { return row.mid(1).startsWith("seqno:"); });
        return changes;
    }

    QString deleteRefusal() {
        // Runs the delete's check alone; the project row stays on file for the next kind.
        return refusalOf([&] { refuseHeldErase(store, case_::table, *store.first(from(case_::table))); });
    }
};

TEST_F(Projects, EveryDocumentNamesOneOnFileAndHoldsIt) {
    const struct {
        const char* caption;
        DocumentKind kind;
        Values values;
    } documents[] = {
        {"訂單", kinds::customerOrder(), {{salc::ctmno, "C1"}}},
        {"報價單", kinds::customerQuotation(), {{quot::ctmno, "C1"}}},
        {"銷貨單", kinds::salesSlip(), {{outp::ctmno, "C1"}}},
        {"退貨單", kinds::salesReturn(), {{outback::ctmno, "C1"}}},
        {"請購單", kinds::requisition(), {{prepo::supno, "S1"}}},
        {"採購單", kinds::purchaseOrder(), {{po::supno, "S1"}}},
        {"進貨單", kinds::receiving(), {{inp::supno, "S1"}}},
        {"退貨單", kinds::purchaseReturn(), {{inpback::supno, "S1"}}},
        {"借貨單", kinds::lending(), {{borrow::ctmno, "C1"}}},
        {"領料單", kinds::materialIssue(), {}},
        {"入庫單", kinds::stockReceipt(), {}},
    };
    for (const auto& [caption, kind, values] : documents) {
        SCOPED_TRACE(caption);
        const QStringList before = everything();
        Values named = values;
        named.emplace_back(project, "P9");
        EXPECT_EQ(refusalOf([&] { enter(kind, 1, named); }), "專案 P9 不在檔內,無法使用");
        EXPECT_EQ(changedSince(before), QStringList());

        // The last pair is the project added above, so P1 replaces P9 and the rest stays as it was
        // refused.
        named.back().second = "P1";
        const Document document = enter(kind, 1, named);
        EXPECT_EQ(deleteRefusal(), QString("此專案已由%1 %2 使用,無法刪除").arg(caption, document.header[kind.number]));
        erase(session, kind, document.header[kind.number]);
        // With its one holder gone the project is free again, which the next kind relies on.
        EXPECT_EQ(deleteRefusal(), "not refused");
    }
}

} // namespace
} // namespace qnvex::trade
