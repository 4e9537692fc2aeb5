#include "framework/forms.h"
#include "framework/popups/popups.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace qnvex {
namespace {

constexpr auto yearBox = integerColumn("year");
constexpr auto monthBox = integerColumn("month");

/// A month of days. The arrows move by day and week, PgUp and PgDown by month and with Ctrl by year, Home to today.
/// Its year and month stand above it in the boxes of the form, counted as the date style counts them, since the
/// sheet's own heading knows only the western years.
class MonthSheet : public Control {
public:
    MonthSheet(Form& form, Date first, std::function<void()> choose, std::function<void()> moved)
        : Control(form, "calendar"), sheet_(new QCalendarWidget(&form)), choose_(std::move(choose)) {
        sheet_->setLocale(QLocale(QLocale::Chinese, QLocale::Taiwan));
        sheet_->setNavigationBarVisible(false);
        sheet_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        sheet_->setGridVisible(true);
        sheet_->setDateRange(Date::firstTypable().toQDate(), Date::lastTypable().toQDate());
        sheet_->setMinimumSize(300, 192);
        select(first);
        QObject::connect(sheet_, &QCalendarWidget::selectionChanged, &form, [&form, moved = std::move(moved)] {
            moved();
            form.refresh();
        });
        QObject::connect(sheet_, &QCalendarWidget::activated, &form, choose_);
    }

    Date day() const { return Date(sheet_->selectedDate()); }
    /// The same day of another month, or its last where that month is shorter.
    void showMonth(int year, int month) {
        const Date first(year, month, 1);
        if (!first.isEmpty())
            select(Date(year, month, std::min(day().day(), first.lastOfMonth().day())));
    }

    QWidget* widget() const override { return sheet_; }
    bool canEnter() const override { return true; }
    void refresh() override {}
    QString caption() const override { return {}; }
    void setCaption(const QString&) override {}

    bool keyPressed(const QKeyEvent& event) override {
        if (isEnter(event))
            choose_();
        else if (const auto target = dayAfter(event))
            select(*target);
        else
            return false;
        return true;
    }

private:
    void select(Date day) { sheet_->setSelectedDate(day.toQDate()); }

    std::optional<Date> dayAfter(const QKeyEvent& event) const {
        static const std::map<int, int> days{
            {Qt::Key_Left, -1}, {Qt::Key_Right, 1}, {Qt::Key_Up, -7}, {Qt::Key_Down, 7}};
        const int months = event.modifiers().testFlag(Qt::ControlModifier) ? 12 : 1;
        if (days.contains(event.key()))
            return day().addDays(days.at(event.key()));
        if (event.key() == Qt::Key_PageUp || event.key() == Qt::Key_PageDown)
            return day().addMonths(event.key() == Qt::Key_PageUp ? -months : months);
        return event.key() == Qt::Key_Home ? std::optional(form.session.today()) : std::nullopt;
    }

    QCalendarWidget* sheet_;
    std::function<void()> choose_;
};

class CalendarForm : public Dialog {
public:
    explicit CalendarForm(FormContext context) : Dialog(std::move(context), "萬年曆") {
        const Date given = Date::fromIso(arguments.key);
        sheet_ = &addControl<MonthSheet>(
            given.isEmpty() ? session.today() : given, [this] { accept(); }, [this] { showPage(); });
        extraButtons = {computed(dateColumn("day"), {}, [this](Entry&) { return sheet_->day(); })};
        arrange(
            stack({beside({field(yearBox).width(4).onChange([this] { moveToPage(); }), label("年"),
                           field(monthBox).width(2).between(1, 12).onChange([this] { moveToPage(); }), label("月")}),
                   Item([this](Form&) {
                       return Placed{sheet_->widget(), nullptr, true, true};
                   }),
                   label("PgUp/PgDn 換月,加 Ctrl 換年,Home 今天")}));
        showPage();
    }

private:
    void accept() override { finish({sheet_->day().toIso()}); }

    /// The boxes above the sheet follow the day chosen on it.
    void showPage() {
        set(yearBox, sheet_->day().yearIn(session.dateStyle()));
        set(monthBox, sheet_->day().month());
    }

    /// A year or month typed above the sheet turns it to that page.
    void moveToPage() {
        sheet_->showMonth(Date::yearTyped(get(yearBox), session.dateStyle()), get(monthBox));
        showPage();
    }

    MonthSheet* sheet_;
};

} // namespace

void registerCalendar(FormRegistry& forms) {
    forms.add<CalendarForm>("zrcalendar");
}

} // namespace qnvex
