#pragma once

#include <QString>

namespace qnvex {

/// A position in a rights string. Entry forms and report forms read positions 2 to 7 differently.
enum class Right {
    open = 1,
    add = 2,
    search = 3,
    edit = 4,
    remove = 5,
    print = 6,
    adjust = 7,
    prices = 7,

    toPrinter = 2,
    preview = 3,
    toFile = 4,
    printerSetup = 5,
    exportData = 6,
};

/// What a user may do in one form: ten characters, "0" where it is denied.
class Rights {
public:
    Rights() = default;
    explicit Rights(const QString& marks) : marks_(marks.leftJustified(10, u'1', true)) {}
    static Rights none() { return Rights(QStringLiteral("0000000000")); }

    bool allows(Right right) const { return marks_[int(right) - 1] != u'0'; }
    /// The form opens, and may add records: what it takes to make one of its records from elsewhere.
    bool allowsAdding() const { return allows(Right::open) && allows(Right::add); }
    Rights without(Right right) const { return Rights(QString(marks_).replace(int(right) - 1, 1, u'0')); }
    const QString& marks() const { return marks_; }

private:
    QString marks_ = QStringLiteral("1111111111");
};

/// Where a function stands in the main menu, both counted from 1.
struct MenuCell {
    int pad = 0;
    int bar = 0;

    friend auto operator<=>(MenuCell, MenuCell) = default;
};

} // namespace qnvex
