#include "core/session/session.h"

#include "core/settings/environment.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"

#include <QRandomGenerator>

namespace qnvex {
namespace {

/// An underscore and nine letters and digits; drawn by lot, since workstations may share a temporary folder.
QString uniqueName() {
    return "_" + QString::number(QRandomGenerator::system()->generate64(), 36).rightJustified(9, u'0').right(9);
}

template <class Key>
Rights rightsIn(const Settings& settings, const std::map<Key, Rights>& table, const Key& key) {
    const auto found = table.find(key);
    return settings[setting::userRights] && found != table.end() ? found->second : Rights();
}

} // namespace

Session::Session(QDir folder, Settings& settings, Store& store, Prompter& prompter)
    : folder(std::move(folder)), settings(settings), store(store), prompter(prompter), runId(uniqueName()) {}

DateStyle Session::dateStyle() const {
    const int style = settings[setting::dateStyle];
    return style <= int(DateStyle::dayMonthYear) ? DateStyle(style) : DateStyle::era;
}

Decimals Session::decimals() const {
    return {settings[setting::quantityDecimals], settings[setting::priceDecimals],
            settings[settings[setting::totalDecimalsRule] == 0 ? setting::amountDecimals : setting::totalDecimals]};
}

QString Session::inLanguage(const QString& chinese, const QString& english) const {
    return settings[setting::englishMessages] ? english : chinese;
}

Rights Session::rightsAt(MenuCell cell) const {
    return rightsIn(settings, user.cellRights, cell);
}

Rights Session::rightsOf(const QString& functionCode) const {
    return rightsIn(settings, user.functionRights, functionCode);
}

bool Session::seesCosts() const {
    return user.seesCosts || !settings[setting::userRights];
}

QString Session::tempfile() const {
    const QString chosen = settings[setting::temporaryFolder].replace(u'\\', u'/');
    const QDir temporary(folder.absoluteFilePath(chosen.isEmpty() ? "tmp" : chosen));
    temporary.mkpath(".");
    return temporary.filePath(uniqueName());
}

} // namespace qnvex
