#pragma once

#include "core/output/criteria.h"
#include "framework/controls/field.h"

namespace qnvex::masterdata {

/// One of the text columns `udcname1` … that a site names and shows as it likes.
struct CustomField {
    Column<QString> column;
    QString caption;
    bool isShown;

    /// As a box or a grid column. A hidden one is still there for a site script to show.
    Field box() const { return field(column, caption).shownIf(isShown); }
};

/// The custom fields of one kind of record, in order, as the settings stand.
class CustomFields {
public:
    static CustomFields ofCustomers(const Settings& settings);
    static CustomFields ofSuppliers(const Settings& settings);
    static CustomFields ofGoods(const Settings& settings);

    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }
    const CustomField& operator[](int index) const { return fields_[index]; }
    CustomFields first(int count) const { return CustomFields({begin(), begin() + count}); }
    bool anyShown() const { return std::ranges::any_of(fields_, &CustomField::isShown); }

    /// The boxes of a record, which offer phrases.
    Items entryBoxes() const;
    /// The boxes of a query or a report, and the rows that equal every one of them that is filled.
    Items criteriaBoxes() const;
    Condition matching(const Criteria& criteria) const;

private:
    explicit CustomFields(std::vector<CustomField> fields) : fields_(std::move(fields)) {}

    std::vector<CustomField> fields_;
};

} // namespace qnvex::masterdata
