#pragma once

#include "data/rowset.h"
#include "documents/batchlist.h"
#include "ui/pickerdialog.h"

namespace zova {

class DataGrid;
class RowSetModel;

/// "请选择批次": the batches of one goods item in one warehouse, oldest first. The caller sets
/// the warehouse, the goods, the quantity the line needs and whether used-up batches are listed
/// (lines of negative quantity) before showing it; closed with OK, code() is the batch code and
/// pid2()/xh2() its source line (0 and 0 for an opening batch). Outflows must take the first row.
class TfrmSelPc : public PickerDialog {
    Q_OBJECT
public:
    explicit TfrmSelPc(QWidget* parent = nullptr);

    void setWarehouse(const QString& ckno) { m_ckno = ckno; }
    void setGoods(const QString& spno) { m_spno = spno; }
    void setIncludeUsedUp(bool on) { m_includeUsedUp = on; }
    void setRequired(double quantity) { m_required = quantity; }
    /// "101" from the purchase window (a purchase return may take any batch), empty elsewhere.
    void setDocType(const QString& djtype) { m_djtype = djtype; }

    /// Everything above at once, as a document line's batch choice gives it.
    void setUp(const BatchPick& pick)
    {
        m_ckno = pick.ckno;
        m_spno = pick.spno;
        m_required = pick.required;
        m_includeUsedUp = pick.includeUsedUp;
        m_djtype = pick.djtype;
    }

    qint64 pid2() const { return m_pid2; }
    qint64 xh2() const { return m_xh2; }
    const QList<BatchRow>& batches() const { return m_list; }
    DataGrid* grid() const { return m_grid; }

    /// Reads the batch list (done when the dialog is shown).
    void rebuild();
    void choose() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_ckno;
    QString m_spno;
    bool m_includeUsedUp = false;
    double m_required = 0;
    QString m_djtype;
    QList<BatchRow> m_list;
    RowSet m_rows{{"pctype", "pccode", "djdate", "kysl"}};
    RowSetModel* m_model;
    DataGrid* m_grid;
    qint64 m_pid2 = 0;
    qint64 m_xh2 = 0;
};

} // namespace zova
