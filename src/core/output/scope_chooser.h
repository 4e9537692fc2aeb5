#pragma once

#include <QLineEdit>
#include <QRadioButton>

namespace qnvex {

/// "All pages" or a typed range, as the print and export windows offer it.
class ScopeChooser : public QWidget {
public:
    struct Wording {
        QString rangeOption;
        QString hint;
        int digits;           // of each page number
        QString offered = {}; // put into the box whenever the range option is chosen
    };

    explicit ScopeChooser(const Wording& wording, QWidget* parent);

    /// Empty for all pages, also when the range is chosen but its box emptied; otherwise the two numbers, either of
    /// which may be missing, around a hyphen.
    QString scope() const;

private:
    QRadioButton* ranged_;
    QLineEdit* range_;
};

} // namespace qnvex
