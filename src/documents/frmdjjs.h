#pragma once

#include "documents/frmdjrows.h"
#include "documents/settlements.h"

class QDateEdit;
class QLabel;

namespace zova {

class CodeBox;

/// The settlement window: the settlements of one customer or supplier within a date range, edited
/// in place in a grid, one row per document, with the balances of the range ("结存").
class TfrmDjJs : public TfrmDjRows {
    Q_OBJECT
public:
    TfrmDjJs(const SettlementSide& side, QWidget* parent);

    SettlementList& settlements() { return m_settlements; }
    CodeBox* partyBox() const { return m_party; }
    QDateEdit* fromBox() const { return m_from; }
    QDateEdit* toBox() const { return m_to; }
    QLabel* advanceText() const { return m_advance; }
    QLabel* rebateText() const { return m_rebate; }

    /// Reads the list again for the chosen party and dates.
    void reload();

protected:
    bool listOpen() const override { return m_settlements.isOpen(); }
    void printed(int row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SettlementList m_settlements;
    CodeBox* m_party;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLabel* m_advance;
    QLabel* m_rebate;
};

} // namespace zova
