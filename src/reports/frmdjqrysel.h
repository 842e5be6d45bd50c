#pragma once

#include "reports/doclist.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace zova {

class CodeBox;

/// "请选择查询条件": the conditions of the document list. Made once and kept for the program's run
/// (Instance), so that it shows the conditions of the previous query each time.
class TfrmDjQrySel : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDjQrySel(QWidget* parent = nullptr);

    /// The one dialog of the run.
    static TfrmDjQrySel* Instance();

    /// The conditions as the boxes hold them.
    DocListFilter filter() const;

    QDateEdit* startDate() const { return m_sdt; }
    QDateEdit* endDate() const { return m_edt; }
    QComboBox* typeBox() const { return m_type; }
    QComboBox* verifiedBox() const { return m_verified; }
    CodeBox* codeBox(const QString& name) const;
    QLineEdit* textBox(const QString& name) const;
    /// The goods box ("[code]name").
    QLineEdit* goodsBox() const { return m_sp; }
    /// Enter in the goods box: the picker when empty, a help code when it begins with a letter.
    void goodsEnter();
    void pickGoods();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDateEdit* m_sdt;
    QDateEdit* m_edt;
    QComboBox* m_type;
    QComboBox* m_verified;
    QLineEdit* m_sp;
    QMap<QString, CodeBox*> m_codes;
    QMap<QString, QLineEdit*> m_texts;
};

} // namespace zova
