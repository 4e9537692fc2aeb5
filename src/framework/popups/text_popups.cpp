/*
 * Builds the windows for phrases, pictures and long texts out of the shared Picker and Prompt.
 * Each factory reads its key and options from the context's arguments and then moves the context
 * into make, so all that it needs has to be taken out before that call.
 */
#include "core/server/server.h"
#include "framework/forms.h"
#include "framework/popups/popups.h"
#include "framework/refusals.h"
#include "schema/tables/phrase.h"

namespace qnvex {
namespace {

// The group is matched as a prefix, so numbers that merely begin with it are offered too; the
// server's list matches it exactly.
WorkTable localPhrases(Store& store, const QString& group) {
    const Condition offered = startsWith(phrase::phmstno, group) || startsWith(phrase::phmstno, sharedPhrases) ||
                              startsWith(phrase::phmstno, "COMMDATA");
    return store.fetch(from(phrase::table).where(offered).orderBy({phrase::phrasename}));
}

// A reference narrows the whole list, the shared phrases included; an empty one narrows nothing.
WorkTable serverPhrases(Store& server, const QString& group, const QString& reference) {
    Condition offered = oneOf(pub_phrase::phmstno, QStringList{group, sharedPhrases});
    if (!reference.isEmpty())
        offered &= pub_phrase::phrefdata == reference;
    try {
        return server.fetch(from(pub_phrase::table).where(offered).orderBy({pub_phrase::phrasename}));
    } catch (const StoreError&) {
        throw Refusal(refusals::channelLost, BoxKind::stop, "訊息視窗");
    }
}

std::unique_ptr<Form> phraseList(FormContext context) {
    Session& session = context.session;
    const QString group = context.arguments.option("group").toText();
    const QString reference = context.arguments.option("reference").toText().trimmed();
    // The rows travel in the arguments, so they must be in place before the context is moved into
    // the picker.
    context.arguments.rows =
        session.isOnServer() ? serverPhrases(session.store, group, reference) : localPhrases(session.store, group);
    const Picker list{
        .caption = "片語選擇",
        .columns = {field(phrase::phrasename, "片語內容").width(50), field(phrase::phmstno, "片語類別").width(16)}};
    return list.make(std::move(context));
}

Field largePicture() {
    return picture(textColumn("path", 254), {}).width(80).lines(26);
}

std::unique_ptr<Form> photo(FormContext context) {
    const Prompt window{"照片", largePicture().initially(context.arguments.key)};
    return window.make(std::move(context));
}

std::unique_ptr<Form> enlargedPhoto(FormContext context) {
    Field shown = largePicture().readOnly();
    // The lambda holds its own copy of the path, since it outlives this function and the context
    // is moved away.
    shown.computation = [path = context.arguments.key](Entry&) { return path; };
    return Prompt{"照片", std::move(shown)}.make(std::move(context));
}

} // namespace

std::unique_ptr<Form> remarkWindow(FormContext context) {
    // A reference into the context, good only until make takes it; the prompt is therefore
    // complete before the move.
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

void registerTextPopUps(FormRegistry& forms) {
    forms.addFactory("lookphrase", phraseList);
    forms.addFactory("showphoto", photo);
    forms.addFactory("bigphoto", enlargedPhoto);
    forms.addFactory("remark", remarkWindow);
}

} // namespace qnvex
