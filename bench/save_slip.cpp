#include "firms.h"
#include "measure.h"

#include "salesdocs/slips/rules.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/document/save.h"

namespace qnvex::bench {
namespace {

void byTheRules(benchmark::State& state, int lines) {
    Firm& firm = Firm::large();
    const trade::DocumentKind kind = salesdocs::salesSlip();
    for (auto _ : state) {
        state.PauseTiming();
        const trade::Document draft = firm.draftSale(lines);
        state.ResumeTiming();
        trade::save(firm.session(), kind, draft);
    }
}

void byBareStatements(benchmark::State& state, int lines) {
    Firm& firm = Firm::large();
    const BareFile& file = firm.bare();
    const Bare begin(file, "BEGIN IMMEDIATE"), commit(file, "COMMIT");
    const Bare counter(file, "UPDATE oseqno SET seqno = seqno WHERE _id = (SELECT max(_id) FROM oseqno)");
    const Bare credit(file, "UPDATE ctm SET usecredit = usecredit + 263 WHERE ctmno = ?");
    const Bare header(file, "INSERT INTO outp (tradeno, ctmno, tradedate, stno, taxmark, curtype, exrate, amount, tax, "
                            "tamount, unpay, clsmark) VALUES (?, ?, ?, 'A', 1, 'NTD', 1, 250, 13, 263, 263, 'N')");
    const Bare line(file,
                    "INSERT INTO opitem (tradeno, ctmno, tradedate, line_no, pkno, goodno, lotno, unit, "
                    "tradeqty, saleprice, curtype, exrate) VALUES (?, ?, ?, ?4, ?4, ?, ?, '瓶', 1, 25, 'NTD', 1)");
    const Bare item(file, "UPDATE goods SET quantity = quantity - 1, lastout = ? WHERE goodno = ?");
    const Bare warehouse(file, "UPDATE dgoods SET quantity = quantity - 1 WHERE stno = 'A' AND goodno = ?");
    const Bare lot(file, "UPDATE bgoods SET quantity = quantity - 1 WHERE lotno = ? AND goodno = ? AND stno = 'A'");
    const QByteArray today = firm.session().today().toIso().toUtf8();

    for (auto _ : state) {
        state.PauseTiming();
        const trade::Document draft = firm.draftSale(lines);
        static int serial = 0;
        const QByteArray number = "T" + QByteArray::number(++serial);
        const QByteArray customer = draft.header[outp::ctmno].toUtf8();
        std::vector<std::pair<QByteArray, QByteArray>> lots;
        for (const Row& row : draft.lines)
            lots.emplace_back(row[opitem::goodno].toUtf8(), row[opitem::lotno].toUtf8());
        state.ResumeTiming();

        begin.run();
        counter.run();
        credit.run({customer.data()});
        header.run({number.data(), customer.data(), today.data()});
        for (int place = 0; const auto& [goodno, lotno] : lots) {
            line.run({number.data(), customer.data(), today.data(), ++place, goodno.data(), lotno.data()});
            item.run({today.data(), goodno.data()});
            warehouse.run({goodno.data()});
            lot.run({lotno.data(), goodno.data()});
        }
        commit.run();
    }
}

Measure saving(const char* name, int lines) {
    return {name, 3, [=](auto& state) { byTheRules(state, lines); },
            [=](auto& state) { byBareStatements(state, lines); }};
}

const Measure measures[] = {saving("save a sales slip of 10 lines against bare statements", 10),
                            saving("save a sales slip of 1,000 lines against bare statements", 1000)};

} // namespace
} // namespace qnvex::bench
