/*
 * Reports which positions of ten settings strings differ from a snapshot kept in the session. INIT
 * fills the snapshot; COMP splits both versions into positions, compares them pair by pair and
 * joins the differences under a label for each changed string. COMP does not renew the snapshot,
 * so later calls compare with the same start.
 */
#include "core/session/settings_comparison.h"

#include "core/settings/environment.h"
#include "platform/values/big5.h"

namespace qnvex {
namespace {

constexpr std::string_view comparedStrings = "1234567890";

/// An entry for each position; a Chinese character stands at the first of its two.
QStringList positionsOf(const QString& text) {
    QStringList positions;
    for (const char32_t code : text.toUcs4()) {
        positions << QString::fromUcs4(&code, 1);
        // The empty entry keeps list indexes in step with Big5 positions: in `中1` the digit is
        // entry 2, reported as position 3.
        if (big5::width(positions.back()) > 1)
            positions << QString();
    }
    return positions;
}

QString differences(const Session& session, const QStringList& before, const QStringList& after) {
    QString text;
    if (before.size() != after.size())
        text = session.inLanguage("原長:%1新長:%2,", "Original length:%1New length:%2,")
                   .arg(before.size())
                   .arg(after.size());
    for (qsizetype index = 0; index < std::max(before.size(), after.size()); ++index) {
        // Where one list is shorter, `^` stands for the missing position.
        const QString was = before.value(index, "^"), is = after.value(index, "^");
        if (was != is)
            text += QString::number(index + 1).rightJustified(4) + ":" + was + "/" + is + ",";
    }
    return text;
}

// Strings 1 to 3 carry the Chinese label in both languages, and string 1 shows a blank in place of
// its number.
QString labelOf(const Session& session, char id) {
    const QString word = id >= '1' && id <= '3' ? "參" : session.inLanguage("參", "Parameter");
    return "<" + word + QLatin1Char(id == '1' ? ' ' : id) + ">";
}

} // namespace

QString chksysMark(Session& session, const QString& mode) {
    if (mode == "INIT")
        for (const char id : comparedStrings)
            session.settingsSnapshot[id] = session.settings.string(id);
    if (mode != "COMP")
        return "INIT";

    QString text;
    for (const char id : comparedStrings) {
        // Without an earlier INIT the comparison is with a string of zeros, which then stays in
        // the snapshot.
        const QString& before = session.settingsSnapshot.try_emplace(id, settingStringLength, u'0').first->second;
        const QString part = differences(session, positionsOf(before), positionsOf(session.settings.string(id)));
        if (!part.isEmpty())
            text += labelOf(session, id) + part;
    }
    if (session.settings[setting::showSettingsComparison]) {
        if (text.isEmpty())
            text = session.inLanguage("參數無異動", "Parameter no change");
        session.prompter.inform(text);
    }
    return text;
}

} // namespace qnvex
