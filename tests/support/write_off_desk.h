#pragma once

// A clerk at the write-off form of either side: customers' write-offs of their slips and returns, or payments of
// suppliers', in a firm of whole amounts.

#include "accounts/forms.h"
#include "support/report_clerk.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex {

/// What differs between the sides: the form and the tables and columns it works on.
struct SettlementSide {
    QString form;
    const TableDef& partners;
    Name partner, partnerName;
    const TableDef& advances;
    const TableDef& slips;
    const TableDef& returns;
    const TableDef& writeOffs;
    /// The box that shows what the partner owes in all.
    QString owed;
};

/// The figures of the story that both sides tell: the partner is brought in with its open slips and returns, paid in
/// cash and by a discount and written off automatically, and saved; an edit that passes through the partner and
/// writes off again keeps every figure, and a delete restores them.
struct WriteOffStory {
    QString advance;
    QStringList slips, returns;
    QString owed, cash, discount, total;
    /// Each slip's discount and what it is paid.
    QStringList discounts, paid;
    Decimal saved;
    std::vector<Decimal> unpaidBefore, unpaidAfter;
    Decimal advanceBefore;
};

class WriteOffDesk : public ClerkAt<&trade::registerForms, &accounts::registerForms> {
    const SettlementSide& side_;
    QString partner_;

public:
    /// Partner P1 with an advance in NTD.
    WriteOffDesk(const SettlementSide& side, const QString& partner, const QString& name, Decimal advance,
                 const NamedValues& more = {})
        : side_(side), partner_(partner) {
        settings.set(setting::amountDecimals, 0);
        NamedValues values{{side.partner, partner}, {side.partnerName, name}};
        values.insert(values.end(), more.begin(), more.end());
        firm.add(side.partners, values);
        firm.add(side.advances, {{side.partner, partner}, {"curtype", "NTD"}, {"prepay", advance}});
    }

    /// An open slip of the 1st of March 2025.
    void slip(const QString& number, Decimal amount, const NamedValues& more = {}) {
        NamedValues values{{"tradeno", number}, {side_.partner, partner_}, {"tradedate", Date(2025, 3, 1)},
                           {"amount", amount},  {"tamount", amount},       {"unpay", amount},
                           {"clsmark", "N"}};
        values.insert(values.end(), more.begin(), more.end());
        firm.add(side_.slips, values);
    }
    /// An open return, not yet offset.
    void returned(const QString& number, Decimal amount) {
        firm.add(
            side_.returns,
            {{"tradeno", number}, {side_.partner, partner_}, {"tamount", amount}, {"unpay", amount}, {"paymark", 1}});
    }

    /// What each slip has yet to be paid, in the order of their numbers.
    std::vector<Decimal> unpaid() {
        std::vector<Decimal> slips;
        for (const Row& row : store.fetch(from(side_.slips).orderBy({*side_.slips.column("tradeno")})))
            slips.push_back(row.value("unpay").toDecimal());
        return slips;
    }
    Decimal advanceLeft() { return store.first(from(side_.advances))->value("prepay").toDecimal(); }

    /// Tells the story. `beforeSaving` works the form further before the first save, `saved` checks what this side
    /// keeps besides, and `deleted` what the delete took away besides.
    void tell(const WriteOffStory& story, const std::function<void()>& beforeSaving,
              const std::function<void(const Row&)>& saved, const std::function<void()>& deleted) {
        using testing::ElementsAreArray;
        clerk.open(side_.form).keys("{Alt+A}").fill(side_.partner.toString(), partner_).keys("{Enter}");
        EXPECT_EQ(clerk.text("prepay"), story.advance);
        clerk.keys("{Alt+B}");
        EXPECT_THAT(clerk.column("tradeno"), ElementsAreArray(story.slips));
        EXPECT_THAT(clerk.column("tradeno", "xbrowse3"), ElementsAreArray(story.returns));
        EXPECT_EQ(clerk.cursor(), "cashpay");
        EXPECT_EQ(clerk.text(side_.owed), story.owed);
        clerk.fill("cashpay", story.cash).fill("dispay", story.discount).keys("{Alt+W}");
        EXPECT_EQ(clerk.text("totpay"), story.total);
        EXPECT_THAT(clerk.column("tdis"), ElementsAreArray(story.discounts));
        EXPECT_THAT(clerk.column("tpay"), ElementsAreArray(story.paid));
        beforeSaving();
        clerk.photograph(side_.form).expect("存檔完成,是否繼續", Answer::no).keys("{F3}");

        const Row writeOff = *store.first(from(side_.writeOffs));
        EXPECT_EQ(writeOff.value("tottpay").toDecimal(), story.saved);
        EXPECT_THAT(unpaid(), ElementsAreArray(story.unpaidAfter));
        EXPECT_EQ(advanceLeft(), 0);
        saved(writeOff);

        // Passing through the partner in an edit keeps the advance used, and the automatic write-off counts back
        // what this write-off took, so the lines stay as they were.
        clerk.keys("{Alt+E}").run([&] { clerk.form().moveTo(side_.partner.toString()); }).keys("{Enter}");
        EXPECT_EQ(clerk.text("prepay"), story.advance);
        clerk.click("autopay");
        EXPECT_THAT(clerk.column("tpay"), ElementsAreArray(story.paid));
        clerk.keys("{F3}");
        EXPECT_THAT(unpaid(), ElementsAreArray(story.unpaidAfter));
        EXPECT_EQ(advanceLeft(), 0);

        clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
        EXPECT_THAT(unpaid(), ElementsAreArray(story.unpaidBefore));
        EXPECT_EQ(advanceLeft(), story.advanceBefore);
        EXPECT_FALSE(store.any(from(side_.writeOffs)));
        deleted();
    }
};

} // namespace qnvex
