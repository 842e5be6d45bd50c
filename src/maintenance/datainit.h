#pragma once

#include "data/progress.h"

#include "base/result.h"

#include <QList>
#include <QString>

namespace zova {

/// "数据初始化": empties the books for a fresh start.
namespace DataInit {

/// One check box: its caption and the zova-cli option that ticks it (empty for "所有单据",
/// which is always ticked).
struct Part {
    QString caption;
    QString option;
};

/// The eleven boxes in their order; the first, "所有单据", always runs.
const QList<Part>& Parts();

/// Asks "数据删除后将不可恢复，继续吗？" and deletes the documents and the parts whose indexes
/// (into Parts(), 1 to 10) are given, all in one transaction, restarting the running numbers
/// and the automatic ids. Says "删除成功" or "删除失败" through Prompt: Done, Declined when the
/// operator answered No, Failed when the database refused a statement (nothing was deleted).
/// The deletion after the question runs through run (the window's: a thread of its own) and
/// tells progress before each statement; a progress that throws OperationCancelled rolls it
/// back, says "已取消，数据没有删除" and gives Declined.
ActionOutcome Run(const QList<int>& parts, const ProgressFn& progress = {}, const WorkRunner& run = {});

} // namespace DataInit
} // namespace zova
