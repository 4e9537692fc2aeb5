// One pass over every form of the companion, in both sizes of its screen. A new form joins it by being registered.
//
// QNVEX_PICTURES=<folder> saves each one as <name>@<size>.png.

#include "core/settings/companion.h"
#include "mobile/forms.h"
#include "mobile/window/companion_window.h"
#include "sample/sample_firm.h"
#include "support/clerk.h"
#include "support/date_texts.h"
#include "support/room.h"

#include <QtWidgets>

#include <gmock/gmock.h>

namespace qnvex::mobile {
namespace {

/// What the companion registers, without the pop-ups that every program has.
QStringList companionForms(TestFirm& firm) {
    const QStringList common = Clerk(firm, [](FormRegistry&) {}).forms().names();
    QStringList own = Clerk(firm, registerForms).forms().names();
    own.removeIf([&](const QString& name) { return common.contains(name); });
    return own;
}

/// Nothing is cut off: the form needs no more room than the screen has, and each caption has its room.
void expectFits(Form& form, QSize screen) {
    const QSize least = form.minimumSizeHint();
    EXPECT_LE(least.width(), screen.width());
    EXPECT_LE(least.height(), screen.height());
    EXPECT_LE(form.width(), screen.width());
    EXPECT_LE(form.height(), screen.height());
    expectCaptionsHaveRoom(form);
}

TEST(CompanionSweep, EveryFormOpensAndFitsEitherScreenInTheSampleFirm) {
    TestFirm firm;
    sample::fillFirm(firm.session);
    const QStringList names = companionForms(firm);
    ASSERT_TRUE(names.contains("mpdayo2") && names.contains("qnmmain")) << qPrintable(names.join(u' '));
    firm.prompter.answerWhenever("無此資料", Answer::ok);
    for (const bool small : {false, true}) {
        firm.settings.set(setting::companionSmallScreen, small);
        const QSize screen = screenSize(firm.settings);
        Clerk clerk(firm, registerForms);
        for (const QString& name : names) {
            SCOPED_TRACE((name + (small ? " small" : " large")).toStdString());
            clerk.ask(name);
            ASSERT_EQ(clerk.formName().toLower(), name) << "did not open";
            // A query shows what it finds, as a clerk would see it.
            if (clerk.form().control("cmdquery"))
                clerk.click("cmdquery");
            Form& form = clerk.form();
            clerk.run([&] { form.resize(form.sizeHint().boundedTo(screen).expandedTo(form.minimumSize())); });
            expectFits(form, screen);
            EXPECT_THAT(daysShownOutOfStyle(form, firm.session.dateStyle()), testing::IsEmpty());
            clerk.photograph(QString("%1@%2x%3").arg(name).arg(screen.width()).arg(screen.height()));
            clerk.run([&form] { form.cancel(); });
            clerk.run([] { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
        }
    }
}

} // namespace
} // namespace qnvex::mobile
