/*
 * Builds the board from which the data exchange windows are opened. A table of caption, form name
 * and key becomes one opening button per entry, and a last button runs the bank list import
 * directly instead of opening a window. The finished buttons are handed over when the board is
 * registered.
 */
#include "app/exchange/sets/bank_list.h"
#include "app/exchange/sets/exchange_forms.h"
#include "app/forms.h"
#include "framework/forms.h"

namespace qnvex::app {
namespace {

Items exchangeButtons() {
    // Alt and the key press a button: digits first, then letters, in the order of the board. C is the close key of
    // the other windows.
    constexpr std::tuple<const char*, const char*, char> forms[] = {
        {"銷貨資料匯出", "outputo", '1'},      {"銷貨資料匯入", "outputi", '2'},      {"銷退資料匯出", "outbo", '3'},
        {"銷退資料匯入", "outbi", '4'},        {"客戶訂單匯出", "salco", '5'},        {"客戶訂單匯入", "salci", '6'},
        {"採購資料匯出", "poo", '7'},          {"採購資料匯入", "poi", '8'},          {"進貨資料匯出", "inpo", '9'},
        {"進貨資料匯入", "inpi", 'A'},         {"進退資料匯出", "inpbacko", 'B'},     {"進退資料匯入", "inpbacki", 'D'},
        {"貨品資料匯出", "goodo", 'E'},        {"貨品資料匯入", "goodi", 'F'},        {"組合商品匯出", "bomo", 'G'},
        {"組合商品匯入", "bomi", 'H'},         {"客戶資料匯出", "ctmo", 'I'},         {"客戶資料匯入", "ctmi", 'J'},
        {"廠商資料匯出", "supo", 'K'},         {"廠商資料匯入", "supi", 'L'},         {"貨品資料轉入", "goodsin", 'M'},
        {"客戶資料轉入", "ctmin", 'N'},        {"廠商資料轉入", "supin", 'O'},        {"條碼資料輸出", "inputo", 'P'},
        {"發票字軌匯入", "recpheadtran", 'Q'}, {"青松型貨品類別匯入", "gkindi", 'R'},
    };
    Items buttons;
    // The name has to match the one its form is registered under, as inputo does for the label
    // export; the key must be unique on the board.
    for (const auto& [caption, name, key] : forms)
        buttons.push_back(opening(caption, name).hotKey(key));
    // The session comes from the entry at the time of the press, since none exists while the
    // buttons are built.
    buttons.push_back(exchange::storing("全省銀行初始匯入", [](Entry& at) { exchange::importBankList(at.session); })
                          .named("cmdbank")
                          .hotKey('S'));
    return buttons;
}

} // namespace

void registerExchangeLauncher(FormRegistry& forms) {
    forms.add<ButtonBoard>("dataio", "資料匯出匯入", 3, exchangeButtons());
}

} // namespace qnvex::app
