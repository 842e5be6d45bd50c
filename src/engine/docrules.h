#pragma once

#include "base/result.h"
#include "engine/docops.h"

#include <QString>

namespace zova {

/// "作废" on a goods or settlement document: the refusals of its window, the confirmation, then
/// VoidDocument and the success or failure message, all through Prompt.
ActionOutcome VoidDocumentAsked(qint64 pid);
/// "作废" on a cash document.
ActionOutcome VoidCashDocumentAsked(qint64 pid);
/// "红冲" on a sales or purchase document. The new id and number are taken inside the
/// transaction of the reversal; on success *newPid and *newNo receive them.
ActionOutcome RedReverseAsked(qint64 pid, qint64* newPid = nullptr, QString* newNo = nullptr);
/// "审核" (Verified) or "弃审" (Unverified) of a purchase receipt opened through navigator entry roleid.
ActionOutcome SetVerifiedAsked(qint64 pid, Verification state, int roleid);

} // namespace zova
