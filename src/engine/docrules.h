#pragma once

#include "engine/docops.h"

#include <QString>

namespace zova {

/// How an action asked for by the operator ended.
enum class ActionOutcome {
    Done,     ///< carried out; the success message was shown
    Refused,  ///< a rule refused it; its message was shown
    Declined, ///< the operator answered No to the confirmation
    Failed    ///< the database refused it; nothing was changed
};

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
