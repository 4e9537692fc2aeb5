/*
 * Builds the custom fields of customers, suppliers and goods from the settings, then turns them
 * into entry boxes, criteria boxes and a query condition. Captions, shown flags and columns are
 * matched by position alone, so their order must agree.
 */
#include "masterdata/shared/custom_fields.h"

#include "core/settings/custom_fields.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/sup.h"

namespace qnvex::masterdata {
namespace {

std::vector<CustomField> describe(const Settings& settings, const TableDef& table,
                                  std::span<const Setting<QString>> captions, std::span<const Setting<bool>> shown) {
    std::vector<CustomField> fields;
    // The columns count from 1 and the settings from 0: index 2 is udcname3, captioned "自定(C3)"
    // when its setting is empty. The table must have a column for every caption, since the result
    // of the search is dereferenced, and there must be at least as many shown flags as captions.
    for (size_t index = 0; index < captions.size(); ++index) {
        const QString number = QString::number(index + 1);
        const QString caption = settings[captions[index]];
        fields.push_back({{*table.column(QString("udcname" + number))},
                          caption.isEmpty() ? "自定(C" + number + ")" : caption,
                          settings[shown[index]]});
    }
    return fields;
}

} // namespace

CustomFields CustomFields::ofCustomers(const Settings& settings) {
    return CustomFields(describe(settings, ctm::table, setting::customerFieldCaptions, setting::customerFieldsShown));
}

CustomFields CustomFields::ofSuppliers(const Settings& settings) {
    return CustomFields(describe(settings, sup::table, setting::supplierFieldCaptions, setting::supplierFieldsShown));
}

CustomFields CustomFields::ofGoods(const Settings& settings) {
    return CustomFields(describe(settings, goods::table, setting::goodsFieldCaptions, setting::goodsFieldsShown));
}

Items CustomFields::entryBoxes() const {
    Items boxes;
    for (const CustomField& custom : fields_)
        boxes.push_back(custom.box().phrases());
    return boxes;
}

// Hidden fields get their boxes too, with no phrases offered.
Items CustomFields::criteriaBoxes() const {
    Items boxes;
    for (const CustomField& custom : fields_)
        boxes.push_back(custom.box());
    return boxes;
}

// Blank boxes add no condition. The filled ones must all match, each by its whole text, less any
// spaces typed at its ends.
Condition CustomFields::matching(const Criteria& criteria) const {
    Condition wanted;
    for (const CustomField& custom : fields_)
        if (criteria.isFilled(custom.column))
            wanted &= custom.column == criteria[custom.column].trimmed();
    return wanted;
}

} // namespace qnvex::masterdata
