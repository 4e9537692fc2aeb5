#include "core/lookup/lookup.h"
#include "core/settings/prices.h"
#include "salesdocs/orders/order_form.h"
#include "schema/tables/salc.h"
#include "schema/tables/sig.h"
#include "schema/tables/sitem.h"
#include "trade/prices/price_options.h"

namespace qnvex::salesdocs {

/// Adds the eight lines of a chosen footer to the remarks.
Command OrderForm::footerButton() {
    const auto addFooter = [this] {
        const auto chosen = ask("getsigno");
        if (!chosen || chosen->key.isEmpty())
            return;
        const Row footer = store.firstOrBlank(rowsWith({{sig::signo, chosen->key}}));
        QStringList lines;
        for (const ColumnDef& line :
             {sig::line_1, sig::line_2, sig::line_3, sig::line_4, sig::line_5, sig::line_6, sig::line_7, sig::line_8})
            lines.push_back(footer.value(line.name).toText().trimmed());
        const QString remarks = get(salc::rem).trimmed();
        set(salc::rem, (remarks.isEmpty() ? QString() : remarks + "\r") + lines.join("\r"));
    };
    return button(Icon::more, "代入單尾資料", addFooter).named("getsigno").whileEditing().needsForm("getsigno");
}

Command OrderForm::calendarButton() {
    const auto pick = [this] {
        if (const auto day = ask("zrcalendar", {.key = get(salc::datadate).toIso()}); day && !day->key.isEmpty())
            set(salc::datadate, Date::fromIso(day->key));
    };
    return button(Icon::calendar, "萬年曆", pick).named("calendar").whileEditing();
}

/// Under setting 1:262 "4", the whole order's discount prices the lines that have no price yet.
Field OrderForm::discountField() {
    return field(salc::discrate, "折    數%")
        .width(6)
        .skipped()
        .shownIf(trade::orderPriceRule(settings) == trade::PriceRule::slipRate)
        .onLeave([this] { priceAtOrderDiscount(); });
}

void OrderForm::priceAtOrderDiscount() {
    for (Row& line : items)
        if (trade::hasGoods(line) && line[sitem::saleprice] == 0)
            line.set(sitem::saleprice,
                     trade::priceOf(session, questionFor(line), trade::PriceRule::slipRate, trade::pricing::orderCell)
                         .price.value_or(0));
    subtotal();
    lineGrid().select(0);
}

} // namespace qnvex::salesdocs
