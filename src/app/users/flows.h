#pragma once

namespace qnvex::app {

/// A user's default flow is stored as its index here.
inline constexpr struct {
    const char* caption;
    const char* firstForm;
} flows[] = {
    {"啟動前台", "output"},      {"基本資料流程", "ctm"},    {"進貨資料流程", "input"}, {"銷貨資料流程", "output"},
    {"發票列印流程", "outptax"}, {"帳款沖銷流程", "cashin"}, {"庫存調轉流程", "tran"},  {"出庫入庫流程", "smop"},
    {"票據管理流程", "checkin"}, {"成本計算流程", "ckcost"}, {"客戶開發流程", "ctmp"},
};

} // namespace qnvex::app
