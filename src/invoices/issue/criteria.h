#pragma once

// The boxes that the invoice print and the batch issue both ask for.

#include "framework/forms.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"

namespace qnvex::invoices {

inline constexpr auto bookNo = textColumn("recpseqno", 10);
inline constexpr auto zeroRate = logicalColumn("zerorate");
/// Entries "#" and a slip number.
inline constexpr auto batchList = memoColumn("outpnorem");

inline const Reference books{recpseq::tradeno, "seekrecpseq"};
inline const Reference slips{outp::tradeno, "seekoutp"};

} // namespace qnvex::invoices
