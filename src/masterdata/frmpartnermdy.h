#pragma once

#include "masterdata/partners.h"

#include <QDialog>
#include <QHash>

class QLineEdit;
class QPushButton;

namespace zova {

/// The customer or supplier dialog (TfrmBuyerMdy, TfrmSellerMdy): the boxes of the list's current
/// row. Adding, it stays open for the next member; modifying, a successful save closes it.
class TfrmPartnerMdy : public QDialog {
    Q_OBJECT
public:
    TfrmPartnerMdy(PartnerList& list, bool adding, const QString& caption, QWidget* parent = nullptr);

    /// The box of a column (buyerno, buyername, zkd ...), nullptr for a column it does not show.
    QLineEdit* box(const QString& column) const { return m_boxes.value(column); }

    /// "添加(&A)": appends the next member and puts the cursor in the code box.
    void add();
    /// "保存(&S)": false (and the refusal shown) when the row is refused.
    bool save();
    /// Appends a row to the list; false when none could be appended (a database error shown).
    static bool Append(PartnerList& list);
    /// Posts the list's pending row; false (and the refusal shown) when it is refused.
    static bool Post(PartnerList& list);
    /// "取消(&C)".
    void cancelEdit();
    /// "返回(&E)" (and Escape, and the close button): pending changes are saved on Yes, and
    /// dropped on No or when they are refused.
    void reject() override;

signals:
    /// The list's rows or its current row changed.
    void rowsChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void load();
    void updateButtons();
    PartnerList& m_list;
    bool m_adding;
    bool m_loading = false;
    QHash<QString, QLineEdit*> m_boxes;
    QPushButton* btnAdd;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    QPushButton* btnClose;
};

} // namespace zova
