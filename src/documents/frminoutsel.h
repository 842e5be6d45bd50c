#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zova {

/// "请选择过滤条件": the item, the dates and the persons of the cash document filter.
class TfrmInOutSel : public QDialog {
    Q_OBJECT
public:
    /// kind: "0" income items, "1" expense items, "2" transfers (no item).
    explicit TfrmInOutSel(const QString& kind, QWidget* parent = nullptr);

    /// The item's code (between "[" and the first "]"), empty for any.
    QString itemCode() const;
    QDate from() const;
    QDate to() const;
    /// The persons chosen, none for anyone.
    QStringList persons() const;

    QLineEdit* itemBox() const { return m_item; }
    QLineEdit* personBox() const { return m_persons; }
    QDateEdit* fromBox() const { return m_from; }
    QDateEdit* toBox() const { return m_to; }

    /// The item picker (its button, or Enter in the empty box).
    void pickItem();
    /// The person picker in multi-select mode.
    void pickPersons();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_kind;
    QLineEdit* m_item;
    QLabel* m_itemLabel;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLineEdit* m_persons;
    QPushButton* m_ok;
};

} // namespace zova
