#pragma once

#include "base/prompt.h"
#include "ui/windowregistry.h"

#include <optional>

namespace zova::test {

/// The scripted prompt of a window test, fresh for each test function: start() in init() installs
/// a new ScriptedPrompt for the time of the function (PromptScope), finish() in cleanup() puts the
/// previous prompt back and lets modal windows run for real again (SetModalRunner({})).
/// prompt->answer(…), prompt->last() … reach the prompt of the running function.
class PromptFixture {
public:
    void start()
    {
        m_scope.reset();
        m_prompt.emplace();
        m_scope.emplace(&*m_prompt);
    }
    void finish()
    {
        SetModalRunner({});
        m_scope.reset();
        m_prompt.reset();
    }
    ScriptedPrompt* operator->() { return &*m_prompt; }
    ScriptedPrompt& operator*() { return *m_prompt; }

private:
    std::optional<ScriptedPrompt> m_prompt;
    std::optional<PromptScope> m_scope;
};

} // namespace zova::test
