#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::accounts {

/// 預收款管理系統 and 預付款管理系統, with their prints.
void registerAdvanceForms(FormRegistry& forms);
void registerAdvancePrint(FormRegistry& forms);

} // namespace qnvex::accounts
