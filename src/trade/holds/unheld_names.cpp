/*
 * Lists columns that carry a document's number, or look as if they did, without holding that
 * document, each group with the reason. It is the counterpart of the Hold entries that the add
 * functions of this namespace's holds build: those tie a document to what was made from it, while
 * the columns here leave it free. The table is constant data behind one accessor, and the reasons
 * are part of the data, not comments.
 */
#include "schema/tables/cabitem.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/gcacc3.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/iitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/insitem.h"
#include "schema/tables/invoice.h"
#include "schema/tables/obitem.h"
#include "schema/tables/obritem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/paitem.h"
#include "schema/tables/po.h"
#include "schema/tables/poitem.h"
#include "schema/tables/preout.h"
#include "schema/tables/prepo.h"
#include "schema/tables/reqitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "trade/holds/holds.h"

namespace qnvex::trade {

// The list is built on the first call, not at program start, so it does not depend on the order in
// which globals of other source files are initialised. A column belongs here only while no code
// moves stock, money or counts by it; once some code does, its reason no longer holds. Some
// reasons lean on a hold elsewhere: `insitem::smopno` may stand here because addIssueReceipts
// holds the issue through `instock::smopno`, and dropping that hold would leave the issue free.
const std::vector<UnheldNames>& unheldNames() {
    // Nothing is moved or counted by them, and the books stay whole when the named document goes.
    static const std::vector<UnheldNames> names{
        {{outp::salcno, inp::pono, po::salcno, outback::salcno, obitem::salcno, inpback::pono, ibitem::pono,
          smop::salcno},
         "an order number that a header or a return keeps for its lists, or copies into its lines: the lines that move "
         "an order hold it, and returns move no order line"},
        {{salc::quotno, po::prepono, prepo::salcno, poitem::salcno, reqitem::salcno, preout::otradeno,
          cashout::otradeno, smop::tradeno, smpitemp::tradeno, insitem::tradeno},
         "what the document was made from, kept for reference"},
        {{insitem::smopno}, "the issue that the receipt was made from, which the receipt's header holds"},
        {{cashin::otradeno}, "the till's own receipt names its sale, which makes and removes it"},
        {{cabitem::tradeno, cabitem::upno}, "a placement's line keeps a slip's number that nothing fills or reads"},
        {{inp::billno}, "the supplier's own bill number, which names no document of the firm's books"},
        {{obritem::tradeno},
         "the slip of an allowance line's invoice, copied from the invoice for the certificate and the lists: the "
         "invoice number holds the slip"},
        {{upob::tradeno, upitem::tradeno, cgkitem::tradeno},
         "numbers that a counter return or a count's line keeps and that nothing fills or reads"},
        {{ctmgchk::tradeno},
         "the slip that bills what a count found missing, which the count makes, changes and removes with itself; the "
         "slip's kinds refuse to change it otherwise"},
        {{upoi::tradeno, upoitem::tradeno},
         "the counter sale's own sales slip, which it makes, changes and removes with itself; the slip's kinds refuse "
         "to change it otherwise"},
        {{upoi::cabino}, "a counter sale sells what stands at the counter, whichever placement brought it"},
        {{gcacc3::tradeno},
         "a commission voucher's entry, which books its suppliers' totals and names no document; its lines hold what "
         "they settle"},
        {{inp::invono, inp::oinvono},
         "the supplier's own commercial invoice numbers, which name no document of the firm's books"},
        {{invoice::tradeno, iitem::pono, paitem::salcno, paitem::pono},
         "numbers that an export document prints for the buyer: the invoice's lines hold the orders that they ship, "
         "and the packing list holds its invoice"},
    };
    // The reference stays valid for the rest of the run, and each call gives the same list, so
    // callers need not copy it.
    return names;
}

} // namespace qnvex::trade
