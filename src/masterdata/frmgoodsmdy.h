#pragma once

#include "masterdata/goods.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zova {

/// "添加商品信息" / "修改商品信息": one goods row. In add mode it stays open after saving, with the
/// next code proposed; in modify mode saving closes it with OK.
class TfrmGoodsMdy : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Add = 1, Modify = 2 };

    explicit TfrmGoodsMdy(Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    /// Add mode: the code the code box proposes.
    void setProposedCode(const QString& code);
    /// Modify mode: the row as the catalogue shows it; brand and supplier appear as "[code]name".
    void fill(const Goods::Entry& e, const QString& brandname, const QString& sellername);
    /// What the boxes hold; brand and supplier are their codes.
    Goods::Entry entry() const;
    /// The code of the row last saved (empty until one was).
    QString savedCode() const { return m_saved; }

    /// "保存(&S)": the checks, the model warning, saving, the log line and "保存成功".
    bool save();
    void pickBrand();
    void pickSeller();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box(const char* name);
    QToolButton* pickButton(QLineEdit* box);
    bool pick(const QString& picker, QLineEdit* box);

    Mode m_mode;
    QString m_oldCode;
    QString m_saved;
    QLineEdit* edtNo;
    QLineEdit* edtName;
    QLineEdit* edtHlp;
    QLineEdit* edtModal;
    QLineEdit* edtDw;
    QLineEdit* edtJyfs;
    QLineEdit* edtBrand;
    QLineEdit* edtSeller;
    QLineEdit* edtGys;
    QLineEdit* edtBarcode;
    QLineEdit* edtInprice;
    QLineEdit* edtXsprice;
    QLineEdit* edtLsprice;
    QLineEdit* edtLprice1;
    QLineEdit* edtLprice2;
    QLineEdit* edtLprice3;
    QLineEdit* edtMm;
    QLabel* lblFormat;
    QPushButton* btnSave;
    QPushButton* btnCancel;
};

} // namespace zova
