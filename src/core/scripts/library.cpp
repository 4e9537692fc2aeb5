/*
 * Gives a script its built-in functions and variables by binding names to calls on the session.
 * bindLibrary() runs through the groups one by one; most functions go through offer(), which
 * converts the arguments, and those that need the raw values are bound directly. Many of the bound
 * functions hold references to the script and the session, so neither may go away while they can
 * still be called. Some results are returned, others are left in script variables such as
 * `nchoice` and `csResult`. readProgram() supplies the source when one program runs another.
 */
#include "core/scripts/library.h"

#include "core/calendar/accounts_month.h"
#include "core/calendar/calendar.h"
#include "core/lookup/by_name.h"
#include "core/lookup/currency.h"
#include "core/printer/printer_setup.h"
#include "core/scripts/listing.h"
#include "core/scripts/offer.h"
#include "core/session/settings_comparison.h"
#include "core/session/site_files.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "core/text/check_digits.h"
#include "core/text/memo.h"
#include "core/text/numbers.h"
#include "platform/devices/sound.h"

#include <QFile>

namespace qnvex {
namespace {

/// The first character of the text is the kind of box, or "C" or "D" for a waiting message.
Answer msgbox(Prompter& prompter, const QString& text) {
    // "sSaved" gives kind S and the message "Saved". Empty text counts as a blank, and a character
    // outside Latin-1 becomes 0; neither matches a kind, so no box appears.
    const char kind = text.isEmpty() ? ' ' : text[0].toUpper().toLatin1();
    const QString message = text.mid(1).trimmed();
    // The letter itself is cast to BoxKind, so a letter added here needs an enumerator of the same
    // value.
    if (std::string_view("SWXYZRI").find(kind) != std::string_view::npos)
        return prompter.show({BoxKind(kind), message});
    // "D" with a message informs first and then also shows it as progress; "C" does only the
    // latter.
    if (kind == 'D' && !message.isEmpty())
        prompter.inform(message);
    if (kind == 'C' || kind == 'D')
        prompter.progress(message);
    return Answer::none;
}

void bindDesktop(Script& script, Session& session) {
    // Set beforehand, so that a script can read it before it has shown a box.
    script.bind("nchoice", 0);
    offer<QString>(script, "msgbox", [&](const QString& text) {
        const int button = int(msgbox(session.prompter, text));
        script.bind("nchoice", button);
        return button;
    });
    offer<QString>(script, "bellbox", [&](const QString& file) {
        if (!playSound(session.pathOf(file)))
            session.prompter.beep();
    });
    offer<QString>(script, "tempfile", [&](const QString& kind) {
        // `_xalias` receives the bare file name in either case; only "F" makes the function return
        // the full path.
        const QString path = session.tempfile(), name = QFileInfo(path).fileName();
        script.bind("_xalias", name);
        return kind.toUpper() == "F" ? path : name;
    });
    offer<QString>(script, "erasetemp", std::bind_front(&Session::erasetemp, &session));
    // A script's tables are the arrays it holds under their aliases: closing one lets it go. "0" closes the table of
    // that name and keeps its files, "1" also erases them; any other text is the alias of the table of those files.
    offer<QString, QString>(script, "deltemp", [&](const QString& file, const QString& alias) {
        // With file "T1", alias "0" empties T1 and keeps the files, "1" empties T1 and erases
        // them, and "cs" empties cs and erases the files of T1.
        const bool keepsFiles = alias == "0";
        script.bind(keepsFiles || alias == "1" ? file : alias, Value());
        if (!keepsFiles)
            session.erasetemp(file);
    });
    offer<QString, QString, QString, QString, QString, QString, QString, QString>(
        script, "insertlog",
        [&](auto program, auto number, auto command, auto phase, auto note, auto table, auto route, auto remark) {
            const auto where = route == "SQL" ? Activity::Route::server : Activity::Route::local;
            // The fields are filled by position and in another order than the script's arguments:
            // the remark and route come before the table. Most are plain texts, so a swapped pair
            // would still compile.
            session.insertlog({program, number, command, phase, note, remark, where, table});
        });
    for (const char* name : {"excelopen", "wordopen"}) {
        // Both names do the same: the desktop decides which program opens the file. A relative
        // name is taken from the session's folder, an absolute one stays as it is.
        offer<QString>(script, name, [&](const QString& file) {
            session.prompter.openInDesktop(session.folder.absoluteFilePath(file));
        });
    }
    offer<>(script, "getPrn", [&] { getPrn(session, nullptr); });
    offer<>(script, "setprinter", [&] {
        // When the dialog is cancelled, `csResult` keeps whatever it held before.
        if (const auto facts = setprinter(session, nullptr))
            script.bindRows("csResult", *facts);
    });
    offer<QString>(script, "doprg",
                   [&](const QString& name) { return script.run(readProgram(session, name), name + ".js"); });
}

void bindSettings(Script& script, Session& session) {
    const Settings& settings = session.settings;
    // Bound by pointer, so calls read the session's settings as they are at that moment and not a
    // copy.
    offer<int, int>(script, "getmark", std::bind_front(&Settings::getmark, &settings));
    offer<int, int>(script, "get2mark", std::bind_front(&Settings::get2mark, &settings));
    offer<QString, int, int>(script, "getNmark", std::bind_front(&Settings::getNmark, &settings));
    offer<QString>(script, "chksysMark", std::bind_front(chksysMark, std::ref(session)));
    // True means that opening is not allowed, the reverse of what the name suggests.
    offer<int, int>(script, "isgetright", [&](int pad, int bar) {
        return !session.rightsAt({pad, bar}).allows(Right::open);
    });

    // Named one by one, so that a secret that is saved later does not show up here.
    using namespace setting;
    for (const SettingDef& saved : std::initializer_list<SettingDef>{
             companyTitle, companyAddress, companyTelephone, companyFax, companyMail, companyWebSite, englishTitle,
             englishAddress1, englishAddress2, englishAddress3, dataVersion, temporaryFolder, formColour})
        script.bindProperty(saved.variable, [&settings, saved] { return settings.value(saved); });
    script.bindProperty("_xtoday", [&] { return session.today(); });
    script.bindProperty("_xsysrunid", [&] { return session.runId; });
    script.bindProperty("_xnowuser", [&] { return session.user.code; });
    script.bindProperty("_xusername", [&] { return session.user.name; });
    script.bindProperty("_xnowdtgno", [&] { return session.user.group; });
}

void bindConversions(Script& script, Session& session) {
    offer<Date>(script, "dtoc", [&](Date day) { return session.format(day); });
    // Text that cannot be read as a date in the session's style gives the empty date, not an
    // error.
    offer<QString>(script, "ctod",
                   [&](const QString& text) { return Date::parse(text, session.dateStyle()).value_or(Date()); });
    offer<QString>(script, "getdate", getdate);
    // Bound directly because the second argument is passed on as an untyped value, which offer()
    // would convert.
    script.bindFunction("getdate1", [&](const Script::Arguments& given) {
        const auto text = [&](size_t index) { return argument(given, index).toText(); };
        const int style = session.settings[setting::dateStyle];
        // The setting is a plain number, so it is checked against the range of DateStyle before
        // the cast; outside it, getdate1() is told that there is no style.
        const auto styled =
            style >= 0 && style <= int(DateStyle::dayMonthYear) ? std::optional(DateStyle(style)) : std::nullopt;
        const BuiltDate built = getdate1(text(0), argument(given, 1), text(2), text(3), text(4), text(5), styled);
        if (!built.refusal.isEmpty())
            session.prompter.show(
                {.kind = BoxKind::information, .text = built.refusal, .caption = " 錯誤通知", .exclamation = true});
        // Returned even after a refusal has been shown, so the script goes on with whatever result
        // came with it.
        return built.result;
    });
    offer<Date>(script, "capdate", capdate);
    offer<int, int, int>(script, "GetMmaxday",
                         [](int style, int year, int month) { return getMmaxday(DateStyle(style), year, month); });
    offer<int, int>(script, "getimk", getimk);
    offer<int, int>(script, "getpiccomma", getpiccomma);
    offer<Decimal, int, int>(script, "getcomma", getcomma);
    offer<Decimal>(script, "capprice", capprice);
    offer<Decimal, QString, int>(script, "ntop", ntop);
    offer<QString, QString>(script, "chkid", chkid);
    offer<QString>(script, "getmemotrim", getmemotrim);
}

void bindLookUps(Script& script, Session& session) {
    // The date style is handed over once, while binding, whereas `ctod` asks the session on each
    // call. The reference is not const, so that the call can be moved out.
    for (NamedFunction& lookUp : lookUpFunctions(session.store, session.dateStyle()))
        script.bindFunction(lookUp.name, std::move(lookUp.call));
    // Without std::cref, bind_front would store a copy of the session.
    offer<QString>(script, "getcurdec", std::bind_front(getcurdec, std::cref(session)));
    offer<int, Date>(script, "getdebtm", std::bind_front(getdebtm, std::cref(session)));
}

} // namespace

void bindLibrary(Script& script, Session& session) {
    bindDesktop(script, session);
    bindSettings(script, session);
    bindConversions(script, session);
    // This step also runs listing.js at once, when the look-ups, services and server functions
    // below are not bound yet.
    bindListing(script, session);
    bindLookUps(script, session);
    bindServices(script, session);
    bindServer(script, session);
}

QString readProgram(const Session& session, const QString& name) {
    const auto path = findSiteFile(session.folder, "prg", name + ".js");
    QFile file(path.value_or(QString()));
    // The path is tested first, so that without one the file with the empty name is never opened.
    if (!path || !file.open(QIODevice::ReadOnly))
        throw Error("無法開啟程式檔: " + name + ".js");
    return QString::fromUtf8(file.readAll());
}

} // namespace qnvex
