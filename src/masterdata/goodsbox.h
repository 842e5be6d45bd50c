#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace zova {

class RowSet;

/// A goods item as the pickers return it.
struct GoodsChoice {
    QString spno, spname, spmodal, spdw;
};

/// Opens the goods tree picker (TfrmSelGood); false when it was cancelled.
bool PickGoods(QWidget* parent, GoodsChoice* out);

/// Looks a goods item up by the beginning of its help code: one match is taken at once, several
/// are offered in TfrmSelGood2. False when nothing matches or the choice was cancelled.
bool PickGoodsByHelpCode(QWidget* parent, const QString& text, GoodsChoice* out);
/// The same for a text typed into a document line: code, bar code, help code or part of the model
/// (Goods::MatchForLine). *scanned tells that a bar code was taken; an unknown bar code is said
/// ("条码 X 不存在，请重新扫描或输入") and *unknownBarcode set.
bool PickGoodsForLine(QWidget* parent, const QString& text, GoodsChoice* out, bool* scanned = nullptr,
                      bool* unknownBarcode = nullptr);

/// The goods field of the catalogue and the stock window: an edit box with a picker button that
/// shows the chosen item as "[" + code + "]" + name. Enter on an empty box opens the tree picker,
/// Enter on a text beginning with a Latin letter looks it up as a help code; other texts are
/// left alone.
class GoodsBox : public QWidget {
    Q_OBJECT
public:
    explicit GoodsBox(QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QToolButton* button() const { return m_button; }
    const GoodsChoice& choice() const { return m_choice; }

    /// Whether Enter looks anything up (the catalogue allows it only over a non-empty list).
    void setEnterEnabled(bool on) { m_enterEnabled = on; }
    /// Backspace and Delete empty the whole box (the stock window's box).
    void setClearsWhole(bool on) { m_clearsWhole = on; }

    /// What Enter does.
    void enter();
    /// The picker button.
    void openPicker();
    /// Shows a chosen item and tells the window.
    void take(const GoodsChoice& c);

signals:
    void chosen(const GoodsChoice& choice);
    /// The box was emptied with Backspace or Delete.
    void cleared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
    GoodsChoice m_choice;
    bool m_enterEnabled = true;
    bool m_clearsWhole = false;
};

} // namespace zova
