#include "app/exchange/sets/single_file.h"
#include "app/forms.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

namespace qnvex::app::exchange {
namespace {

// The older pair of sales slips: headers and lines, a file each, with the leading fields of today's tables. A line
// goes onto the stored line of its slip and line id; whether the file brings stored slips is told by their number.
const SingleFiles olderSlips{
    .kinds = {{.file = {"A.DBF", &outp::table, {"tradeno", "ctmno"}, {"supno", "pono"}},
               .stored = {outp::tradeno},
               .last = outp::attention,
               .names = {customerIn(0)}},
              {.file = {"B.DBF", &opitem::table, {"tradeno", "pkno", "ctmno"}, {"supno"}},
               .stored = {opitem::tradeno},
               .matched = {opitem::tradeno, opitem::pkno},
               .last = opitem::okind,
               .repricing = &olderLinePrices,
               .headers = &outp::table,
               .names = {customerIn(0), goodsIn(0)}}},
    .notOfSet = "所選擇匯入的檔案,不是銷貨檔,無法匯入",
};

} // namespace

Command olderSlipImport() {
    return importingFile("匯入", olderSlips).named("cmdolder");
}

QString olderSlipsTaken() {
    return takenBy("匯入", olderSlips);
}

void registerOlderSlips(FormRegistry& forms) {
    registerFileQuestions(forms);
}

} // namespace qnvex::app::exchange
