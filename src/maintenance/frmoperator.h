#pragma once

#include "maintenance/operators.h"

#include <QWidget>
#include <functional>

class QStandardItemModel;

namespace zova {

class DataGrid;

/// The operator list ("操作员设置"): create, delete, link a customer.
class TfrmOperator : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOperator(QWidget* parent = nullptr);

    /// Chooses a customer for "关联客户": returns false when cancelled. The customer picker sets it.
    using BuyerPicker = std::function<bool(QWidget* parent, QString* buyerno)>;
    static void SetBuyerPicker(BuyerPicker picker);

    DataGrid* grid() const { return m_grid; }
    void reload(const QString& keepOperno = QString());
    QString currentOperno() const;

    void create();
    void remove();
    void linkBuyer();
    void unlinkBuyer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DataGrid* m_grid;
    QStandardItemModel* m_model;
    QList<OperatorRow> m_rows;
};

} // namespace zova
