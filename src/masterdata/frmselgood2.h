#pragma once

#include "ui/gridpicker.h"

namespace zova {

/// "请选择拼音简码重复的商品": the goods rows that share the beginning of a help code (columns
/// hlpcode, spno, spname, spmodal, spdw), as the caller read them. A category is refused with
/// "请选择末级商品"; an item closes with OK and stays the current row.
class TfrmSelGood2 : public GridPicker {
    Q_OBJECT
public:
    explicit TfrmSelGood2(QWidget* parent = nullptr);

    void setRows(RowSet* rows) override;
    void choose() override;

private:
    RowSet* m_goods = nullptr;
};

} // namespace zova
