#pragma once

#include <QString>
#include <functional>

namespace zova {

/// Told at the start of each step of a long operation ("读取单据", "计算成本", "写回"), so that a
/// window or zova-cli can show where it is. May be empty. A reporter may throw
/// OperationCancelled: the operation then stops at that step and its transaction rolls back.
using StepReporter = std::function<void(const QString& step)>;

/// How far a long operation has come, 0 to 100. May throw OperationCancelled where stopping there
/// loses nothing.
using ProgressFn = std::function<void(int percent)>;

/// The operator cancelled a long operation; thrown by its reporter at the start of a step.
struct OperationCancelled {};

/// Runs the work of an operation, the part between its question and its message: where the
/// caller says (a window runs it on a thread of its own so that it stays repainted). Empty: here.
using WorkRunner = std::function<void(const std::function<void()>& work)>;

inline void RunWork(const WorkRunner& run, const std::function<void()>& work)
{
    if (run)
        run(work);
    else
        work();
}

} // namespace zova
