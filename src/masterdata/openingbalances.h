#pragma once

#include "data/progress.h"

#include "base/result.h"
#include "data/rowset.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace zova {

/// The opening stock of one warehouse: its balance rows (bala) with the opening quantity and
/// value, edited one row at a time. Under the batch method a row added here is also an opening
/// batch ("000" + warehouse + serial). Messages go through Prompt.
class OpeningBalances {
public:
    enum class State { Browse, Edit, Insert };

    /// The openings may change: no month is closed yet. Once one is, they are the openings of
    /// the closed months and stay as they are ("2026-01-31以前的月份已结帐，期初余额不允许修改").
    static Result<> Changeable();

    /// The warehouses of the tree, in code order: code and "[code]name".
    static QList<QPair<QString, QString>> Warehouses();

    /// Reads the balance rows of a warehouse by goods code, with the goods' name, model and unit
    /// ("_spname", "_spmodal", "_spdw"; empty for goods no longer in the catalogue).
    void load(const QString& ckno);
    /// The list is open on a warehouse.
    bool isOpen() const { return !m_ckno.isEmpty(); }
    const QString& warehouse() const { return m_ckno; }
    const RowSet& rows() const { return m_rows; }
    State state() const { return m_state; }
    /// A month was closed when the list was read: nothing can be added, changed or deleted, and
    /// closedText() says why.
    bool readOnly() const { return !m_closed.isEmpty(); }
    const QString& closedText() const { return m_closed; }
    int editRow() const { return m_edit; }

    /// "添加": a new row (quantity and value 0) in insert state; -1 without a warehouse or while
    /// another row is edited.
    int append();
    /// "修改": the row goes into edit; false while another row is edited.
    bool edit(int row);
    /// Changes "spno", "qcsl" or "qcje" of a row (which goes into edit); a goods code brings its
    /// name, model and unit. A number the books cannot hold is refused.
    bool setValue(int row, const QString& column, const QVariant& value);
    /// "保存": the checks, the opening batch of a new row (or of a row a document made, which has
    /// none yet), the log line and the row written. Other goods for a row that documents moved
    /// are refused: its movements stay with its goods. False (the row stays in edit) when refused.
    bool post();
    /// "取消"
    void cancel();
    /// "删除": asks, writes the log line and deletes the row. A row that documents have moved
    /// (or whose batch was drawn on) is in use and stays.
    bool remove(int row);
    /// Leaving the window: unposted changes are posted on Yes. False when they were refused.
    bool confirmClose();

    /// One row of an import: warehouse, goods, quantity and value.
    struct Entry {
        QString ckno;
        QString spno;
        double qcsl = 0;
        double qcje = 0;
    };
    /// Enters the rows as the window would, a new row per goods not yet in its warehouse and a
    /// change of the row that is: all of them in one transaction, or none. On a refusal *failedAt
    /// is the index of the row (-1 for a refusal of the whole import) and *refusal the window's text.
    /// progress is told before each entry.
    static bool Import(const QList<Entry>& entries, int* failedAt, QString* refusal, const ProgressFn& progress = {});

private:
    static bool importAll(const QList<Entry>& entries, int* failedAt, QString* refusal, const ProgressFn& progress);
    static Result<> checkNumber(const QString& column, double value);
    /// Reads the rows of one goods item of a warehouse (all of them when spno is null).
    void loadGoods(const QString& ckno, const QString& spno);
    bool refuse(const QString& text);
    void nameGoods(int row);
    bool write(int row);

    QString m_ckno;
    RowSet m_rows;
    State m_state = State::Browse;
    int m_edit = -1;
    QString m_refusal;
    QString m_closed;
    /// An import's last opening batch number of each warehouse (it holds their rows' locks to its end).
    QHash<QString, qint64>* m_serials = nullptr;
};

} // namespace zova
