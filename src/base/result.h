#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace zova {

/// How an action that holds its own conversation with the operator ended. It has already said
/// everything through Prompt; the outcome only tells the caller what to do next.
enum class ActionOutcome {
    Done,     ///< carried out; the success message was shown
    Refused,  ///< a rule refused it; its message was shown
    Declined, ///< the operator answered No to the confirmation, or cancelled the work; nothing was changed
    Failed    ///< the database or the system refused it; the failure was shown, nothing was changed
};

/// A refusal on its way into a Result: `return Refuse(QStringLiteral("编码已存在"));`.
struct Refusal {
    QString text;
};
inline Refusal Refuse(QString text) { return Refusal{std::move(text)}; }

/// What an operation that can refuse gives back: its value, or the exact text the operator reads
/// (never empty). `Result<>` has no value: default-constructed it means yes. A database failure is
/// not a refusal: it stays a DbError.
template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Refusal r) : m_refusal(std::move(r.text)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    /// The refusal; empty when there is none.
    const QString& refusal() const { return m_refusal; }

    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T& operator*() const& { return *m_value; }
    T& operator*() & { return *m_value; }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }

private:
    std::optional<T> m_value;
    QString m_refusal;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Refusal r) : m_refusal(std::move(r.text)), m_ok(false) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    /// The refusal; empty when there is none.
    const QString& refusal() const { return m_refusal; }

private:
    QString m_refusal;
    bool m_ok = true;
};

} // namespace zova
