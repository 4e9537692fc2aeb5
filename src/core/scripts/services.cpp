/*
 * Offers scripts mail, fax, conversion between Chinese scripts, and a few desktop functions. Mail
 * and desktop calls stand alone, but the fax functions share a state and must be called in order:
 * MSFaxon finds the server, MSFaxSetdoc the document, and MSFaxsend sends it. A failed step leaves
 * its part empty, which makes the later ones fail too.
 */
#include "core/look/edit_menu.h"
#include "core/lookup/by_name.h"
#include "core/mail/mail.h"
#include "core/scripts/offer.h"
#include "platform/devices/desktop.h"
#include "platform/devices/fax.h"
#include "platform/values/big5.h"
#include "platform/values/chinese.h"

#include <QApplication>
#include <QStandardPaths>

namespace qnvex {
namespace {

using Text = QString;

/// Exactly `count` pieces: those beyond it are dropped, those that are missing are empty.
QStringList pieces(const QString& text, const QString& separator, int count) {
    // A separator is trimmed, so ", " splits at ","; one that is blank splits at single spaces.
    QStringList all = text.split(separator.trimmed().isEmpty() ? " " : separator.trimmed());
    // "a,b" with a count of 3 gives "a", "b" and an empty piece; a negative count gives no pieces.
    all.resize(std::max(count, 0));
    return all;
}

void bindMail(Script& script, Session& session) {
    const auto pathsIn = [&session](const QString& list) {
        QStringList paths;
        for (const QString& piece : pieces(list, ";", 99)) {
            // pieces() pads the list to 99, so the first blank piece is taken as its end:
            // "a.pdf;;b.pdf" yields only a.pdf.
            if (piece.trimmed().isEmpty())
                break;
            paths << session.pathOf(piece.trimmed());
        }
        return paths;
    };
    offer<Text, Text, Text, Text>(script, "zrmail", [=, &session](Text to, Text subject, Text body, Text file) {
        // The sender is left empty here; SendMailByGmail fills that field from its first argument.
        zrmail(session, {{}, to, subject, body, pathsIn(file)});
    });
    offer<Text, Text, Text, Text, Text, Text, Text>(
        script, "SendMailByGmail",
        [=, &session](Text from, Text to, Text subject, Text body, Text files, Text user, Text password) {
            return sendMailByGmail(session, {from, to, subject, body, pathsIn(files)}, user, password);
        });
    // The array is given by its name, and keeps its length.
    offer<Text, Text, Text>(script, "M_Carray", [&](Text text, Text separator, Text array) {
        // The length is read from the script's own array, which must therefore exist with its
        // final size before the call.
        const QStringList all = pieces(text, separator, script.value(array + ".length").to<int>());
        script.bindList(array, {all.begin(), all.end()});
    });
}

/// The four steps of a fax. Each leaves its number in `npassokmark`, negative when it failed.
void bindFax(Script& script, Session& session) {
    // A document is held only together with a server: MSFaxon replaces both, and MSFaxSetdoc
    // stores no document without a server.
    struct State {
        std::optional<QString> server;
        std::optional<QString> document;
    };
    const auto state = std::make_shared<State>();
    // A failed second step, for example, leaves -2.
    const auto report = [&script](int step, bool done) { script.bind("npassokmark", done ? step : -step); };
    offer<Text>(script, "MSFaxon", [=, &session](const Text& name) {
        // Only the first word of the name counts as the server.
        const QString server = name.trimmed().section(u' ', 0, 0);
        *state = {hasFaxService(server) ? std::optional(server) : std::nullopt, {}};
        if (!state->server)
            session.prompter.progress("找不到傳真服務,請先安裝傳真印表機(fax)");
        report(1, state->server.has_value());
    });
    offer<Text>(script, "MSFaxSetdoc", [=, &session](const Text& file) {
        if (file.trimmed().isEmpty())
            session.prompter.stop("未設定傳真文件檔!");
        const QString path = session.pathOf(file.trimmed());
        // A file that does not exist clears a document set earlier, so an old one is not sent by
        // mistake.
        state->document = state->server && QFileInfo(path).isFile() ? std::optional(path) : std::nullopt;
        report(2, state->document.has_value());
    });
    offer<Text, Text, Text, Text>(script, "MSFaxsend",
                                  [=, &script, &session](Text to, Text number, Text from, Text back) {
                                      // Stays empty when the number is blank, no document is set
                                      // or sending gives no job; each case reports -3, and
                                      // `njobno` keeps its former value.
                                      std::optional<int> job;
                                      if (number.trimmed().isEmpty())
                                          session.prompter.stop("未設定傳真號碼!");
                                      else if (state->document)
                                          job = sendFax(*state->server, {*state->document, to, number, from, back});
                                      if (job)
                                          script.bind("njobno", *job);
                                      report(3, job.has_value());
                                  });
    // Forgets server and document but leaves `npassokmark` as the step before set it.
    offer<>(script, "MSFaxoff", [state] { *state = {}; });
}

/// The store holds any character, so only the way of writing changes and nothing becomes "?".
void convertTable(Store& store, const QString& name, const QString& target) {
    const TableDef& table = tableNamed(name.trimmed());
    // The caller has already trimmed and upper-cased the target; anything but these two leaves the
    // table untouched.
    if (target != "BIG" && target != "GB")
        return;
    // One transaction for the whole table, so that an error halfway does not leave it partly
    // converted.
    Transaction transaction(store);
    for (const Row& before : store.fetch(from(table))) {
        // update() takes the row as read and as changed, so the conversion works on a copy.
        Row after = before;
        for (const ColumnDef& column : table.columns)
            if (const Value& text = before.value(column.name); text.is<QString>())
                after.set(column, (target == "GB" ? chinese::simplified : chinese::traditional)(text.toText()));
        store.update(table, before, after);
    }
    transaction.commit();
}

void bindPlatform(Script& script, Session& session) {
    // The limit to GBK applies in both cases; the flag only decides whether the characters are
    // simplified first.
    offer<Text, bool>(script, "big2gb", [](const Text& text, bool simplify) {
        return chinese::withinGbk(simplify ? chinese::simplified(text) : text);
    });
    offer<Text>(script, "gb2big",
                [](const Text& text) { return big5::decode(big5::encode(chinese::traditional(text))); });
    offer<Text, Text>(script, "setdb_code", [&](const Text& table, const Text& target) {
        convertTable(session.store, table, target.trimmed().toUpper());
    });
    offer<>(script, "getOS", systemVersion);
    offer<>(script, "decl_activekb", activateChineseKeyboard);
    offer<Text, Text, Text, Text>(script, "genlnk", [&](Text name, Text target, Text icon, Text folder) {
        const QString text = session.inLanguage("qnvex執行捷徑 2005.05.10", "qnvex run path 2005.05.10");
        // The shortcut goes to the user's desktop; `folder` is passed on as part of its
        // description and does not decide where it is written.
        writeShortcut(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                      {name, target, icon, folder, text});
    });
    offer<>(script, "tool_menu_model", [&] {
        using Captions = EditCaptions;
        const Captions captions = session.speaksEnglish() ? Captions{"Cut", "Copy", "Paste", "Select All"}
                                                          : Captions{"剪  下", "覆  製", "貼 上", "全 選"};
        // The menu opens at the mouse for the widget that has the focus, and exec() holds the
        // script until it closes.
        editMenu(QApplication::activeWindow(), QApplication::focusWidget(), captions)->exec(QCursor::pos());
    });
}

} // namespace

void bindServices(Script& script, Session& session) {
    bindMail(script, session);
    bindFax(script, session);
    bindPlatform(script, session);
}

} // namespace qnvex
