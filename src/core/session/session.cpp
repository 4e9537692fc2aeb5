/*
 * Turns stored settings and the logged-in user into what forms ask of a run: rounding, language,
 * rights, sight of costs and paths. A session for the server is built from the local one and
 * shares its user, printer, settings and run number, but works on another store. Temporary files
 * follow one path: tempfile() makes a name in temporaryFolder(), and erasetemp() accepts just
 * names of that shape.
 */
#include "core/session/session.h"

#include "core/settings/environment.h"
#include "core/settings/server.h"
#include "core/settings/system.h"

#include <QRandomGenerator>

namespace qnvex {
namespace {

/// An underscore and nine letters and digits; drawn by lot, since workstations may share a temporary folder.
QString uniqueName() {
    // A 64-bit number has up to 13 digits in base 36. Short ones are filled with zeros and the
    // last nine are kept, so `abc` becomes `_000000abc`.
    return "_" + QString::number(QRandomGenerator::system()->generate64(), 36).rightJustified(9, u'0').right(9);
}

} // namespace

Session::Session(QDir folder, Settings& settings, Store& store, Prompter& prompter)
    : folder(std::move(folder)), settings(settings), store(store), prompter(prompter), runId(uniqueName()) {}

// workstation_ is set before the user and printer references of the class, which bind to it, so a
// login in either session is seen in both.
Session::Session(Session& local, Store& server)
    : workstation_(local.workstation_), folder(local.folder), settings(local.settings), store(server),
      prompter(local.prompter), runId(local.runId), local_(&local) {}

DateStyle Session::dateStyle() const {
    const int style = settings[setting::dateStyle];
    // A number past the last style falls back to the era style.
    return style <= int(DateStyle::dayMonthYear) ? DateStyle(style) : DateStyle::era;
}

Decimals Session::decimals() const {
    return {settings[setting::quantityDecimals], settings[setting::priceDecimals],
            settings[settings[setting::totalDecimalsRule] == 0 ? setting::amountDecimals : setting::totalDecimals]};
}

bool Session::speaksEnglish() const {
    return !alwaysChinese && settings[setting::englishMessages];
}

QString Session::inLanguage(const QString& chinese, const QString& english) const {
    return speaksEnglish() ? english : chinese;
}

Rights Session::rightsAt(MenuCell cell) const {
    if (!settings[setting::userRights] || user.hasEveryRight)
        return Rights();
    const auto found = user.cellRights.find(cell);
    return found != user.cellRights.end() ? found->second : Rights::none();
}

bool Session::seesCosts() const {
    return user.seesCosts || !settings[setting::userRights];
}

QString Session::pathOf(QString typed) const {
    return folder.absoluteFilePath(typed.replace(u'\\', u'/'));
}

QDir Session::temporaryFolder() const {
    const QString chosen = settings[setting::temporaryFolder];
    const QString path = pathOf(chosen.isEmpty() ? "tmp" : chosen);
    // Workstations share the setting, but not their drives.
    return folder.mkpath(path) ? QDir(path) : QDir::temp();
}

QString Session::tempfile() const {
    return temporaryFolder().filePath(uniqueName());
}

void Session::erasetemp(const QString& name) const {
    static const QRegularExpression given(QRegularExpression::anchoredPattern("_[0-9a-z]{9}"));
    const QString bare = QFileInfo(name).fileName();
    // The whole name has to match, which also keeps wildcards out of the patterns below, where a
    // `*` would delete other files.
    if (!bare.contains(given))
        return;
    QDir temporary = temporaryFolder();
    for (const QString& file : temporary.entryList({bare, bare + ".*", bare + "-journal"}, QDir::Files))
        temporary.remove(file);
}

bool booksOnServer(const Session& session) {
    return session.settings[setting::dataRoute] == "SQL";
}

} // namespace qnvex
