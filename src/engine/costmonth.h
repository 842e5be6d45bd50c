#pragma once

// The pieces of the cost calculation, for the files of the costing only (engine/cost*.cpp).
// RunCostMonths (costing.cpp) reads the opening and the goods rows once (the opening and carry:
// costopening.cpp; the goods rows: costgoods.cpp), then for each month reads its lines
// (costlines.cpp), lets its method assign the costs (costaverage.cpp, costfifo.cpp,
// costbatch.cpp), writes the lines back and carries the opening on in memory; at the end it
// writes the goods rows and stores the carry.

#include "data/doctypes.h"
#include "data/textcodes.h"

#include <QDate>
#include <QList>
#include <QString>

#include <vector>

namespace zova {
class Db;
}

namespace zova::cost {

/// Values kept per goods code (numbers of the calculation's TextCodes), those given apart from
/// the rest.
template <class T>
class ByCode {
public:
    T& operator[](int code)
    {
        if (code >= int(m_has.size())) {
            m_has.resize(size_t(code) + 1);
            m_v.resize(size_t(code) + 1);
        }
        m_has[size_t(code)] = 1;
        return m_v[size_t(code)];
    }
    bool contains(int code) const { return code >= 0 && code < int(m_has.size()) && m_has[size_t(code)]; }
    const T* find(int code) const { return contains(code) ? &m_v[size_t(code)] : nullptr; }
    T value(int code) const { return contains(code) ? m_v[size_t(code)] : T(); }
    /// One past the largest code given: iterate with contains().
    int end() const { return int(m_has.size()); }

private:
    std::vector<T> m_v;
    std::vector<char> m_has;
};

/// A quantity and a value.
struct Pair {
    double sl = 0;
    double je = 0;
};

/// One line of a document of the month, as the calculation needs it.
struct Line {
    qint64 id = 0;   ///< the row's own id where the engine keeps one (LineUpdate)
    qint64 pid = 0;
    qint64 xh = 0;
    const DocTypeInfo* type = nullptr;  ///< its document type (one of lines), nullptr for any other
    CostRole role = CostRole::None;     ///< what the type's lines do to the cost
    int openingType = -1;  ///< index of the type in CostOpeningTypes(), -1 when the opening does not sum it
    bool inMonth = true;   ///< dated from S to E (false: after E but before the next month's start)
    bool spnoNull = false;
    int code = 0;          ///< of spno in the calculation's TextCodes
    QString djdate;        ///< receipts only, when the method reads it
    double sl = 0, je = 0, zhje = 0, inprice = 0, zkd = 0;
    double cbje = 0, outsl = 0;    ///< as stored
    bool cbjeNull = true, outslNull = true;
    QString pccode;
    double newCbje = 0, newOutsl = 0;  ///< as calculated
    bool assigned = false;             ///< the method gave the line its values
};

} // namespace zova::cost

// moved in memory as it stands when the list of a month's lines grows
Q_DECLARE_TYPEINFO(zova::cost::Line, Q_RELOCATABLE_TYPE);

namespace zova::cost {

inline bool IsIssue(const Line& l) { return l.role == CostRole::Issue; }
inline bool IsReceipt(const Line& l) { return l.role == CostRole::Receipt; }

/// A stored value (NULL apart) that is not the calculated one: the row is written.
inline bool Differs(double stored, bool storedNull, double value) { return storedNull || stored != value; }

// The month's lines (costlines.cpp).

/// What a method reads of a line beyond what every method needs.
enum LineColumns {
    kReceiptColumns = 1,  ///< the date of receipts, inprice, zkd and outsl (FIFO)
    kBatchColumn = 2      ///< pccode (batch)
};

/// The lines of the documents dated from S to E in the order of documents and lines, and those
/// dated after E but before the next month's start N (a date with more than the day in it), which
/// the month does not cost but the opening of the next month sums.
struct MonthLines {
    QList<Line> lines;
    QList<Line> tail;
};
MonthLines ReadMonthLines(Db& db, TextCodes& codes, const QDate& S, const QDate& E, const QDate& N, int columns);

/// Whether a line the method assigned holds a new cost (or, with outsl, consumed quantity).
bool LineChanged(const Line& l, bool outsl);
/// Writes the new costs (and, with outsl, the consumed quantities) of the lines that changed.
/// The caller empties the stored openings first, which they make stale (all of them: the triggers
/// then have nothing to look for; MonthCarry::store writes back what stays true).
void WriteLines(Db& db, const QList<Line>& lines, bool outsl);

// The goods rows (costgoods.cpp).

/// What a goods row holds of the columns the calculation writes (NULL apart).
struct StoredGoods {
    double cbsl = 0, cbje = 0, qcsl = 0, qcje = 0;
    bool cbslNull = true, cbjeNull = true, qcslNull = true, qcjeNull = true;
};
/// The goods rows by code.
struct Goods {
    ByCode<Pair> firstLayer;             ///< by code, qcsl and qcje of its first row (FIFO's layer)
    ByCode<QList<StoredGoods>> stored;   ///< by code, every row
    bool uncodedNotZero = false;         ///< a row without a code holds cbsl or cbje other than 0
    bool contains(int code) const { return firstLayer.contains(code); }
};
Goods ReadGoods(Db& db, TextCodes& codes);

/// Sets cbsl and cbje of every goods row: the given pairs, 0 for the rest. layer, when given,
/// sets qcsl and qcje of the goods it names. Only rows whose values change are written.
void WriteGoods(Db& db, const TextCodes& codes, const Goods& goods, const ByCode<Pair>& cb, const ByCode<Pair>* layer);
/// Adds the month's receipts (at their receipt value) to the quantities and values on hand.
void AddMonthReceipts(int Z, const QList<Line>& lines, ByCode<Pair>* cb);
/// Adds the month's stock cost adjustments and takes away its issues at their new cost.
void CloseMonth(const QList<Line>& lines, ByCode<Pair>* cb);

// The opening and the carry (costopening.cpp).

/// The document types whose lines before a month make its opening (CostOpeningTypes()).
constexpr int kOpeningTypeCount = 6;

/// Grouped sums of the lines of one document type and goods item, as the opening reads them.
struct TypeSums {
    double sl = 0, zhje = 0, je = 0, cbje = 0;
};
/// The lines before a date of one goods item, by type (present: the type has lines).
struct PriorSums {
    TypeSums t[kOpeningTypeCount];
    quint8 present = 0;
};
using Prior = ByCode<PriorSums>;

/// What the goods rows start from: the opening balances of the warehouses, and the lines before
/// the month (receipts at their receipt value, cost adjustments, issues at their stored cost).
struct Opening {
    ByCode<Pair> bala;   ///< goods with balance rows
    ByCode<Pair> prior;  ///< goods with lines before the month
};
/// Quantity and value on hand at S of every goods item that has balance rows or earlier lines.
ByCode<Pair> OnHandAt(const Opening& o);

/// The opening of the first month of a run (stored or summed), carried from month to month in
/// memory, and at the end of the run stored for its last month and the month after it: the sums
/// at S plus the lines from S up to N as they now stand. The balance rows are read once.
/// Reads and writes in the caller's transaction, which holds the documents (HoldDocuments).
class MonthCarry {
public:
    /// sumWhenMissing: read every earlier line when nothing is stored for S (the batch method
    /// needs no opening and then stores none).
    MonthCarry(Db& db, TextCodes& codes, const QDate& S, bool sumWhenMissing);
    /// The balances' opening, and the lines before the month when they are known.
    Opening opening(int Z) const;
    /// The month that began at the carry's date is costed: its lines, and those of its tail, as
    /// they now stand, carry the opening on to N, the next month's first day.
    void advance(const MonthLines& rows, const QDate& N);
    /// At the end of the run (changed: some line was written, and the stored openings emptied).
    void store(bool changed);

private:
    Db& m_db;
    TextCodes& m_codes;
    QDate m_lastS;   ///< the first day of the last month carried on
    Prior m_lastPrior;
    QDate m_S;       ///< where the carry stands
    Prior m_prior;
    ByCode<Pair> m_bala;
    bool m_known = false;
};

// The methods (costaverage.cpp, costfifo.cpp, costbatch.cpp).

/// The month as a method sees it, and what it gives back besides the lines' new values.
struct Month {
    Db& db;
    int Z;
    const Opening& opening;
    QList<Line>& lines;
    const Goods& goods;
    ByCode<Pair> closing;  ///< what cbsl and cbje of the goods rows become (0 for the goods it leaves out)
    ByCode<Pair> layer;    ///< FIFO: what qcsl and qcje of the goods it names become
};

/// A method of costing: what it reads and writes, and how it assigns the costs.
struct Method {
    int columns;          ///< the LineColumns it reads
    bool sumsOpening;     ///< it needs the lines before the month (summed when nothing is stored)
    bool writesConsumed;  ///< it writes outsl of the lines
    bool writesLayer;     ///< it writes qcsl and qcje of the goods
    void (*assign)(Month& month);
};
extern const Method kAverage;
extern const Method kFifo;
extern const Method kBatch;

} // namespace zova::cost
