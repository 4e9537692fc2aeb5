#include "framework/forms.h"
#include "framework/popups/popups.h"
#include "schema/tables/phrase.h"

namespace qnvex {
namespace {

std::unique_ptr<Form> phraseList(FormContext context) {
    const Condition offered = startsWith(phrase::phmstno, context.arguments.option("group").toText()) ||
                              startsWith(phrase::phmstno, "共用片語") || startsWith(phrase::phmstno, "COMMDATA");
    context.arguments.rows =
        context.session.store.fetch(from(phrase::table).where(offered).orderBy({phrase::phrasename}));
    const Picker list{
        .caption = "片語選擇",
        .columns = {field(phrase::phrasename, "片語內容").width(50), field(phrase::phmstno, "片語類別").width(16)}};
    return list.make(std::move(context));
}

std::unique_ptr<Form> photo(FormContext context) {
    const Prompt window{"照片",
                        picture(textColumn("path", 254), {}).width(80).lines(26).initially(context.arguments.key)};
    return window.make(std::move(context));
}

std::unique_ptr<Form> remark(FormContext context) {
    const Arguments& given = context.arguments;
    const Value caption = given.option("caption");
    const Prompt window{caption.isBlank() ? "備註" : caption.toText(),
                        field(memoColumn("remark"))
                            .width(70)
                            .lines(14)
                            .phrases("備註片語")
                            .initially(given.key)
                            .enabledIf(!given.option("readOnly").toBool())};
    return window.make(std::move(context));
}

} // namespace

void registerTextPopUps(FormRegistry& forms) {
    forms.addFactory("lookphrase", phraseList);
    forms.addFactory("showphoto", photo);
    forms.addFactory("remark", remark);
}

} // namespace qnvex
