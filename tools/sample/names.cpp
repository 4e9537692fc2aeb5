/*
 * Makes up names, addresses, telephone and business numbers for the sample's partners and staff.
 * Most functions draw from the caller's dice, so the order of calls shapes the result, while
 * tradeName depends on its index alone. The address and telephone functions take the same District
 * so that the two agree.
 */
#include "sample/names.h"

#include "core/text/check_digits.h"

namespace qnvex::sample {
namespace {

// The last figure is the region, which addCustomer also uses as a place in the warehouses array,
// so it must stay between 0 and 2.
constexpr District districts[] = {
    {"100", "台北市中正區", "02-2391", 0}, {"104", "台北市中山區", "02-2503", 0}, {"106", "台北市大安區", "02-2705", 0},
    {"114", "台北市內湖區", "02-2792", 0}, {"220", "新北市板橋區", "02-2961", 0}, {"235", "新北市中和區", "02-2248", 0},
    {"241", "新北市三重區", "02-2982", 0}, {"242", "新北市新莊區", "02-2992", 0}, {"260", "宜蘭縣宜蘭市", "03-932", 0},
    {"302", "新竹縣竹北市", "03-551", 0},  {"320", "桃園市中壢區", "03-425", 0},  {"330", "桃園市桃園區", "03-334", 0},
    {"407", "台中市西屯區", "04-2452", 1}, {"420", "台中市豐原區", "04-2522", 1}, {"500", "彰化縣彰化市", "04-722", 1},
    {"710", "台南市永康區", "06-231", 2},  {"807", "高雄市三民區", "07-322", 2},  {"830", "高雄市鳳山區", "07-742", 2},
};

QChar characterOf(QStringView choices, Dice& dice) {
    return choices[dice.below(choices.size())];
}

} // namespace

const District& anyDistrict(Dice& dice) {
    return dice.among(districts);
}

QString addressIn(const District& district, Dice& dice) {
    constexpr const char* roads[] = {"中山路", "中正路",     "民生路", "民權路二段", "復興路",     "成功路",
                                     "光明街", "文化路一段", "自由路", "和平街",     "建國路三段", "信義街"};
    QString address = QString(district.name) + dice.among(roads);
    if (dice.oneIn(4))
        address += QString("%1巷").arg(dice.between(2, 180));
    return address + QString("%1號").arg(dice.between(1, 320));
}

QString telephoneIn(const District& district, Dice& dice) {
    // The brackets join the hyphen to a string first, since two plain character pointers cannot be
    // added.
    return district.dialling + ("-" + dice.digits(4));
}

QString mobileNumber(Dice& dice) {
    // The sum always has eight digits. The later hyphen goes in first so that it does not shift
    // the other: 0912345678 becomes 0912-345-678.
    return QString("09" + QString::number(10'000'000 + dice.below(79'000'000))).insert(7, u'-').insert(4, u'-');
}

QString businessNumber(Dice& dice) {
    // Draws again until the check digit fits, so the number of draws varies.
    for (;;)
        if (const QString number = QString::number(dice.between(10'000'000, 99'999'999)); isBusinessNumber(number))
            return number;
}

QStringView surnames() {
    return u"陳林黃張李王吳劉蔡楊許鄭謝洪郭邱曾廖賴周";
}

QString personName(Dice& dice) {
    constexpr const char* givenNames[] = {"志明", "淑芬", "家豪", "雅婷", "俊傑", "美玲", "建宏", "怡君",
                                          "冠宇", "惠如", "文雄", "佳穎", "宗翰", "秀琴", "柏翰", "欣怡"};
    const QChar surname = characterOf(surnames(), dice);
    return surname + QString(dice.among(givenNames));
}

QString tradeName(int index) {
    constexpr QStringView first = u"永大金宏聯東新順福長華德萬裕合振富協吉冠鴻泰嘉瑞";
    constexpr QStringView second = u"豐昌興盛發祥源隆成利達美益茂旺安和慶榮昇晟揚祿霖";
    // Both lists hold 24 characters. Indexes 1 and 25 share the first character, but the added
    // quotient moves the second on by one, giving 大隆 and 大成.
    return QString(first[index % first.size()]) + second[(index * 7 + index / first.size()) % second.size()];
}

} // namespace qnvex::sample
