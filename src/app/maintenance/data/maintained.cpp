/*
 * Holds the databases and tables that maintenance goes through, and answers questions about them.
 * listedTables() walks the list from top to bottom and passes over a database that isLeftOut()
 * names as held by a linked system. isBasic() looks at the same list without regard to the
 * settings.
 */
#include "app/maintenance/data/maintained.h"

#include "core/settings/links.h"

namespace qnvex::app {
namespace {

// The pointer names the setting that leaves the database out, and is null where none does. The
// table names are split at single spaces, so each line of a list but its last has to end in one:
// without it CHITEM and COM would become CHITEMCOM.
constexpr struct Maintained {
    Name database;
    const Setting<bool>* linked;
    const char* tables;
} maintained[] = {
    {"qn", nullptr,
     "ADDR BITEM BKCREDIT BOM BORROW BRITEM CASHIN CASHOTRA CASHOTRB CASHOUT CASHTRA CASHTRB CGITEM CHANGE CHITEM "
     "COM COMEIN CPITEM CREDIT CTM CTMGOOD CTMGRADE CTMP CURRENCY DAYCURR INSTOCKNO DGOODS GOODS HELPZR IBITEM "
     "IBSEQNO INP INPBACK IPITEM ISEQNO KIND MARKET MONTHSEC MSCOST OBITEM OBSEQNO OPITEM OSEQNO OUTBACK OUTP PAY "
     "PHRASE PITEM PO POITEM POST PREIN PREISEQNO PREOSEQNO PREOUT PREPO PSEQNO PSITEM PSITEM1 QITEM QSEQNO QUOT "
     "QWKSHEET RECP REQITEM REQUIRE RETBOR RETITEM SAGOODS SALC SALES SEQNO SGITEM SGOODS SIG SITEM SMOP SMPITEMG "
     "SMPITEMP SQITEM SQUOT SSALC SSEQNO SSITEM STOCK STRAN STRITEM SUP TRAN TRITEM USERITEM USERMARK DOCNOTE "
     "CHISEQNO CHOSEQNO INSTOCK INSITEM BADRECP ENDSALES POSSCH SPPRICE CTMKIND COSTI ECITEM ECOST INSITEM1 SENDER "
     "TKIND CHGDATAC CHGITEMC CTMKSEQ SUPKSEQ GOODKSEQ BASEQNO PHMST OPSEQNO OUTPP OPPITEM MBCITEM MBCOST USERITEM2 "
     "BGOODS SPREPAY CPREPAY CTMADDR CTMADDRI OPITEMBL"},
    {"vj", nullptr, "ACCOUNT BANKIO BKIOITEM CHECKIN CHECKOUT"},
    {"kw", &setting::accountingLinked, "COMPANY"},
    {"tax", &setting::invoicesLinked,
     "RECPSEQ RPHEAD RPHITEM TAXAREA BUSITYPE TPAY outrecp outritem outritem2 obrecp obritem tseqno tobseqno"},
    {"fj", &setting::importCostLinked, "incost incosti supg"},
};

} // namespace

bool isLeftOut(const Settings& settings, const Name& database) {
    const auto* found = std::ranges::find(maintained, database, &Maintained::database);
    // A database that is not listed is not left out. The setting is read at each call, so a change
    // to it counts from the next one.
    return found != std::end(maintained) && found->linked && settings[*found->linked];
}

bool isBasic(const Name& database) {
    return std::ranges::count(maintained, database, &Maintained::database) > 0;
}

std::vector<ListedTable> listedTables(const Settings& settings) {
    std::vector<ListedTable> listed;
    for (const Maintained& each : maintained)
        if (!isLeftOut(settings, each.database))
            for (const QString& name : QString(each.tables).split(u' '))
                listed.push_back({name, findTable(name)});
    return listed;
}

} // namespace qnvex::app
