/*
 * Stores 24 consumers with thrown names, addresses and birthdays, and hands them to the firm's
 * salespeople in turn. The dice start from a fixed seed, so a throw added midway changes the
 * values that come after it.
 */
#include "sample/consumers.h"

#include "core/numbering/numbering.h"
#include "sample/dice.h"
#include "sample/names.h"
#include "schema/tables/consumer.h"
#include "schema/tables/sales.h"

namespace qnvex::sample {

void addConsumers(Session& session) {
    Store& store = session.store;
    Dice dice;
    const Numbering numbers(session, Numbered::consumer);
    const WorkTable salespeople = store.fetch(from(sales::table).select({sales::salesno}).orderBy({sales::salesno}));
    const Date today = session.today();
    // Twenty-four makes two for each month: index / 2 runs from 0 to 11, so in November index 4
    // gives (11 + 2 - 1) % 12 + 1 = 1, January. Days stop at 28, which exists in every month.
    for (int index = 0; index < 24; ++index) {
        const District& district = anyDistrict(dice);
        // Every month has two birthdays, the first of them this month's.
        const Date born(today.year() - dice.between(20, 70), (today.month() + index / 2 - 1) % 12 + 1,
                        dice.between(1, 28));
        Row person(consumer::table);
        person.set(consumer::consno, numbers.take())
            .set(consumer::consname, personName(dice))
            .set(consumer::sex, index % 2 + 1)
            .set(consumer::birthday, born)
            .set(consumer::tel1, telephoneIn(district, dice))
            .set(consumer::mobtel, mobileNumber(dice))
            .set(consumer::areano, district.postalCode)
            .set(consumer::addressc, addressIn(district, dice))
            .set(consumer::ctmkname, index % 3 ? "一般" : "會員")
            .set(consumer::datadate, today.addDays(-index * 9));
        // Without salespeople the modulus would divide by zero, so salesno is then left out.
        if (!salespeople.empty())
            person.set(consumer::salesno, salespeople[index % salespeople.size()][sales::salesno]);
        store.insert(consumer::table, person);
    }
}

} // namespace qnvex::sample
