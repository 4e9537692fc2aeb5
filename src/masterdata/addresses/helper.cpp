// Composing an address from the tree of places and a pad of words.

#include "framework/controls/field_rules.h"
#include "framework/forms.h"
#include "masterdata/addresses/addresses.h"
#include "masterdata/addresses/tree.h"
#include "platform/values/big5.h"
#include "schema/tables/addr.h"

namespace qnvex::masterdata {
namespace {

constexpr auto address = textColumn("address", 120);

class AddressHelper : public Dialog {
public:
    explicit AddressHelper(FormContext context) : Dialog(std::move(context), "地址輸入法") {
        arrange(stack({
            field(address).width(60).wide(),
            beside({button("縣   市", [this] { chooseCity(); }).hotKey('A'),
                    button("鄉鎮市區", [this] { chooseDistrict(); }).hotKey('B'),
                    button("路 村 街", [this] { chooseRoad(); }).hotKey('R'), gap()}),
            words("縣市鄉鎮區村里街路段巷弄號樓室"),
            words("一二三四五六七八九十佰仟"),
            words("0123456789之零拾萬"),
        }));
    }

private:
    Item words(const QString& characters) {
        Items buttons;
        for (const QChar character : characters) {
            Command word = button(QString(character), [this, character] { append(character); });
            word.look = Command::Look::small;
            buttons.push_back(word);
        }
        buttons.push_back(gap());
        return beside(buttons);
    }

    void append(const QString& word, const QString& front = {}) {
        moveTo(address);
        set(address, front + get(address).trimmed() + word.trimmed());
        fields::continueAtEnd(*this);
    }

    void chooseCity() {
        if (const auto city = choosePlace(*this, {})) {
            city_ = (*city)[addr::serno];
            district_.clear();
            append((*city)[addr::name]);
        }
    }

    void chooseDistrict() {
        if (const auto district = choosePlace(*this, city_)) {
            district_ = (*district)[addr::serno];
            append((*district)[addr::name]);
        }
    }

    void chooseRoad() {
        if (const auto road = choosePlace(*this, district_))
            append((*road)[addr::name], big5::padRight((*road)[addr::areano], addr::areano.width));
    }

    QString city_;
    QString district_;
};

Picker placePicker() {
    return {.caption = "縣市資料瀏覽", .columns = {field(addr::name, "縣市名稱"), field(addr::scoop, "備註")}};
}

} // namespace

std::optional<Row> choosePlace(Form& form, const QString& parent) {
    const auto chosen = form.ask("seekcity1", {.rows = placesUnder(form.store, parent)});
    return chosen && !chosen->rows.empty() ? std::optional(chosen->rows[0]) : std::nullopt;
}

void registerAddressHelper(FormRegistry& forms) {
    forms.add<AddressHelper>("getaddr");
    forms.add("seekcity1", placePicker);
}

} // namespace qnvex::masterdata
