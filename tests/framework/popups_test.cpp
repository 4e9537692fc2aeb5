/*
 * Opens the small windows that help fill a box, namely calendar, phrase list, calculator, remark
 * and photo, and checks what they show and hand back. Two tiny prompts registered here serve as
 * hosts for the boxes, while the calculator, remark and photo windows are asked for directly. Keys
 * go to the window on top, so each chain must close one window before it types into the one
 * beneath.
 */
#include "core/settings/system.h"
#include "schema/tables/phrase.h"
#include "support/clerk.h"

#include <QtWidgets>

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::UnorderedElementsAre;

void registerNote(FormRegistry& forms) {
    forms.add("note", [] {
        return Prompt{"便條",
                      rows({{field(dateColumn("day"), "日期")}, {field(textColumn("rem", 40), "備註").phrases()}})};
    });
    forms.add("card", [] { return Prompt{"名片", rows({{picture(textColumn("path", 50))}})}; });
}

// The clerk is built with the firm, and members are built in the order of their declaration, so
// firm has to stay first.
struct PopUps : testing::Test {
    TestFirm firm;
    Clerk clerk{firm, registerNote};
};

TEST_F(PopUps, TheCalendarIsWorkedByKeys) {
    // 113 is 2024, a leap year: PgDown turns 31 January into 29 February, Down adds a week to 7
    // March, and Left steps back to the 6th.
    clerk.open("note").keys("113.01.31{F2}{PgDown}{Down}{Left}").photograph().keys("{Enter}");
    EXPECT_EQ(clerk.text("day"), "113.03.06");
    // Esc throws away the move made by Home.
    clerk.keys("{F2}{Home}{Esc}");
    EXPECT_EQ(clerk.text("day"), "113.03.06");
}

/// Every text that the window on top shows.
QStringList shownTexts(const QWidget& window) {
    QStringList texts;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        // Text that other kinds of widget paint themselves is not collected.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        else if (const auto* box = qobject_cast<const QLineEdit*>(widget))
            texts << box->text();
    }
    return texts;
}

TEST_F(PopUps, TheCalendarCountsItsYearsAsTheDatesDo) {
    clerk.open("note").keys("113.12.31{F2}");
    EXPECT_EQ(clerk.text("year"), "113");
    EXPECT_EQ(clerk.text("month"), "12");
    EXPECT_FALSE(shownTexts(clerk.form()).join(u' ').contains("2024"))
        << qPrintable(shownTexts(clerk.form()).join(u' '));
    // By year and month keys the heading follows, and a shorter month keeps its last day.
    clerk.keys("{Ctrl+PgDown}{PgDown}{PgDown}").photograph();
    // One year on from 113.12.31 is 114.12.31, then come 115.01.31 and 115.02.28, as 2026 has no
    // 29 February.
    EXPECT_EQ(clerk.text("year"), "115");
    EXPECT_EQ(clerk.text("month"), "2");
    EXPECT_EQ(clerk.text("day"), "115.02.28");
    // A year and a month typed above the sheet turn it to their page, counted as a typed date counts them.
    clerk.keys("{Tab}100{Enter}3{Enter}{Enter}");
    EXPECT_EQ(clerk.text("day"), "100.03.28");
    // A year typed as 2030 is taken as the common era and shown as 2030 - 1911 = 119.
    clerk.keys("{F2}{Tab}2030{Enter}{Enter}{Enter}");
    EXPECT_EQ(clerk.text("day"), "119.03.28");

    // The form is closed and opened again after the style changes, and year box and date must then
    // both count in the common era.
    firm.settings.set(setting::dateStyle, 2);
    clerk.keys("{Esc}");
    clerk.open("note").keys("2024/12/31{F2}{Ctrl+PgDown}");
    EXPECT_EQ(clerk.text("year"), "2025");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.text("day"), "2025/12/31");
}

TEST_F(PopUps, TheCalendarOffersOnlyDaysThatTheBoxCanShowAndReadBack) {
    // A year before 1000 would come back as one of the era: 0998.12.31 as 2909.
    clerk.open("note").keys("1000.01.01{F2}{Left}{Ctrl+PgUp}{Enter}{Enter}");
    EXPECT_EQ(clerk.text("day"), "1000.01.01");
    EXPECT_EQ(clerk.form().entries().value("day").toDate(), Date(1000, 1, 1));
    // The same at the upper end: a day or a year further would need a fifth digit, so both keys
    // must leave the date alone.
    clerk.keys("{Shift+Tab}9999.12.31{F2}{Right}{Ctrl+PgDown}{Enter}{Enter}");
    EXPECT_EQ(clerk.form().entries().value("day").toDate(), Date(9999, 12, 31));
}

TEST_F(PopUps, APhraseOfTheFieldsGroupOrASharedOneIsAppended) {
    // The first group belongs to the box captioned 備註 and the second is shared; the third must
    // stay out of the list.
    for (const auto& [group, text] : {std::pair{"備註片語", "A急件"}, {"共用片語", "B謝謝"}, {"地址", "C台北"}})
        firm.add(phrase::table, {{phrase::phmstno, group}, {phrase::phrasename, text}});
    clerk.open("note").keys("{Enter}請 {F2}").photograph();
    EXPECT_THAT(clerk.column("phrasename"), UnorderedElementsAre("A急件", "B謝謝"));
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.text("rem"), "請A急件");
}

TEST_F(PopUps, TheCalculatorIsExactAndOutlivesADivisionByZero) {
    // Backspace leaves 0.1+.2, and the steps are worked from left to right: 0.3 * 3 = 0.9, where
    // precedence would give 0.7 and binary fractions a trailing error.
    clerk.ask("calculator").keys("0.1+.25{Backspace}*3{Enter}").photograph();
    EXPECT_EQ(clerk.text("display"), "0.9");
    // After the division by zero, Del has to clear the way for a new sum, 7 / 2.
    clerk.expect("").keys("/0=").keys("{Del}7").click("/").keys("2=");
    EXPECT_EQ(clerk.text("display"), "3.5");
}

TEST_F(PopUps, RemarkAndPhotoHandBackWhatTheyHold) {
    clerk.ask("remark", {.key = "第一行"}).keys("{Shift+Enter}第二行").photograph().keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "第一行\n第二行");
    clerk.ask("showphoto", {.key = "none.jpg"}).photograph().keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "none.jpg");
}

TEST_F(PopUps, APictureIsCaptionedAtItsPathAndNotBesideThePicture) {
    clerk.ask("card");
    const QLineEdit* path = clerk.form().findChild<QLineEdit*>();
    const QLabel* caption = nullptr;
    for (const QLabel* label : clerk.form().findChildren<QLabel*>())
        caption = label->text() == "照片檔名" ? label : caption;
    // Without this stop a missing caption would be used below as a null pointer.
    ASSERT_TRUE(path && caption);
    // Global coordinates make the two comparable even if they sit in different parent widgets.
    const auto middle = [](const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()).y(); };
    EXPECT_NEAR(middle(caption), middle(path), 2);
    EXPECT_LT(caption->mapToGlobal(QPoint()).x(), path->mapToGlobal(QPoint()).x());
}

} // namespace
} // namespace qnvex
