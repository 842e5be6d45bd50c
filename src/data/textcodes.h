#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <string>
#include <vector>

namespace zova {

/// Texts read from rows (codes of goods, warehouses …) numbered from 0 in the order first met,
/// so that what is kept per text can sit in plain arrays. Looked up by the row's UTF-8 bytes in
/// an open table of its own (a text met before allocates nothing). NULL gets a number of its own
/// when asked for apart, else it counts as the empty text.
class TextCodes {
public:
    /// The number of a text, given one when new.
    int of(QByteArrayView utf8, bool null = false)
    {
        if (null) {
            if (m_null < 0)
                m_null = add(QByteArrayView(), 0, true);
            return m_null;
        }
        if (m_slots.empty())
            m_slots.assign(64, 0);
        const quint32 h = hash(utf8);
        quint32& slot = m_slots[slotOf(utf8, h)];
        if (slot)
            return int(slot - 1);
        const int code = add(utf8, h, false);
        slot = quint32(code) + 1;
        if (++m_used * 2 > m_slots.size())
            rehash();
        return code;
    }
    /// The number of a text met before, -1 for one never met.
    int find(QByteArrayView utf8, bool null = false) const
    {
        if (null)
            return m_null;
        return m_slots.empty() ? -1 : int(m_slots[slotOf(utf8, hash(utf8))]) - 1;
    }
    const QString& name(int code) const { return m_names[code]; }
    bool isNull(int code) const { return code == m_null; }
    int size() const { return int(m_names.size()); }

private:
    static quint32 hash(QByteArrayView s)
    {
        quint32 h = 2166136261u;  // FNV-1a: codes are short
        for (char c : s)
            h = (h ^ quint8(c)) * 16777619u;
        return h;
    }
    /// The slot holding the text (its number + 1), or the empty slot where it would go.
    size_t slotOf(QByteArrayView utf8, quint32 h) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            const quint32 slot = m_slots[i];
            if (!slot)
                return i;
            const size_t code = slot - 1;
            if (m_hash[code] == h && QByteArrayView(m_bytes.data() + m_start[code], m_start[code + 1] - m_start[code]) == utf8)
                return i;
        }
    }
    int add(QByteArrayView utf8, quint32 h, bool null)
    {
        const int code = int(m_names.size());
        m_names << (null ? QString() : QString::fromUtf8(utf8));
        m_hash.push_back(h);
        if (m_start.empty())
            m_start.push_back(0);
        m_bytes.append(utf8.data(), size_t(utf8.size()));
        m_start.push_back(m_bytes.size());
        return code;
    }
    void rehash()
    {
        std::vector<quint32> grown(m_slots.size() * 2, 0);
        const size_t mask = grown.size() - 1;
        for (quint32 slot : m_slots)
            if (slot) {
                size_t i = m_hash[slot - 1] & mask;
                while (grown[i])
                    i = (i + 1) & mask;
                grown[i] = slot;
            }
        m_slots.swap(grown);
    }

    std::vector<quint32> m_slots;  ///< number + 1 of the text in each slot, 0 when empty
    std::vector<quint32> m_hash;   ///< by number
    std::string m_bytes;           ///< every text one after the other
    std::vector<size_t> m_start;   ///< by number: where its text starts in m_bytes (and one past the last)
    QList<QString> m_names;
    size_t m_used = 0;             ///< slots taken
    int m_null = -1;
};

} // namespace zova
