#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::accounts {

/// 預收款管理系統 and its print.
void registerAdvanceForms(FormRegistry& forms);
void registerAdvancePrint(FormRegistry& forms);

} // namespace qnvex::accounts
