// The order of texts on PostgreSQL: each text as the bytes of its Big5 codes, in the order of the file.

#include "platform/store/odbc/dialect.h"

#include "platform/values/big5.h"

#include <QString>

#include <algorithm>

namespace qnvex {
namespace {

struct Span {
    char32_t first;
    char32_t last;
};

/// The characters whose code the server's Big5 table gives otherwise than ours, or gives where ours has none, or lacks
/// where ours has one: symbols, box drawing, kana and Cyrillic, and the characters for a firm's own use.
constexpr Span unlikeOurs[] = {
    {0x00A2, 0x00A3}, {0x00A5, 0x00A5}, {0x00AF, 0x00AF}, {0x02CD, 0x02CD}, {0x0401, 0x0401}, {0x0414, 0x041C},
    {0x0423, 0x044F}, {0x0451, 0x0451}, {0x2022, 0x2022}, {0x2027, 0x2027}, {0x203E, 0x203E}, {0x20AC, 0x20AC},
    {0x2215, 0x2215}, {0x223C, 0x223C}, {0x2295, 0x2295}, {0x2299, 0x2299}, {0x2460, 0x2469}, {0x2474, 0x247D},
    {0x2550, 0x256C}, {0x2574, 0x2574}, {0x2593, 0x2593}, {0x2609, 0x2609}, {0x2641, 0x2641}, {0x3005, 0x3005},
    {0x3041, 0x3093}, {0x309D, 0x309E}, {0x30A1, 0x30F6}, {0x30FE, 0x30FE}, {0xE000, 0xF8FF}, {0xFE51, 0xFE51},
    {0xFE68, 0xFE68}, {0xFF0F, 0xFF0F}, {0xFF3C, 0xFF3C}, {0xFF5E, 0xFF5E}, {0xFF64, 0xFF64}, {0xFFE0, 0xFFE1},
    {0xFFE3, 0xFFE3}, {0xFFE5, 0xFFE5}, {0xFFFD, 0xFFFD},
};

/// For a pattern in a text with escapes.
QString escaped(char32_t character) {
    return "\\\\u" + QString::number(uint(character), 16).rightJustified(4, u'0');
}

std::string make() {
    // A text of ASCII alone is its own bytes, which are its codes: `qnvex_order` says so in one expression, which the
    // server writes into each statement and index that asks it, without calling a function. Any other text is
    // `qnvex_order_coded`'s: without those characters it is the server's conversion, unless a character has no code
    // there either; with them it goes one character at a time: one of them that Big5 has by its place in `coded` and
    // its two bytes in `codes`, any other by the server's conversion, and what Big5 lacks after every code. Books made
    // before have `qnvex_order` as that function alone, or one that tried the conversion and caught what it lacked;
    // either is replaced by one that gives the same bytes, so that their indexes hold. The least and the greatest of
    // texts go by that order too, which the column's collation does not follow.
    QString range;
    QString coded;
    QByteArray codes;
    // The characters that the server's conversion gives as ours: ASCII and every other that Big5 has, outside
    // `unlikeOurs`. Which they are is known here, so that the function need not try the conversion and catch what it
    // lacks, in blocks that the server's workers cannot enter.
    QString converted;
    {
        const auto isUnlike = [](char32_t character) {
            return std::ranges::any_of(
                unlikeOurs, [&](const Span& span) { return character >= span.first && character <= span.last; });
        };
        const auto converts = [&](char32_t character) {
            if (character < 0x80)
                return character > 0;
            if ((character >= 0xD800 && character <= 0xDFFF) || isUnlike(character))
                return false;
            return big5::encode(QString(QChar(char16_t(character)))).size() == 2;
        };
        for (char32_t character = 1; character <= 0xFFFF; ++character) {
            if (!converts(character))
                continue;
            char32_t last = character;
            while (last < 0xFFFF && converts(last + 1))
                ++last;
            converted += last == character ? escaped(character) : escaped(character) + "-" + escaped(last);
            character = last;
        }
    }
    for (const auto [first, last] : unlikeOurs) {
        range += escaped(first) + "-" + escaped(last);
        for (char32_t character = first; character <= last; ++character) {
            const QString text = QChar(char16_t(character));
            if (const QByteArray code = big5::encode(text); code.size() == 2) {
                coded += text;
                codes += code;
            }
        }
    }
    return QString(R"sql(DO $make$ BEGIN
IF to_regprocedure('qnvex_order_coded(text)') IS NULL OR to_regprocedure('qnvex_order(text)') IS NULL
   OR (SELECT prosrc FROM pg_proc WHERE oid = to_regprocedure('qnvex_order_coded(text)')) LIKE '%EXCEPTION%' THEN
CREATE OR REPLACE FUNCTION qnvex_order_coded(t text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $order$
DECLARE
    ordered bytea := '';
    c text COLLATE "C";
    at integer;
BEGIN
    IF t COLLATE "C" !~ E'[^%4]' THEN
        RETURN convert_to(t, 'BIG5');
    END IF;
    FOR i IN 1 .. length(t) LOOP
        c := substr(t, i, 1);
        at := 0;
        IF c ~ E'[%1]' THEN
            at := strpos(convert_from(decode('%2', 'hex'), 'UTF8') COLLATE "C", c);
        ELSIF c ~ E'[%4]' THEN
            ordered := ordered || convert_to(c, 'BIG5');
            CONTINUE;
        END IF;
        IF at > 0 THEN
            ordered := ordered || substr(decode('%3', 'hex'), 2 * at - 1, 2);
        ELSE
            ordered := ordered || decode('ff' || lpad(to_hex(CASE WHEN ascii(c) < 65536 THEN 65536 ELSE 131072 END
                                                          + ascii(c)), 6, '0'), 'hex');
        END IF;
    END LOOP;
    RETURN ordered;
END
$order$;
CREATE OR REPLACE FUNCTION qnvex_order(t text) RETURNS bytea LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $order$
    SELECT CASE WHEN octet_length(t) = length(t) THEN decode(replace(t, E'\\', E'\\\\'), 'escape')
                ELSE qnvex_order_coded(t) END
$order$;
END IF;
IF to_regprocedure('qnvex_least(text)') IS NULL THEN
    CREATE OR REPLACE FUNCTION qnvex_lesser(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE STRICT
        AS $lesser$ SELECT CASE WHEN qnvex_order(b) < qnvex_order(a) THEN b ELSE a END $lesser$;
    CREATE OR REPLACE FUNCTION qnvex_greater(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE STRICT
        AS $greater$ SELECT CASE WHEN qnvex_order(b) > qnvex_order(a) THEN b ELSE a END $greater$;
    CREATE AGGREGATE qnvex_least(text) (SFUNC = qnvex_lesser, STYPE = text);
    CREATE AGGREGATE qnvex_greatest(text) (SFUNC = qnvex_greater, STYPE = text);
END IF; END $make$)sql")
        .arg(range, QString::fromLatin1(coded.toUtf8().toHex()), QString::fromLatin1(codes.toHex()), converted)
        .toStdString();
}

} // namespace

const std::string& makePostgresInBig5() {
    static const std::string sql = make();
    return sql;
}

} // namespace qnvex
