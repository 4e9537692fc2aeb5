// The consumers' mailing labels and birthday list. The labels are laid out as the customers' are, so their rows take
// the customers' column names: `credit` is the number of labels and `addressc` the address to print.

#include "core/settings/printing.h"
#include "framework/forms.h"
#include "masterdata/consumers/consumers.h"
#include "masterdata/references.h"
#include "masterdata/refusals.h"
#include "masterdata/shared/birthdays.h"
#include "masterdata/shared/customer_contacts.h"
#include "masterdata/shared/labels.h"
#include "schema/tables/consumer.h"
#include "schema/tables/ctm.h"

namespace qnvex::masterdata {
namespace {

// The chosen address, counted from 1. It serves as an index after 1 is taken off: choice 3 reads
// consumerAddresses[2], which is addresss.
constexpr auto addressChoice = integerColumn("address");

// Both reports show this range and read it back by the same column, consumer::consno, so the
// column has to stay the same in all three places.
Item consumerRange() {
    return range(consumer::consno, "消費者代號 從", {consumer::consno, "seekcons"});
}

Report consumersToLabel(Session& session, const Criteria& criteria) {
    const Condition wanted =
        criteria.range(consumer::consno) && criteria.equals(consumer::ctmkname) && criteria.equals(consumer::salesno);
    // In each pair the customers' column comes first and the consumers' column or value that fills
    // it second. The address column is picked once for the whole run, and the number of labels is
    // the same in each row: 1 when presetLabelCount is set, otherwise 0.
    return {.rows = session.store.fetch(from(consumer::table)
                                            .where(wanted)
                                            .orderBy({consumer::consno})
                                            .select({
                                                {ctm::ctmno, consumer::consno},
                                                {ctm::ctmname, consumer::consname},
                                                {ctm::attention, consumer::attention},
                                                {ctm::areano, consumer::areano},
                                                {ctm::addressc, consumerAddresses[criteria[addressChoice] - 1]},
                                                {ctm::credit, session.settings[setting::presetLabelCount] ? 1 : 0},
                                            }))};
}

// The address names must keep the order and number of consumerAddresses, because the choice
// indexes that array. A sixth name without a sixth column would read past its end.
Item labelFilters() {
    return rows({
        {consumerRange()},
        {blankForAll(field(consumer::ctmkname, "類        別"))},
        {blankForAll(combo(consumer::salesno, "業務代號", refer::salespeople))},
        {options(addressChoice, "地址選擇", {"通訊地址", "發票地址", "送貨一  ", "送貨二", "送貨三"})},
    });
}

// The papers differ in size and layout only; the rows for them all come from consumersToLabel.
LabelKind consumerLabels() {
    return {
        .caption = "消費者郵寄標籤列印",
        .criteria = labelFilters(),
        .papers = {{"連續標籤紙", continuousLabelSize, "lplabelt"},
                   {"A4 標籤紙", sheetLabelSize, "lplabelc"},
                   {"自定標籤  ", "1排(11*7.7)cm, 版面配置(11*7.7)cm", "lplabelm"}},
        .select = consumersToLabel,
        .editor = "plabbroc",
    };
}

constexpr auto sexName = textColumn("sexname", 2);

/// A consumer's birthday is `birthday`, or where that is blank the date of birth.
Date bornOn(const Row& person) {
    // When both columns are filled, birthday wins. When both are blank the result is blank too,
    // and the span decides what becomes of it.
    return person[consumer::birthday].isEmpty() ? person[consumer::birthdate] : person[consumer::birthday];
}

Report birthdayList(Session& session, const Criteria& criteria) {
    const BirthdaySpan span(session, criteria);
    const Condition chosen =
        criteria.range(consumer::consno) && criteria.equals(consumer::ctmkname) && criteria.equals(consumer::salesno);
    // Here birthday without a prefix is the list's own column, for the day as the span writes it.
    // It and consumer::birthday are separate columns.
    WorkTable list({birthday, dayOfYear, consumer::consno, consumer::consname, sexName, consumer::birthdate,
                    consumer::tel1, consumer::mobtel, consumer::email, consumer::addressc});
    for (const Row& person : session.store.fetch(from(consumer::table).where(chosen).orderBy({consumer::consno}))) {
        const Date born = bornOn(person);
        // The day may come from either of two columns, so it is tested person by person after the
        // fetch.
        if (!span.holds(born))
            continue;
        Row& row = list.append(person);
        row.set(birthday, span.written(born));
        row.set(dayOfYear, span.place(born));
        row.set(sexName, sexInWords(person[consumer::sex]));
        // The date of birth is overwritten with the day the list went by, so a person with both
        // columns filled shows consumer::birthday here.
        row.set(consumer::birthdate, born);
    }
    // The fetch gave the order of the numbers, so the list is sorted again by the day's place;
    // people who share a place stay in the order of their numbers.
    list.sort({dayOfYear, consumer::consno});
    return {.rows = std::move(list)};
}

ReportKind birthdayReport() {
    return {
        .caption = "消費者壽星名冊列印",
        .criteria = rows({
            {consumerRange()},
            {birthdaysOfThisMonth()},
            {blankForAll(field(consumer::ctmkname, "類        別"))},
            {blankForAll(combo(consumer::salesno, "業務代號", refer::salespeople))},
        }),
        .layout = "rpbirth2",
        .run = birthdayList,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

void registerConsumerReports(FormRegistry& forms) {
    forms.add("plabelco", consumerLabels);
    forms.add("pbirth2", birthdayReport);
}

} // namespace qnvex::masterdata
