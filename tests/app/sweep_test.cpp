// One pass over every form and every layout. A new form joins it by being registered, a layout by being in rpt/.
//
// QNVEX_PICTURES=<folder> saves each window and first page; QNVEX_SWEEP=<pattern> keeps to the forms that match.

#include "platform/report/pdf.h"
#include "support/server_session.h"
#include "support/source_tree.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "sweep.h"

namespace qnvex::app {
namespace {

TEST_F(Sweep, EveryFormOpensInAnEmptyFirm) {
    forEveryForm([this] { expectFit(); });
}

TEST_F(Sweep, EveryFormOpensOnTheServerWhenTheBooksAreThereAndLeavesTheFileAlone) {
    NEEDS_TEST_SERVER();
    keepBooksIn(firm.session, newTestDatabase());
    // The server is reached as a user whom the firm has not made a salesperson, as the till would have.
    firm.prompter.answerWhenever("登入者帳號在業務基本資料未建立", Answer::ok);
    TouchedTables touched(firm.store);
    forEveryForm([this] {
        EXPECT_TRUE(clerk.form().session.isOnServer() || clerk.forms().keepsOnWorkstation(clerk.form().name));
    });
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

TEST_F(Sweep, EveryFormFitsAndTakesKeysInTheSampleFirm) {
    fillSweepFirm(firm);
    forEveryForm([this] {
        expectFit();
        clerk.photograph("form-" + clerk.formName());
        expectKeysReachEverything();
        if (offers("editbtn")) {
            clerk.keys("{Alt+E}");
            expectFit();
            expectKeysReachEverything();
            // Scanning shows keys of its own, beside those of the form that stay.
            if (offers("getbarcode")) {
                clerk.keys("{Alt+B}");
                if (offers("endscan"))
                    expectButtonsHaveKeys(clerk.form());
            }
        }
    });
}

TEST_F(Sweep, EveryFormKeepsItsKeysApartWithItsOptionalButtonsShown) {
    fillSweepFirm(firm);
    for (const auto& shown :
         {setting::directTransfer, setting::salesShowsReturnButton, setting::salesShowsAdvanceReceipt,
          setting::salesDeductions, setting::taxIsTyped, setting::receivingHasDiscount})
        firm.settings.set(shown, 1);
    forEveryForm([this] {
        expectButtonsHaveKeys(clerk.form());
        if (offers("editbtn")) {
            clerk.keys("{Alt+E}");
            expectButtonsHaveKeys(clerk.form());
        }
    });
}

TEST_F(Sweep, EveryReportPrintsInTheSampleFirm) {
    fillSweepFirm(firm);
    // First those that print a form's record, which have nothing to show by themselves.
    forEveryForm([this] {
        if (dynamic_cast<RecordForm*>(&clerk.form()) && offers("prnbtn")) {
            clerk.keys("{Alt+P}");
            previewOnce();
        }
    });
    forEveryForm([this] { previewOnce(); });
}

TEST_F(Sweep, EveryLayoutLoadsAndPrints) {
    const QFileInfoList files = QDir(sourcePath("rpt")).entryInfoList({"*.yaml"});
    ASSERT_FALSE(files.empty());
    for (const QFileInfo& file : files) {
        const QString name = file.baseName();
        SCOPED_TRACE(name.toStdString());
        report::Pages pages;
        EXPECT_NO_THROW(pages = layOutSample(firm.session, name, layoutText(firm.session, name)));
        expectPrint(pages, "layout-" + name, firm.session.dateStyle());
        // The file as a clerk would mail it, to be looked at beside the picture.
        if (const QDir folder(qEnvironmentVariable("QNVEX_PICTURES")); qEnvironmentVariableIsSet("QNVEX_PICTURES")) {
            EXPECT_NO_THROW(report::writePdf(pages, folder.filePath("layout-" + name + ".pdf")));
        }
    }
}

} // namespace
} // namespace qnvex::app
