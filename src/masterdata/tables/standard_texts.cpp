// Texts that are typed once and used often: the footers of documents, and the phrases that text boxes offer.

#include "core/lookup/lookup.h"
#include "framework/forms.h"
#include "framework/popups/popups.h"
#include "masterdata/tables/tables.h"
#include "schema/tables/phmst.h"
#include "schema/tables/phrase.h"
#include "schema/tables/sig.h"
#include "schema/views.h"

namespace qnvex::masterdata {
namespace {

RecordEditor footers() {
    // A copy of the column definition, so that the width of 70 applies to this form alone and the
    // schema's own definition stays unchanged.
    ColumnDef shortFirstLine = sig::line_1;
    shortFirstLine.width = 70;
    std::vector<Items> boxes{{mainKey(sig::signo, "單尾編號", "seeksig")}};
    // The key row is already in boxes, so its size is 1 when the loop starts: line_1 is captioned
    // "說 明 1" and line_8 "說 明 8". Another row put in before the loop would shift these numbers.
    for (const ColumnDef& line : std::initializer_list<ColumnDef>{shortFirstLine, sig::line_2, sig::line_3, sig::line_4,
                                                                  sig::line_5, sig::line_6, sig::line_7, sig::line_8})
        boxes.push_back({field(line, QString("說 明 %1").arg(boxes.size())).width(line.width).phrases()});
    return {.caption = "單尾說明建立系統",
            .source = sig::table,
            .key = sig::signo,
            .adjustable = false,
            .body = rows(boxes)};
}

// Dates the new group and, as long as the store has no shared group, proposes that name as its
// key. Once the shared group exists, the key is left for the user to type.
void startPhraseGroup(Entry& at) {
    at.row.set(phmst::datadate, at.session.today());
    if (!at.session.store.any(rowsWith({{phmst::phmstno, sharedPhrases}})))
        at.row.set(phmst::phmstno, sharedPhrases);
}

// As the label tells the user, a group serves the field whose caption equals the group's name, so
// the key is descriptive text and not a short code.
RecordEditor phraseGroups() {
    return {
        .caption = "片語資料建立",
        .source = views::phmst_v,
        .key = phmst::phmstno,
        .searchForm = "seekphmst",
        .body = stack({
            rows({{mainKey(phmst::phmstno, "片語類別").asTyped(), field(phmst::datadate, "建檔日期").skipped()}}),
            label("類別與欄位標題相同的片語供該欄位選用;「共用片語」供所有欄位選用。"),
            lines(views::phrase_v,
                  {.columns = {field(phrase::phrasename, "片語內容").wide(), field(phrase::phraseno, "代號").width(8)},
                   .required = phrase::phrasename}),
        }),
        .onNew = startPhraseGroup,
    };
}

Picker phraseGroupPicker() {
    return {"片語類別選擇視窗", phmst::table, {field(phmst::phmstno, "片語類別")}};
}

} // namespace

void registerStandardTexts(FormRegistry& forms) {
    forms.add("sig", footers);
    forms.add("phrase", phraseGroups);
    forms.add("seekphmst", phraseGroupPicker);
}

} // namespace qnvex::masterdata
