// A code changed in the sample firm: every table holds the new one where it held the old, nothing else changes, and
// the re-totals and the reports give the same figures under it.

#include "app/forms.h"
#include "app/maintenance/codes/code_change.h"
#include "core/settings/system.h"
#include "framework/kinds/report_form.h"
#include "salesdocs/slip_rules/rules.h"
#include "sample/sample_firm.h"
#include "schema/tables/chgdatac.h"
#include "schema/tables/chgitemc.h"
#include "schema/tables/chgitemg.h"
#include "schema/tables/consumer.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/refusal_of.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/recheck/balances_check.h"
#include "trade/recheck/lots.h"
#include "trade/recheck/recheck.h"
#include "trade/saving/save.h"

namespace qnvex::app {
namespace {

// The sheets are where a change records itself, so applying one adds rows here that no earlier
// picture of the tables could hold. They are told by the start of their names, so a sheet named
// otherwise would be compared with the other tables.
bool isSheet(const TableDef& table) {
    return table.name.view().starts_with("chgdata") || table.name.view().starts_with("chgitem");
}

// The test framework builds a new fixture for each test, so a code changed in one test is still
// the old one in the next.
struct CodeChanges : testing::Test {
    CodeChanges() {
        sample::fillFirm(firm.session);
        firm.settings.set(setting::activityLog, true);
    }

    QString firstOf(const Column<QString>& code) { return firm.store.value(code, from(tableOf(code)).orderBy({code})); }
    /// A customer whose code no consumer has, so that what holds its code holds nothing else.
    QString customer() {
        // Customers are walked in code order, so the same one is found each time until its own
        // code changes. An empty string comes back when every customer's code is also a
        // consumer's.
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
        // Given changes, this works out what the tables should hold afterwards, before anything is
        // applied; given none, it gives what they hold now. Each row becomes one line under its
        // table's name, so a mismatch shows both.
        std::map<QString, QStringList> all;
        for (const Database& database : databases())
            for (const TableDef* table : database.tables) {
                if (isSheet(*table))
                    continue;
                QStringList& rows = all[table->name.toString()];
                // Rows are compared by position, so a change that deleted a row and inserted it
                // again elsewhere would fail even with the right codes in it.
                for (const Row& row : firm.store.fetch(from(*table).orderBy({rowId(*table)}))) {
                    QStringList cells;
                    for (const ColumnDef& column : table->columns) {
                        QString text = row.value(column.name).toText();
                        // A cell is rewritten only if its whole text is the old code and its
                        // column is declared to hold that kind. With warehouse B becoming W9, a B
                        // in an undeclared column stays B, so a change that reached too far would
                        // show. Changes run in list order, each on the text the previous one left.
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
        // This looks wider than the declared holders: a text column that nobody declared either
        // way is searched too, so a forgotten one turns up as table.column. The change sheets are
        // not skipped, and since they keep the old code on purpose, those columns have to be among
        // notHolders.
        QStringList found;
        for (const Database& database : databases())
            for (const TableDef* table : database.tables)
                for (const ColumnDef& column : table->columns) {
                    // The trailing underscore is needed because not is a reserved word in C++.
                    if (column.kind != Kind::text || std::ranges::any_of(notHolders(kind), [&](const NotAHolder& not_) {
                            return not_.table == table->name && not_.column == column.name;
                        }))
                        continue;
                    if (firm.store.any(from(*table).where(Column<QString>{column} == code)))
                        found << table->name.toString() + "." + column.name.toString();
                }
        return found;
    }

    // Run before a picture is taken, this settles the stored totals so that later differences come
    // from the change alone. Run after it, it rebuilds the totals from the documents, and a code
    // left behind in one table would move a figure.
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
        // Each report is opened by name through the clerk, as a person would, and its rows become
        // lines under that name. The old codes are swapped in the result only, so the criteria and
        // the tables are untouched.
        std::map<QString, QStringList> all;
        firm.prompter.answerWhenever("", Answer::ok);
        for (const QString& name : clerk.forms().namesOf<ReportKind>()) {
            clerk.ask(name);
            auto* form = dynamic_cast<ReportForm*>(&clerk.form());
            // A name that does not leave its own report form in front gets no entry at all, so it
            // is not mistaken for a report without rows.
            if (form && clerk.formName().toLower() == name) {
                QStringList& lines = all[name];
                try {
                    const Report report = form->gather(ReportForm::Gathering::whole).held();
                    for (const Row& row : report.rows) {
                        QStringList cells;
                        for (const Value& value : row.values()) {
                            // Unlike books, this does not ask which column the cell is in: any
                            // cell that equals the old code is rewritten. A code inside a longer
                            // text stays as it is.
                            QString text = value.toText();
                            for (const CodeChange& change : changes)
                                if (text == change.from)
                                    text = change.to;
                            cells << text;
                        }
                        lines << cells.join(u'|');
                    }
                } catch (const Error& refused) {
                    // A refusal counts as the report's result, so a report that is refused before
                    // the change must be refused with the same message after it.
                    lines << "refused: " + refused.message();
                }
                // A list in the order of the codes puts the new one elsewhere.
                lines.sort();
            }
            // More than one form may be open by now, so Escape is pressed until none is left and
            // the next report starts from an empty desk.
            while (!clerk.formName().isEmpty())
                clerk.keys("{Esc}");
        }
        return all;
    }

    // The firm has to be declared before the clerk, which is built from it and must be destroyed
    // first.
    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(CodeChanges, EveryTableHoldsTheNewCodeAndTheReTotalsAgree) {
    retotalEverything();
    // The order matters below, where the goods change is picked out as changes[2].
    const std::vector<CodeChange> changes{
        {CodeKind::customer, customer(), "CX9"},
        {CodeKind::supplier, firstOf(sup::supno), "VX9"},
        {CodeKind::goods, firstOf(goods::goodno), "GX9"},
        {CodeKind::warehouse, "B", "W9"},
    };
    // The expected picture must be taken before the first change, while the old codes are still
    // there to be replaced.
    const auto expected = books(changes);
    for (const CodeChange& change : changes) {
        SCOPED_TRACE(change.from.toStdString());
        const WorkTable preview = previewCodeChange(firm.session, change);
        EXPECT_GT(preview.size(), 3);
        const CodeChangeDone done = applyCodeChange(firm.session, change, "代號更改調整");
        // The preview must promise exactly what is carried out: if it lists 3 rows in one table
        // and 2 in another, the change has to report 5.
        qint64 previewed = 0;
        for (const Row& row : preview)
            previewed += row[codepreview::rows];
        EXPECT_EQ(done.rows, previewed);
        EXPECT_TRUE(QDir(done.backup).exists());
        // A warehouse change leaves no sheet, while each of the other three kinds names the one it
        // wrote.
        EXPECT_EQ(done.sheet.isEmpty(), change.kind == CodeKind::warehouse);
        // A warehouse's one letter is found in columns of other meanings.
        if (change.kind != CodeKind::warehouse) {
            EXPECT_EQ(stillHolding(change.kind, change.from), QStringList());
        }
    }
    // This first comparison proves the change itself; the one after the re-totals proves that the
    // documents still add up to the stored figures under the new codes.
    EXPECT_EQ(books(), expected);
    retotalEverything();
    EXPECT_EQ(books(), expected);

    // Only one goods code is changed here, so the first line of the goods sheet is that change,
    // with the old code, the new one and the old name side by side.
    const Row line = *firm.store.first(from(chgitemg::table));
    EXPECT_EQ(line[chgitemg::goodno], changes[2].from);
    EXPECT_EQ(line[chgitemg::ngoodno], "GX9");
    EXPECT_FALSE(line[chgitemg::ogoodname].isEmpty());
}

/// The new codes keep the old ones' places among the codes, as a report that opens on the first code takes them.
TEST_F(CodeChanges, EveryReportGivesTheSameUnderTheNewCodes) {
    const QString customer = this->customer(), supplier = firstOf(sup::supno), item = firstOf(goods::goodno);
    // Adding a letter at the end keeps the order: C1 becomes C1X, which still sorts before C2,
    // whereas a code such as CX9 could move past its neighbours.
    const std::vector<CodeChange> changes{
        {CodeKind::customer, customer, customer + "X"},
        {CodeKind::supplier, supplier, supplier + "X"},
        {CodeKind::goods, item, item + "X"},
    };
    const auto before = reports(changes);
    for (const CodeChange& change : changes)
        applyCodeChange(firm.session, change, "代號更改調整");
    const auto after = reports();
    // Guards against a comparison that passes because hardly any report was opened.
    EXPECT_GT(before.size(), 100);
    for (const auto& [name, lines] : before)
        // The activity log lists the change itself.
        if (name != "pstlog") {
            EXPECT_EQ(after.at(name), lines) << name.toStdString();
        }
}

/// Two customers become one: every document of the old one is the new one's, the old record goes, and the credit
/// used, the advances and the points add up to what the re-checks make of the documents.
TEST_F(CodeChanges, MergingTwoCustomersAddsTheirBalances) {
    retotalEverything();
    const QString old = customer();
    QString kept;
    // The customer to keep is the first other one, in code order, with both a sales slip and an
    // advance, so that slips and advances really have something to be joined to. Once one is
    // found, the isEmpty test spares the remaining queries.
    for (const Row& row :
         firm.store.fetch(from(ctm::table).select({ctm::ctmno}).where(ctm::ctmno != old).orderBy({ctm::ctmno})))
        if (kept.isEmpty() && firm.store.any(from(outp::table).where(outp::ctmno == row[ctm::ctmno])) &&
            firm.store.any(from(cprepay::table).where(cprepay::ctmno == row[ctm::ctmno])))
            kept = row[ctm::ctmno];
    const auto customerRow = [&](const QString& code) {
        return firm.store.firstOrBlank(from(ctm::table).where(ctm::ctmno == code));
    };
    const auto slipsOf = [&](const QString& code) {
        return firm.store.count(from(outp::table).where(outp::ctmno == code));
    };
    // Both records are copied now, because the old one is gone by the time the sums are checked.
    const Row a = customerRow(old), b = customerRow(kept);
    const qint64 slips = slipsOf(old) + slipsOf(kept);
    // Without slips on both sides and some credit used, the sums below would hold even if nothing
    // were merged.
    ASSERT_GT(slipsOf(old), 0);
    ASSERT_GT(slipsOf(kept), 0);
    ASSERT_FALSE(a[ctm::usecredit].isZero() && b[ctm::usecredit].isZero());
    // Advances are summed by currency over both customers. If the old one has 100 NTD and the kept
    // one 50 NTD and 20 USD, the merge must give 150 NTD and 20 USD.
    const auto advances = [&] {
        std::map<QString, Decimal> byCurrency;
        for (const Row& row :
             firm.store.fetch(from(cprepay::table).where(oneOf(cprepay::ctmno, QStringList{old, kept}))))
            byCurrency[row[cprepay::curtype]] += row[cprepay::prepay];
        return byCurrency;
    }();

    // Without the fourth member set, a new code that is already on file is refused at the preview;
    // the same change with it set goes through.
    EXPECT_THAT(refusalOf([&] {
                    previewCodeChange(firm.session, {CodeKind::customer, old, kept});
                }).toStdString(),
                testing::HasSubstr("已存在"));
    const CodeChange merge{CodeKind::customer, old, kept, true};
    EXPECT_FALSE(previewCodeChange(firm.session, merge).empty());
    const CodeChangeDone done = applyCodeChange(firm.session, merge, "代號更改調整");

    EXPECT_FALSE(firm.store.any(from(ctm::table).where(ctm::ctmno == old)));
    EXPECT_EQ(firm.store.count(from(ctm::table).where(ctm::ctmno == kept)), 1);
    EXPECT_EQ(slipsOf(kept), slips);
    const Row merged = customerRow(kept);
    EXPECT_EQ(merged[ctm::usecredit], a[ctm::usecredit] + b[ctm::usecredit]);
    EXPECT_EQ(merged[ctm::prepay], a[ctm::prepay] + b[ctm::prepay]);
    EXPECT_EQ(merged[ctm::pointqty], a[ctm::pointqty] + b[ctm::pointqty]);
    std::map<QString, Decimal> after;
    for (const Row& row : firm.store.fetch(from(cprepay::table).where(cprepay::ctmno == kept)))
        after[row[cprepay::curtype]] += row[cprepay::prepay];
    EXPECT_EQ(after, advances);
    // One row must remain for each currency. Two NTD rows left side by side would give the right
    // sum, but a count of 2 against a map of size 1.
    EXPECT_EQ(firm.store.count(from(cprepay::table).where(cprepay::ctmno == kept)), qint64(after.size()));
    EXPECT_EQ(firm.store.value(chgdatac::chgtype, from(chgdatac::table).where(chgdatac::tradeno == done.sheet)), 2);

    // The merge adds balances without a re-total, so rebuilding them from the documents must
    // change nothing. The local name hides the method, hence the this.
    const auto books = this->books();
    retotalEverything();
    EXPECT_EQ(this->books(), books);
}

/// Two suppliers become one alike: the old record goes, and the advances add up as the documents give them.
TEST_F(CodeChanges, MergingTwoSuppliersAddsTheirAdvances) {
    retotalEverything();
    // The rows are held in memory, so the old supplier's advance can still be added up after its
    // record is deleted.
    const WorkTable suppliers = firm.store.fetch(from(sup::table).orderBy({sup::supno}).limit(2));
    ASSERT_EQ(suppliers.size(), 2);
    const QString old = suppliers[0][sup::supno], kept = suppliers[1][sup::supno];
    const auto receiving = [&] {
        return firm.store.count(from(inp::table).where(oneOf(inp::supno, QStringList{old, kept})));
    };
    const qint64 slips = receiving();
    ASSERT_GT(slips, 0);
    applyCodeChange(firm.session, {CodeKind::supplier, old, kept, true}, "代號更改調整");
    EXPECT_FALSE(firm.store.any(from(sup::table).where(sup::supno == old)));
    EXPECT_EQ(firm.store.count(from(inp::table).where(inp::supno == kept)), slips);
    EXPECT_EQ(firm.store.value(sup::prepay, from(sup::table).where(sup::supno == kept)),
              suppliers[0][sup::prepay] + suppliers[1][sup::prepay]);
    const auto books = this->books();
    retotalEverything();
    EXPECT_EQ(this->books(), books);
}

/// A slip that another workstation saves for the old customer between the preview and the change is changed with
/// the rest; a slip typed before the change and saved after it, still naming the old customer or goods item, is
/// refused with the new code.
TEST_F(CodeChanges, ASlipSavedMeanwhileWithTheOldCodeIsChangedOrRefused) {
    const QString old = customer();
    const QString item = firstOf(goods::goodno);
    // The codes are taken as typed, without a look at the tables, which lets a test save a slip
    // that still names an old code. The warehouse is A each time.
    const auto slipFor = [&](const QString& customer, const QString& goods) {
        trade::Document slip{Row(outp::table)};
        slip.header.set(outp::tradedate, firm.session.today()).set(outp::stno, "A").set(outp::ctmno, customer);
        slip.lines.push_back(
            Row(opitem::table).set(opitem::goodno, goods).set(opitem::tradeqty, 1).set(opitem::saleprice, 10));
        return slip;
    };
    // A second session on the same folder and store plays the other workstation.
    Session otherDesk(firm.folder.path(), firm.settings, firm.store, firm.prompter);
    firm.prompter.answerWhenever("是否", Answer::yes);
    QString meanwhile;
    // The slip is saved while the confirmation box is up, that is, after the preview has counted
    // its rows and before the change runs.
    firm.prompter.meanwhile("確定執行", [&] {
        meanwhile = trade::save(otherDesk, salesdocs::salesSlip(), slipFor(old, item)).header[outp::tradeno];
    });
    clerk.open("chgnofmt").fill("codekind", "1").fill("ctmno", old).fill("newcode", "CX8").keys("{Alt+V}");
    EXPECT_FALSE(clerk.column("tablename").isEmpty());
    // Only what was previewed is carried out.
    clerk.fill("newcode", "CX9");
    // Editing the new code empties the list, so the change has to be previewed again before Alt+S.
    EXPECT_TRUE(clerk.column("tablename").isEmpty());
    clerk.keys("{Alt+V}");
    const int tables = int(clerk.column("tablename").size());
    EXPECT_GT(tables, 3);
    clerk.photograph().expect("確定執行", Answer::yes).expect("更改完畢").keys("{Alt+S}");
    // An empty number would mean the other desk never saved, and the check on its slip would prove
    // nothing.
    ASSERT_FALSE(meanwhile.isEmpty());
    clerk.fill("codekind", "3").photograph("chgnofmt-goods");
    EXPECT_TRUE(clerk.sees("goodno"));
    EXPECT_FALSE(clerk.sees("ctmno"));
    EXPECT_EQ(firm.store.value(outp::ctmno, from(outp::table).where(outp::tradeno == meanwhile)), "CX9");
    EXPECT_EQ(stillHolding(CodeKind::customer, old), QStringList());

    EXPECT_THAT(refusalOf([&] { trade::save(otherDesk, salesdocs::salesSlip(), slipFor(old, item)); }).toStdString(),
                testing::HasSubstr(("客戶代號 " + old + " 已被其他使用者更改為 CX9").toStdString()));
    applyCodeChange(firm.session, {CodeKind::goods, item, "GX9"}, "代號更改調整");
    // The customer is given by its new code here, so the goods item is the only stale one and must
    // be what the refusal names.
    EXPECT_THAT(refusalOf([&] { trade::save(otherDesk, salesdocs::salesSlip(), slipFor("CX9", item)); }).toStdString(),
                testing::HasSubstr(("貨品代號 " + item + " 已被其他使用者更改為 GX9").toStdString()));
    EXPECT_FALSE(firm.store.any(from(opitem::table).where(opitem::goodno == item)));

    // A warehouse keeps no change sheet: a slip typed for the old one is refused as naming one that is not on file.
    applyCodeChange(firm.session, {CodeKind::warehouse, "A", "WX9"}, "代號更改調整");
    const qint64 slips = firm.store.count(from(outp::table));
    // Customer and goods are both current now, which leaves warehouse A as the only reason to
    // refuse.
    EXPECT_EQ(refusalOf([&] { trade::save(otherDesk, salesdocs::salesSlip(), slipFor("CX9", "GX9")); }),
              "庫別 A 不在檔內,故不可存檔");
    EXPECT_EQ(firm.store.count(from(outp::table)), slips);
    EXPECT_FALSE(firm.store.any(from(dgoods::table).where(dgoods::stno == "A")));
}

TEST(CodeChangeOnTheServerRoute, ChangesTheServersTablesAndLeavesTheFileAlone) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Store& books = keepBooksIn(firm.session, newTestDatabase()).store;
    // In Big5 each character of this name ends in the byte of a backslash, so it shows whether
    // such text reaches the server whole.
    transacted(books,
               [&] { books.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C1").set(ctm::ctmname, "許功蓋")); });
    transacted(books,
               [&] { books.insert(outp::table, Row(outp::table).set(outp::tradeno, "S1").set(outp::ctmno, "C1")); });
    transacted(books, [&] {
        books.insert(opitem::table, Row(opitem::table).set(opitem::tradeno, "S1").set(opitem::ctmno, "C1"));
        books.insert(cprepay::table, Row(cprepay::table).set(cprepay::ctmno, "C1").set(cprepay::curtype, "NTD"));
    });
    firm.settings.set(setting::activityLog, true);
    Clerk clerk{firm, registerForms};

    clerk.open("chgnofmt").fill("ctmno", "C1").fill("newcode", "C2").keys("{Alt+V}");
    // The order is checked as well: the documents and advances come first and the customer's own
    // record last.
    EXPECT_EQ(clerk.column("tablename"), QStringList({"outp", "opitem", "cprepay", "ctm"}));
    clerk.expect("確定執行", Answer::yes).expect("更改完畢").keys("{Alt+S}");
    // Each table was given a single row, so its value can be read without a condition.
    for (const auto& [table, column] :
         {std::pair{&ctm::table, ctm::ctmno}, std::pair{&outp::table, outp::ctmno},
          std::pair{&opitem::table, opitem::ctmno}, std::pair{&cprepay::table, cprepay::ctmno}})
        EXPECT_EQ(books.value(column, from(*table)), "C2") << table->name.view();
    EXPECT_EQ(books.value(chgitemc::octmname, from(chgitemc::table).where(chgitemc::nctmno == "C2")), "許功蓋");
    // The firm's own store is still the local file, and the sheet must not have been written
    // there.
    EXPECT_FALSE(firm.store.any(from(chgitemc::table)));
}

} // namespace
} // namespace qnvex::app
