#pragma once

#include "documents/settlements.h"
#include "ui/codebox.h"

#include <QHash>
#include <QWidget>

class QAbstractButton;
class QDateEdit;
class QLabel;
class QToolButton;

namespace zova {

class DataGrid;
class SettlementModel;

/// The settlement window: the settlements of one customer or supplier within a date range, edited
/// in place in a grid, one row per document, with the balances of the range ("结存").
class TfrmDjJs : public QWidget {
    Q_OBJECT
public:
    TfrmDjJs(const SettlementSide& side, QWidget* parent);
    ~TfrmDjJs() override;

    SettlementList& list() { return m_list; }
    DataGrid* grid() const { return m_grid; }
    CodeBox* partyBox() const { return m_party; }
    QDateEdit* fromBox() const { return m_from; }
    QDateEdit* toBox() const { return m_to; }
    QAbstractButton* button(const QString& caption) const;
    QLabel* advanceText() const { return m_advance; }
    QLabel* rebateText() const { return m_rebate; }

    /// Reads the list again for the chosen party and dates.
    void reload();
    /// Shows the rows and the buttons as the list now stands.
    void refresh();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void act(const std::function<void()>& action);
    void pick(int row, const QString& column);
    void print();
    int currentRow() const;

    SettlementList m_list;
    CodeBox* m_party;
    QDateEdit* m_from;
    QDateEdit* m_to;
    DataGrid* m_grid;
    SettlementModel* m_model;
    QLabel* m_advance;
    QLabel* m_rebate;
    QHash<QString, QToolButton*> m_tools;
    friend class SettlementModel;
};

} // namespace zova
