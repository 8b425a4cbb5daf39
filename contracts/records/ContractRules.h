#pragma once

#include <QtGlobal>

// The rules a routine that writes a contract's records tests itself, inside
// its transaction, whatever the window offered: a refusal throws
// Pub_Common::Refusal and nothing is written.
namespace ContractRules {

inline constexpr char16_t ArchivedText[] = u"对不起，该合同已归档，不能修改。";

// An archived contract's records are kept as they are.
void RequireNotArchived(qint64 contractID);

} // namespace ContractRules
