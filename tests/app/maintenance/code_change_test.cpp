// A code changed in the sample firm: every table holds the new one where it held the old, nothing else changes, and
// the re-totals and the reports give the same figures under it.

#include "app/forms.h"
#include "app/maintenance/codes/code_change.h"
#include "core/settings/system.h"
#include "framework/kinds/report_form.h"
#include "sample/sample_firm.h"
#include "schema/tables/chgdatac.h"
#include "schema/tables/chgitemc.h"
#include "schema/tables/chgitemg.h"
#include "schema/tables/consumer.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "trade/recheck/balances_check.h"
#include "trade/recheck/lots.h"
#include "trade/recheck/recheck.h"

namespace qnvex::app {
namespace {

bool isSheet(const TableDef& table) {
    return table.name.view().starts_with("chgdata") || table.name.view().starts_with("chgitem");
}

struct CodeChanges : testing::Test {
    CodeChanges() {
        sample::fillFirm(firm.session);
        firm.settings.set(setting::activityLog, true);
    }

    QString firstOf(const Column<QString>& code) {
        return firm.store.value(code, from(tableOf(code)).orderBy({code}));
    }
    /// A customer whose code no consumer has, so that what holds its code holds nothing else.
    QString customer() {
        QSet<QString> consumers;
        for (const Row& row : firm.store.fetch(from(consumer::table).select({consumer::consno})))
            consumers.insert(row[consumer::consno]);
        for (const Row& row : firm.store.fetch(from(ctm::table).select({ctm::ctmno}).orderBy({ctm::ctmno})))
            if (!consumers.contains(row[ctm::ctmno]))
                return row[ctm::ctmno];
        return {};
    }

    /// Every row of every table but the change sheets, in stored order, its codes as `changes` leave them.
    std::map<QString, QStringList> books(const std::vector<CodeChange>& changes = {}) {
        std::map<QString, QStringList> all;
        for (const Database& database : databases())
            for (const TableDef* table : database.tables) {
                if (isSheet(*table))
                    continue;
                QStringList& rows = all[table->name.toString()];
                for (const Row& row : firm.store.fetch(from(*table).orderBy({rowId(*table)}))) {
                    QStringList cells;
                    for (const ColumnDef& column : table->columns) {
                        QString text = row.value(column.name).toText();
                        for (const CodeChange& change : changes)
                            if (text == change.from && std::ranges::any_of(holdersOf(change.kind), [&](const auto& h) {
                                    return h.table == table && h.column->name == column.name;
                                }))
                                text = change.to;
                        cells << text;
                    }
                    rows << cells.join(u'|');
                }
            }
        return all;
    }

    /// The text columns of any table, besides those declared to hold something else, that hold the code.
    QStringList stillHolding(CodeKind kind, const QString& code) {
        QStringList found;
        for (const Database& database : databases())
            for (const TableDef* table : database.tables)
                for (const ColumnDef& column : table->columns) {
                    if (column.kind != Kind::text ||
                        std::ranges::any_of(notHolders(kind), [&](const NotAHolder& not_) {
                            return not_.table == table->name && not_.column == column.name;
                        }))
                        continue;
                    if (firm.store.any(from(*table).where(Column<QString>{column} == code)))
                        found << table->name.toString() + "." + column.name.toString();
                }
        return found;
    }

    void retotalEverything() {
        using namespace trade;
        for (const auto retotal : {retotalStock, retotalOrderStock, retotalOverPurchaseStock, retotalInTransitStock,
                                   retotalConsignedStock, retotalLots})
            retotal(firm.session);
        recheckCredit(firm.session, {});
        recheckReceipts(firm.session, {}, {});
        recheckPayments(firm.session, {}, {});
        recheckPoints(firm.session, {});
        for (const Ledger* ledger : {&receivables(), &payables()})
            recheckAdvances(firm.session, *ledger, {});
    }

    /// What each report gives at the criteria it opens with, its codes as `changes` leave them.
    std::map<QString, QStringList> reports(const std::vector<CodeChange>& changes = {}) {
        std::map<QString, QStringList> all;
        firm.prompter.answerWhenever("", Answer::ok);
        for (const QString& name : clerk.forms().names()) {
            clerk.ask(name);
            auto* form = dynamic_cast<ReportForm*>(&clerk.form());
            if (form && clerk.formName().toLower() == name) {
                QStringList& lines = all[name];
                try {
                    const Report report = form->gather(ReportForm::Gathering::whole).held();
                    for (const Row& row : report.rows) {
                        QStringList cells;
                        for (const Value& value : row.values()) {
                            QString text = value.toText();
                            for (const CodeChange& change : changes)
                                if (text == change.from)
                                    text = change.to;
                            cells << text;
                        }
                        lines << cells.join(u'|');
                    }
                } catch (const Error& refused) {
                    lines << "refused: " + refused.message();
                }
            }
            while (!clerk.formName().isEmpty())
                clerk.keys("{Esc}");
        }
        return all;
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(CodeChanges, EveryTableHoldsTheNewCodeAndTheReTotalsAgree) {
    retotalEverything();
    const std::vector<CodeChange> changes{
        {CodeKind::customer, customer(), "CX9"},
        {CodeKind::supplier, firstOf(sup::supno), "VX9"},
        {CodeKind::goods, firstOf(goods::goodno), "GX9"},
        {CodeKind::warehouse, "B", "W9"},
    };
    const auto expected = books(changes);
    for (const CodeChange& change : changes) {
        SCOPED_TRACE(change.from.toStdString());
        const WorkTable preview = previewCodeChange(firm.session, change);
        EXPECT_GT(preview.size(), 3);
        const CodeChangeDone done = applyCodeChange(firm.session, change, "代號更改調整");
        qint64 previewed = 0;
        for (const Row& row : preview)
            previewed += row[codepreview::rows];
        EXPECT_EQ(done.rows, previewed);
        EXPECT_TRUE(QDir(done.backup).exists());
        EXPECT_EQ(done.sheet.isEmpty(), change.kind == CodeKind::warehouse);
        // A warehouse's one letter is found in columns of other meanings.
        if (change.kind != CodeKind::warehouse) {
            EXPECT_EQ(stillHolding(change.kind, change.from), QStringList());
        }
    }
    EXPECT_EQ(books(), expected);
    retotalEverything();
    EXPECT_EQ(books(), expected);

    const Row line = *firm.store.first(from(chgitemg::table));
    EXPECT_EQ(line[chgitemg::goodno], changes[2].from);
    EXPECT_EQ(line[chgitemg::ngoodno], "GX9");
    EXPECT_FALSE(line[chgitemg::ogoodname].isEmpty());
}

TEST_F(CodeChanges, EveryReportGivesTheSameUnderTheNewCodes) {
    const std::vector<CodeChange> changes{
        {CodeKind::customer, customer(), "CX9"},
        {CodeKind::supplier, firstOf(sup::supno), "VX9"},
        {CodeKind::goods, firstOf(goods::goodno), "GX9"},
    };
    const auto before = reports(changes);
    for (const CodeChange& change : changes)
        applyCodeChange(firm.session, change, "代號更改調整");
    const auto after = reports();
    EXPECT_GT(before.size(), 100);
    for (const auto& [name, lines] : before)
        EXPECT_EQ(after.at(name), lines) << name.toStdString();
}

} // namespace
} // namespace qnvex::app
