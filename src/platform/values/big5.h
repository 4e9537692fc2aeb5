#pragma once

#include <QString>

#include <string>
#include <string_view>

/// Text measured and ordered as its Big5 bytes: a Chinese character is two wide. Characters that Big5 lacks are kept,
/// count two, and sort after all others. Nothing is ever cut inside a character.
namespace qnvex::big5 {

int width(QStringView text);
/// As much of the start of the text as fits `width`.
QString left(const QString& text, int width);
/// The whole characters within `width` bytes from the 0-based byte `from`.
QString mid(const QString& text, int from, int width);
/// Cut, or filled with blanks on the right, to exactly `width`.
QString padRight(const QString& text, int width);
/// Filled on the left up to `width`. A wider text stays whole, so that a number never loses digits.
QString padLeft(const QString& text, int width, QChar fill = u' ');

/// Negative, zero or positive. Zero only for identical texts.
int compare(QStringView a, QStringView b);
int compareUtf8(std::string_view a, std::string_view b);
/// Appends bytes that order as compare() orders texts, ended by a 0 that no character gives: so texts of several
/// columns one after another compare as bytes, which a sort of many rows does far sooner than compare() each time.
void appendSortKey(QStringView text, std::string& key);

struct Less {
    bool operator()(const QString& a, const QString& b) const { return compare(a, b) < 0; }
};

/// Code page 950. A character that it lacks becomes "?", a malformed byte U+FFFD.
QByteArray encode(QStringView text);
QString decode(QByteArrayView bytes);

/// Whether decoded text may hold line breaks and tabs, as a memo does.
enum class Lines { refused, kept };
/// What keeps text that another program wrote out of the store, or empty when it is fit: a byte that begins no Big5
/// character (which decodes as U+FFFD), or a control character, which a terminal or a printer would act upon. Tab, CR
/// and LF are ordinary where lines are kept.
QString faultIn(QStringView decoded, Lines lines = Lines::refused);
/// Where the first such fault stands; -1 where there is none.
qsizetype faultAt(QStringView decoded, Lines lines = Lines::refused);

} // namespace qnvex::big5
