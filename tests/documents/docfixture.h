#pragma once

#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"

namespace zova::test {

/// Before each document test: a fresh scripted prompt, parameters with numbers of the given width
/// and corrections allowed, and the clerk logged in.
inline void StartDocumentTest(ScriptedPrompt& prompt, int docNoWidth, const QString& clerk = QStringLiteral("张三"))
{
    StartAs(prompt, clerk);
    SystemParams.DocNoWidth = docNoWidth;
    SystemParams.EditAfterSave = 1;
}

} // namespace zova::test
