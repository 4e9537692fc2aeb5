/*
 * Fixes who shares a sales slip's commission and works out what each earns. shareCommission()
 * first writes names, rates and mode onto the header, from the stored slip or from the customer's
 * agreement, and then has sharesOf() read the rates back from that same header.
 * collectedSharesOf() starts instead from the commissions already stored on a slip and scales them
 * through partOf().
 */
#include "trade/amounts/commission.h"

#include "schema/tables/ctmcomm.h"
#include "schema/tables/outp.h"

namespace qnvex::trade {
namespace {

struct AgreedShare {
    Column<QString> name, salesperson;
    Column<Decimal> rate;
};

// In the order of `slipShares`, since takeAgreement() pairs the two arrays by index.
constexpr std::array<AgreedShare, sharers> agreedShares{{
    {ctmcomm::idname1, ctmcomm::salesname1, ctmcomm::rate1},
    {ctmcomm::idname2, ctmcomm::salesname2, ctmcomm::rate2},
    {ctmcomm::idname3, ctmcomm::salesname3, ctmcomm::rate3},
    {ctmcomm::idname4, ctmcomm::salesname4, ctmcomm::rate4},
    {ctmcomm::idname5, ctmcomm::salesname5, ctmcomm::rate5},
}};

Query agreementOf(const Row& header) {
    return from(ctmcomm::table).where(ctmcomm::ctmno == header[outp::ctmno]);
}

/// Whether the slip keeps the shares that its stored version has.
bool keepsStored(const Row& header, const Row* stored) {
    return stored && (*stored)[outp::ctmno] == header[outp::ctmno];
}

// With no agreement on file the row is blank, and its blanks overwrite whatever shares the header
// held.
void takeAgreement(Store& store, Row& header) {
    const Row agreement = store.firstOrBlank(agreementOf(header));
    header.set(outp::rmode, agreement[ctmcomm::rmode]);
    for (int index = 0; index < sharers; ++index) {
        const ShareColumns& to = slipShares[index];
        const AgreedShare& from = agreedShares[index];
        header.set(to.name, agreement[from.name])
            .set(to.salesperson, agreement[from.salesperson])
            .set(to.rate, agreement[from.rate]);
    }
}

void keepStored(const Row& stored, Row& header) {
    header.set(outp::rmode, stored[outp::rmode]);
    for (const ShareColumns& share : slipShares)
        header.set(share.name, stored[share.name])
            .set(share.salesperson, stored[share.salesperson])
            .set(share.rate, stored[share.rate]);
}

} // namespace

Decimal commissionBase(const Row& header, int decimals) {
    const Decimal amount = header[common::amount];
    return taxTypeOf(header) == TaxType::included ? netOfIncluded(amount, decimals) : amount;
}

// Turns on the same test as shareCommission(), so that the query is given just where that one
// reads the agreement.
std::optional<Query> commissionAsked(const Row& header, const Row* stored) {
    return keepsStored(header, stored) ? std::nullopt : std::optional(agreementOf(header));
}

void shareCommission(Store& store, Row& header, const Row* stored, int decimals) {
    if (keepsStored(header, stored))
        keepStored(*stored, header);
    else
        takeAgreement(store, header);
    // Must follow the filling of the shares: the rates are read from the header.
    const auto amounts = sharesOf(header, commissionBase(header, decimals), decimals);
    Decimal total;
    for (int index = 0; index < sharers; ++index) {
        header.set(slipShares[index].amount, amounts[index]);
        total += amounts[index];
    }
    header.set(outp::totcomm, total);
}

// A base of 1,000 at a rate of 2.5 earns 25.
std::array<Decimal, sharers> sharesOf(const Row& slip, const Decimal& base, int decimals) {
    std::array<Decimal, sharers> amounts;
    for (int index = 0; index < sharers; ++index)
        amounts[index] = (base * slip[slipShares[index].rate] * 0.01_d).rounded(decimals);
    return amounts;
}

// A commission of 100 earned on 1,050 gives 50 for a part of 525.
Decimal partOf(const Decimal& commission, const Decimal& whole, const Decimal& part, int decimals) {
    return whole.isZero() ? Decimal() : (commission * part / whole).rounded(decimals);
}

// Each part is rounded by itself, so parts need not add up to the stored commission: 100 on a
// total of 3, collected as 1, 1 and 1 with no decimals, gives 33 three times, 99 in all.
std::array<Decimal, sharers> collectedSharesOf(const Row& slip, const Decimal& part, int decimals) {
    std::array<Decimal, sharers> amounts;
    for (int index = 0; index < sharers; ++index)
        amounts[index] = partOf(slip[slipShares[index].amount], slip[outp::tamount], part, decimals);
    return amounts;
}

} // namespace qnvex::trade
