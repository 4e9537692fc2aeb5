/*
 * Reads the notation in which cells are described and turns it into `Cell` values. A source is an
 * expression, or a text with expressions in braces, and options may follow after a bar. The value
 * is built first by `expressionCell` or `templateCell`; `readOptions` then applies the options
 * from left to right through the table in `options`, so a later one can override an earlier one.
 * `findOutside` does the splitting at each level, and a source that breaks the notation ends in an
 * `Error`.
 */
#include "platform/report/layout/cell.h"

#include "platform/report/barcode.h"

namespace qnvex::report {
namespace {

/// The first `wanted` outside brackets and quotes, or the size of the text. In plain text only braces count.
qsizetype findOutside(QStringView text, QChar wanted, bool isPlainText = false) {
    int depth = 0;
    QChar quote;
    // The wanted sign is tested before the depth changes, so that a closing brace can be looked
    // for too. In plain text an apostrophe outside braces is skipped: `it's {a|b} | bold` is split
    // at the second bar.
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (!quote.isNull())
            quote = c == quote ? QChar() : quote;
        else if (c == wanted && depth == 0)
            return at;
        else if (isPlainText && depth == 0 && c != u'{')
            continue;
        else if (c == u'\'' || c == u'"')
            quote = c;
        else
            depth += QStringView(u"([{").contains(c) - QStringView(u")]}").contains(c);
    }
    return text.size();
}

double readNumber(const QString& text) {
    // Exactly one number is asked for, so the list is not empty when `front` is called.
    return readNumbers(text, 1, 1).front();
}

using Option = std::function<void(Cell&, const QString& argument)>;

// `type_identity_t` leaves T to be deduced from the member alone, so that a braced list or a plain
// enumerator converts to the member's type.
template <class T>
Option sets(T Cell::*member, std::type_identity_t<T> value) {
    return [=](Cell& cell, const QString& argument) {
        // `bold right` arrives here as `bold` with the argument `right`, which is why an argument
        // is reported as a missing comma.
        if (!argument.isEmpty())
            throw Error(QString("選項「%1」之前少了逗號").arg(argument));
        cell.*member = value;
    };
}

/// Keeps whether the column shows cost, which may be said before its mask.
Option masks(const char* decimals, bool isMoney, const QString& suffix = {}) {
    return [=](Cell& cell, const QString& argument) {
        // The rest of the mask is replaced as a whole, so order matters: `amount, decimals 3` ends
        // with 3 decimals, while `decimals 3, amount` loses them.
        sets(&Cell::mask, {Expression::parse(QString(decimals)), suffix, isMoney, cell.mask.showsCost})(cell, argument);
    };
}

Option showsCost() {
    return [](Cell& cell, const QString& argument) {
        if (!argument.isEmpty())
            throw Error(QString("選項「%1」之前少了逗號").arg(argument));
        // Only this flag changes, so `margin, percent` and `percent, margin` come to the same
        // mask.
        cell.mask.showsCost = true;
    };
}

const std::map<QString, Option>& options() {
    using Text = const QString&;
    // Built on first use and shared from then on. `once` without a key takes the cell's value as
    // its key, so the value has to be set before the options are read.
    static const std::map<QString, Option> all{
        {"quantity", masks("cQtydec", false)},
        {"price", masks("cPridec", true)},
        {"amount", masks("cAmodec", true)},
        {"integer", masks("0", false)},
        {"percent", masks("2", false, "%")},
        {"decimals", [](Cell& cell, Text count) { cell.mask.decimals = Expression::parse(count); }},
        // A cost, a profit and a margin are withheld alike: the cost follows from the sales and either of the others.
        {"cost", showsCost()},
        {"profit", showsCost()},
        {"margin", showsCost()},
        {"nozero", sets(&Cell::hidesZero, true)},
        {"sum", sets(&Cell::sum, true)},
        {"total", [](Cell& cell, Text value) { cell.total = Expression::parse(value); }},
        {"when", [](Cell& cell, Text condition) { cell.when = Expression::parse(condition); }},
        {"once", [](Cell& cell, Text key) { cell.once = key.isEmpty() ? cell.value : Expression::parse(key); }},
        {"width", [](Cell& cell, Text width) { cell.box.setWidth(readNumber(width)); }},
        {"height", [](Cell& cell, Text height) { cell.box.setHeight(readNumber(height)); }},
        {"size", [](Cell& cell, Text points) { cell.points = readNumber(points); }},
        {"span", [](Cell& cell, Text count) { cell.span = int(readNumber(count)); }},
        {"left", sets(&Cell::alignment, Qt::AlignLeft)},
        {"center", sets(&Cell::alignment, Qt::AlignHCenter)},
        {"right", sets(&Cell::alignment, Qt::AlignRight)},
        {"bold", sets(&Cell::bold, true)},
        {"below", sets(&Cell::below, true)},
        {"descending", sets(&Cell::descending, true)},
        {"before", [](Cell& cell, Text key) { cell.before = key; }},
        {"after", [](Cell& cell, Text key) { cell.after = key; }},
        {"vertical", sets(&Cell::kind, Cell::Kind::vertical)},
        {"picture", sets(&Cell::kind, Cell::Kind::picture)},
        {"line", sets(&Cell::kind, Cell::Kind::line)},
        {"box", sets(&Cell::kind, Cell::Kind::box)},
        {"barcode",
         [](Cell& cell, Text symbology) {
             cell.kind = Cell::Kind::barcode;
             cell.symbology = symbology.isEmpty() ? "code128" : symbology;
             // Checked at once, so that an unknown symbology fails as the cell is read and not
             // when a code is drawn.
             if (!isSymbology(cell.symbology))
                 throw Error(QString("沒有「%1」這種條碼").arg(symbology));
         }},
    };
    return all;
}

void readOptions(Cell& cell, QStringView list) {
    while (!list.trimmed().isEmpty()) {
        // Commas within brackets do not divide: `when f(a, b), bold` gives two options. A comma at
        // the end is accepted, but nothing between two commas is refused as an unknown word.
        const qsizetype end = findOutside(list, u',');
        const QString option = list.first(end).trimmed().toString();
        const QString word = option.section(u' ', 0, 0);
        if (!options().contains(word))
            throw Error(QString("沒有「%1」這個選項").arg(word));
        options().at(word)(cell, option.sliced(word.size()).trimmed());
        list = list.mid(end + 1);
    }
}

// A sum or a running value prints like the field it is taken from, through any depth of such
// calls: `sum(running(x))` gets the mask of x, its money and cost flags included. Other
// expressions start with an empty mask.
Mask inheritedMask(const Expression& value, const std::vector<Cell>& fields) {
    static const QStringList keepMask{"sum", "total", "running", "lowest", "highest"};
    if (value.form == Expression::Form::call && keepMask.contains(value.name) && !value.arguments.empty())
        return inheritedMask(value.arguments.front(), fields);
    for (const Cell& field : fields) {
        if (value.form == Expression::Form::name && field.key.toLower() == value.name)
            return field.mask;
    }
    return {};
}

Cell expressionCell(QStringView source, const std::vector<Cell>& fields) {
    const qsizetype bar = findOutside(source, u'|');
    Cell cell{.value = Expression::parse(source.first(bar))};
    // The inherited mask goes in first, so that the cell's own options can change it.
    cell.mask = inheritedMask(cell.value, fields);
    readOptions(cell, source.mid(bar + 1));
    return cell;
}

/// The cell's value as the text that it prints.
Expression printed(const Cell& cell) {
    // Within a longer text, only the decimals, the suffix, `nozero` and `when` of a part shape
    // what is printed; options such as `bold` or `sum` count when the braces stand alone.
    Expression text = cell.value;
    if (cell.mask.decimals)
        text = Expression::call("commas", {text, *cell.mask.decimals});
    if (!cell.mask.suffix.isEmpty())
        text = Expression::call("if", {text, Expression::call("text", {text, Expression::of(cell.mask.suffix)})});
    // Zero is tested on the value itself and not on its formatted text; `when` then encloses all
    // the rest.
    if (cell.hidesZero)
        text = Expression::call("if", {cell.value, text});
    return cell.when ? Expression::call("if", {*cell.when, text}) : text;
}

Cell templateCell(QStringView text, const std::vector<Cell>& fields) {
    if (!text.contains(u'{'))
        return {.value = Expression::of(text.toString())};
    Cell whole{.value = Expression::call("text", {})};
    std::vector<Expression>& parts = whole.value.arguments;
    for (qsizetype open = 0; (open = text.indexOf(u'{')) >= 0;) {
        const QStringView rest = text.sliced(open + 1);
        const qsizetype close = findOutside(rest, u'}');
        if (close == rest.size())
            throw Error(QString("「%1」少了 }").arg(text));
        Cell part = expressionCell(rest.first(close), fields);
        // `{name}` has 6 characters and its brace closes at 4 of the rest, so 4 + 2 = 6 shows that
        // the braces take up the whole text. In `No {name}` the same sum is 6 of 9.
        if (parts.empty() && close + 2 == text.size())
            return part; // alone, it keeps its type
        parts.push_back(Expression::of(text.first(open).toString()));
        parts.push_back(printed(part));
        // One part with money or cost marks the whole cell, since its text contains that part.
        whole.mask.isMoney |= part.mask.isMoney;
        whole.mask.showsCost |= part.mask.showsCost;
        text = rest.sliced(close + 1);
    }
    parts.push_back(Expression::of(text.toString()));
    return whole;
}

} // namespace

Cell readCell(const QString& source, const std::vector<Cell>& fields) {
    // A brace anywhere makes the source a text, even one inside a quoted string.
    return source.contains(u'{') ? readTextCell(source, fields) : expressionCell(source, fields);
}

Cell readTextCell(const QString& source, const std::vector<Cell>& fields) {
    // In `{a | nozero} | bold` the first bar is left to `templateCell`. A part that stands alone
    // comes back with its own options, and the outer ones are added, so this cell has both.
    const qsizetype bar = findOutside(source, u'|', true);
    Cell cell = templateCell(QStringView(source).first(bar).trimmed(), fields);
    readOptions(cell, QStringView(source).mid(bar + 1));
    return cell;
}

std::vector<double> readNumbers(const QString& text, int fewest, int most) {
    static const QRegularExpression separator("[ x]+");
    const QStringList words = text.split(separator, Qt::SkipEmptyParts);
    std::vector<double> numbers;
    for (const QString& word : words) {
        // A word that is not a number from 0 to 5000 is left out, so the counts differ and the
        // check below refuses the text. `60x40` gives 60 and 40, which passes only where two are
        // allowed.
        if (const auto number = Decimal::parse(word); number && number->sign() >= 0 && *number <= 5000)
            numbers.push_back(number->toDouble());
    }
    if (std::ssize(numbers) != words.size() || words.size() < fewest || words.size() > most)
        throw Error(QString("「%1」不是正確的尺寸").arg(text));
    return numbers;
}

} // namespace qnvex::report
