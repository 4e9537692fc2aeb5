/*
 * Checks the pair of button rows that lets a change be applied only after it was listed and only
 * with the right it needs. The form below keeps one flag: listing sets it, applying clears it, and
 * the rows read it back to decide whether okbtn can be used. The test runs that cycle for two
 * rights and counts how often the change was really carried out.
 */
#include "framework/forms.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

/// Lists a change, and carries out what it listed.
template <Right needed>
class ListedChange : public Form {
public:
    explicit ListedChange(FormContext context) : Form(std::move(context), "整批更改") {
        const PreviewRows buttons = previewRows({.preview = [this] { listed_ = true; },
                                                 .applyCaption = "執行更改",
                                                 .apply =
                                                     [this] {
                                                         // Clearing the flag greys the button again, so a
                                                         // second change needs a new listing.
                                                         listed_ = false;
                                                         ++carriedOut;
                                                     },
                                                 .previewed = [this] { return listed_; },
                                                 .needs = needed});
        arrange(stack({buttons.previewRow, label("清單"), buttons.applyRow}));
    }

    // Static, so that the count outlives the form; each Right has a counter of its own because
    // each makes a separate class.
    static inline int carriedOut = 0;

private:
    bool listed_ = false;
};

void registerChanges(FormRegistry& forms) {
    forms.add<ListedChange<Right::edit>>("editing");
    forms.add<ListedChange<Right::remove>>("removing");
}

struct PreviewRowsTest : testing::Test {
    TestFirm firm;
    Clerk clerk{firm, registerChanges};
};

TEST_F(PreviewRowsTest, TheChangeIsCarriedOutOnceListedAndOnlyWithItsRight) {
    // Taking away edit must not stop the form that needs remove, which the third case shows.
    const struct {
        const char* form;
        Rights rights;
        bool carries;
    } cases[] = {
        {"editing", Rights(), true},
        {"editing", Rights().without(Right::edit), false},
        {"removing", Rights().without(Right::edit), true},
        {"removing", Rights().without(Right::remove), false},
    };
    for (const auto& [form, rights, carries] : cases) {
        SCOPED_TRACE(form);
        // The counters run on from case to case, so only the difference tells what this one did.
        const int before = ListedChange<Right::edit>::carriedOut + ListedChange<Right::remove>::carriedOut;
        clerk.open(form, {}, rights);
        EXPECT_FALSE(clerk.canUse("okbtn"));
        clerk.keys("{Alt+V}");
        EXPECT_EQ(clerk.canUse("okbtn"), carries);
        // Alt+S is pressed in the refused cases too, where the key must do no more than the grey
        // button.
        clerk.keys("{Alt+S}");
        EXPECT_FALSE(clerk.canUse("okbtn"));
        EXPECT_EQ(ListedChange<Right::edit>::carriedOut + ListedChange<Right::remove>::carriedOut - before,
                  carries ? 1 : 0);
        clerk.keys("{Alt+H}");
        EXPECT_EQ(clerk.formName(), "");
    }
}

} // namespace
} // namespace qnvex
