/*
 * Keeps settings as raw characters at fixed Big5 positions in long strings, or in variables of
 * their own, and converts them to typed values on demand. value() reads through raw() and worked()
 * and caches the result; set() encodes the value and ends in change(), which empties the cache,
 * applies the edit and records it. save() replays the recorded edits on a fresh reading of the
 * file under a lock, so that what others saved in different places survives.
 */
#include "core/settings/settings.h"

#include "platform/files/output_file.h"
#include "platform/values/big5.h"
#include "platform/values/date.h"
#include "platform/values/error.h"
#include "platform/values/text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

namespace qnvex {
namespace {

using SettingKind = SettingDef::Kind;

constexpr int settingsLength = 400; // the rest of a string carries nothing

QString variableOf(char id) {
    return id == '1' ? QStringLiteral("_xsysmark") : QStringLiteral("_xsysmark") + QLatin1Char(id);
}

/// Strings 1 to 9 and 0 are always of full length; the lettered ones keep the length that they were saved with.
QString broughtToLength(char id, const QString& text) {
    const bool isEmpty = text.trimmed().isEmpty();
    if (id >= 'a')
        return isEmpty ? QString(settingStringLength, u'0') : text;
    return big5::padRight(isEmpty && id != '1' ? QString(settingsLength, u'0') : text, settingStringLength);
}

QString encoded(const SettingDef& setting, const Value& value) {
    const int width = setting.place.width;
    const QString mark(QLatin1Char(setting.mark));
    switch (setting.kind) {
    case SettingKind::onWhen:
    case SettingKind::offWhen:
        // A value that is not the mark's needs just some other character: `0` is written, or `1`
        // when `0` is the mark itself.
        return value.toBool() == (setting.kind == SettingKind::onWhen) ? mark : mark == "0" ? "1" : "0";
    case SettingKind::option:
        return QString::number(value.to<int>(), 36).toUpper();
    case SettingKind::number:
        // 25 in a width of 4 with the mark `0` gives `0025`; without a mark it stays `25`, and
        // setMark() fills up on the right.
        return setting.mark ? big5::padLeft(value.toText(), width, mark[0]) : value.toText();
    case SettingKind::date:
        return value.toDate().toIso().replace(u'-', u'.');
    default:
        return value.toText().trimmed();
    }
}

// A number is unset at zero however it is written, other kinds when they hold nothing but zeros
// and blanks, or no text at all.
bool isUnset(const SettingDef& setting, const QString& text) {
    if (setting.kind == SettingKind::number)
        return Decimal::leading(text) == 0;
    return std::ranges::all_of(text, [](QChar each) { return each == u'0' || each == u' '; });
}

} // namespace

Settings::Settings() {
    // The zeros go in first, since setting the factory values replaces just their own places.
    for (const char id : settingStringIds)
        variables_[variableOf(id)] = broughtToLength(id, QString(id >= 'a' ? 0 : settingsLength, u'0'));
    for (const SettingInfo& setting : settingsRegistry())
        setRaw(setting.definition, setting.factory);
    // The factory values are no edits; if they stayed here, the next save() would write them over
    // those in the file.
    changes_.clear();
}

Settings::Settings(const QString& path) : Settings() {
    path_ = path;
    if (QFile::exists(path)) {
        variables_ = readFile();
        known_.clear();
    } else
        save();
}

QString Settings::string(char id) const {
    const auto found = variables_.find(variableOf(id));
    return found == variables_.end() ? QString() : found->second;
}

// A blank name means string 1, and capitals are accepted; a longer name, or a position or length
// below 1, gives empty text.
QString Settings::getNmark(const QString& string, int position, int length) const {
    const QString id = string.trimmed().toLower();
    if (id.size() > 1 || position < 1 || length < 1)
        return {};
    return big5::mid(this->string(id.isEmpty() ? '1' : id[0].toLatin1()), position - 1, length);
}

QString Settings::raw(const SettingDef& setting) const {
    if (setting.variable)
        return variables_.at(setting.variable);
    const auto read = [this](const SettingPlace& place) {
        return big5::mid(string(place.string), place.position - 1, place.width);
    };
    if (setting.rest.width == 0)
        return read(setting.place);
    const QString rest = read(setting.rest);
    // Blanks at the end of the first half are filling, and a second half of zeros alone counts as
    // no text.
    return withoutTrailingBlanks(read(setting.place)) + (rest == QString(setting.rest.width, u'0') ? QString() : rest);
}

// A copy starts with an empty cache: its values can be worked out again, and a mutex cannot be
// copied.
Settings::Known& Settings::Known::operator=(const Known&) {
    clear();
    return *this;
}

std::optional<Value> Settings::Known::find(const SettingDef& setting) const {
    const std::scoped_lock lock(mutex_);
    const auto found = values_.find(Key(setting));
    return found == values_.end() ? std::nullopt : std::optional(found->second);
}

void Settings::Known::keep(const SettingDef& setting, const Value& value) {
    const std::scoped_lock lock(mutex_);
    values_.insert_or_assign(Key(setting), value);
}

void Settings::Known::clear() {
    const std::scoped_lock lock(mutex_);
    values_.clear();
}

// The key holds the contents of a definition, not its address, so that a handle and its row in the
// registry share an entry.
Settings::Known::Key::Key(const SettingDef& setting)
    : kind(setting.kind), mark(setting.mark), string(setting.place.string), restString(setting.rest.string),
      position(setting.place.position), width(setting.place.width), restPosition(setting.rest.position),
      restWidth(setting.rest.width), variable(setting.variable ? setting.variable : ""),
      unset(setting.unset ? setting.unset : "") {}

Value Settings::value(const SettingDef& setting) const {
    if (std::optional<Value> known = known_.find(setting))
        return *std::move(known);
    Value value = worked(setting);
    known_.keep(setting, value);
    return value;
}

Value Settings::worked(const SettingDef& setting) const {
    QString text = raw(setting);
    // The replacement comes before decoding, so `unset` is written in stored characters.
    if (setting.unset && isUnset(setting, text))
        text = setting.unset;
    switch (setting.kind) {
    case SettingKind::onWhen:
    case SettingKind::offWhen:
        // With the mark `0`, an offWhen switch reads `0` as off and `1` or a blank as on.
        return (text == QLatin1Char(setting.mark)) == (setting.kind == SettingKind::onWhen);
    case SettingKind::option:
        return text.toInt(nullptr, 36);
    case SettingKind::number:
        return Decimal::leading(text);
    case SettingKind::date:
        // "0113.03.31" or "2024.03.31" whatever the date style; any other text is the empty date.
        return Date::parse(text, DateStyle::era).value_or(Date());
    default:
        return text.trimmed();
    }
}

void Settings::set(const SettingDef& setting, const Value& value) {
    // Compares decoded values, so a blank that stands for its `unset` value is not overwritten
    // when that same value is set.
    if (value != this->value(setting))
        setRaw(setting, encoded(setting, value));
}

void Settings::setRaw(const SettingDef& setting, const QString& characters) {
    if (setting.variable)
        return change({setting.variable, {}, characters});
    // A Chinese character is never split between the halves, so blanks at the end of the first are only filling.
    const QString first = withoutTrailingBlanks(big5::left(characters, setting.place.width));
    setMark(setting.place, first);
    // With a first width of 4, `abc def` is split into `abc` and ` def`: the blank moves to the
    // second half, where raw() does not trim it away.
    if (setting.rest.width > 0)
        setMark(setting.rest, characters.mid(first.size()));
}

void Settings::setString(char id, const QString& characters) {
    change({variableOf(id), {}, broughtToLength(id, characters)});
}

void Settings::setMark(const SettingPlace& place, const QString& characters) {
    change({variableOf(place.string), place, big5::padRight(characters, place.width)});
}

void Settings::change(Change change) {
    // The whole cache goes, as settings may overlap and one edit can alter several values.
    known_.clear();
    apply(change, variables_);
    changes_.push_back(std::move(change));
}

void Settings::apply(const Change& change, Variables& variables) {
    QString& whole = variables[change.variable];
    if (change.place.width == 0) {
        whole = change.text;
        return;
    }
    const int start = change.place.position - 1, end = start + change.place.width;
    // For position 3 and width 2 in a string of 6 bytes, start is 2, end 4 and after 2, so bytes
    // 1, 2, 5 and 6 stay. padLeft() holds the tail at its width, so that later positions do not
    // shift.
    const int after = std::max(big5::width(whole) - end, 0);
    whole = big5::padRight(whole, start) + change.text + big5::padLeft(big5::mid(whole, end, after), after);
}

void Settings::save() {
    if (!path_.isEmpty()) {
        QLockFile lock(path_ + ".lock");
        if (!lock.tryLock(std::chrono::seconds(10)))
            throw Error("無法寫入設定檔(使用中或沒有權限): " + path_);
        // Read anew under the lock, since another program may have saved in between; writing
        // variables_ instead would undo its edits.
        Variables stored = QFile::exists(path_) ? readFile() : variables_;
        for (const Change& change : changes_)
            apply(change, stored);
        writeFile(stored);
    }
    // When writing throws, this is not reached and the edits remain for another try.
    changes_.clear();
}

/// Only the variables that the registry knows are read, so that the file cannot bring in anything else.
Settings::Variables Settings::readFile() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("無法讀取設定檔: " + path_);
    // Text that is no JSON gives an empty object, which fails the check for string 1 that follows.
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    if (!stored[variableOf('1')].isString() ||
        !std::ranges::all_of(stored, [](const auto& value) { return value.isString(); }))
        throw Error("設定檔已損壞,請由備份還原: " + path_);

    Variables variables;
    for (const char id : settingStringIds)
        variables[variableOf(id)] = broughtToLength(id, stored[variableOf(id)].toString());
    for (const SettingInfo& setting : settingsRegistry())
        if (const char* name = setting.definition.variable)
            variables[name] = stored[name].toString(setting.factory);
    return variables;
}

void Settings::writeFile(const Variables& variables) const {
    QJsonObject stored;
    // The file is replaced as a whole, so names that readFile() left out are gone after the next
    // save.
    for (const auto& [name, text] : variables)
        stored[name] = text;
    try {
        OutputFile file(path_);
        file.write(QJsonDocument(stored).toJson());
        file.commit();
    } catch (const Error& failure) {
        throw Error("無法寫入設定檔: " + path_ + "\n" + failure.message());
    }
}

} // namespace qnvex
