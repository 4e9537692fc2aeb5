#include "app/exchange/sets/bank_list.h"
#include "app/exchange/sets/exchange_forms.h"
#include "app/forms.h"
#include "framework/forms.h"

namespace qnvex::app {
namespace {

Items exchangeButtons() {
    constexpr std::pair<const char*, const char*> forms[] = {
        {"銷貨資料匯出", "outputo"},      {"銷貨資料匯入", "outputi"},      {"銷退資料匯出", "outbo"},
        {"銷退資料匯入", "outbi"},        {"客戶訂單匯出", "salco"},        {"客戶訂單匯入", "salci"},
        {"採購資料匯出", "poo"},          {"採購資料匯入", "poi"},          {"進貨資料匯出", "inpo"},
        {"進貨資料匯入", "inpi"},         {"進退資料匯出", "inpbacko"},     {"進退資料匯入", "inpbacki"},
        {"貨品資料匯出", "goodo"},        {"貨品資料匯入", "goodi"},        {"組合商品匯出", "bomo"},
        {"組合商品匯入", "bomi"},         {"客戶資料匯出", "ctmo"},         {"客戶資料匯入", "ctmi"},
        {"廠商資料匯出", "supo"},         {"廠商資料匯入", "supi"},         {"貨品資料轉入", "goodsin"},
        {"客戶資料轉入", "ctmin"},        {"廠商資料轉入", "supin"},        {"條碼資料輸出", "inputo"},
        {"發票字軌匯入", "recpheadtran"}, {"青松型貨品類別匯入", "gkindi"},
    };
    Items buttons;
    for (const auto& [caption, name] : forms)
        buttons.push_back(opening(caption, name));
    buttons.push_back(exchange::storing("全省銀行初始匯入", [](Entry& at) {
                          exchange::importBankList(at.session);
                      }).named("cmdbank"));
    return buttons;
}

} // namespace

void registerExchangeLauncher(FormRegistry& forms) {
    forms.add<ButtonBoard>("dataio", "資料匯出匯入", 3, exchangeButtons());
}

} // namespace qnvex::app
