/*
 * Lists goods rows that share a help code so the user can choose one. A row whose code still has
 * goods under it is refused before GridPicker accepts.
 */
#include "masterdata/frmselgood2.h"

#include "base/prompt.h"
#include "data/rowset.h"
#include "engine/balances.h"
#include "masterdata/goods.h"
#include "ui/datagrid.h"

namespace zova {

TfrmSelGood2::TfrmSelGood2(QWidget* parent)
    : GridPicker({QStringLiteral("TfrmSelGood2"), QStringLiteral("请选择拼音简码重复的商品"), {"hlpcode", "spno", "spname", "spmodal"},
                  {QStringLiteral("拼音简码"), QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("商品规格")}},
                 parent)
{
    // The goods name column is widened to 200 pixels.
    grid()->setColumn(2, GridColumn{{}, false, false, false, 200});
    resize(560, 340);
}

void TfrmSelGood2::setRows(RowSet* rows)
{
    m_goods = rows;
    GridPicker::setRows(rows);
}

void TfrmSelGood2::choose()
{
    if (!m_goods || m_goods->rowCount() == 0)
        return;
    // With no current row, the first row is checked.
    const int row = std::max(currentRow(), 0);
    try {
        if (CategoryHasGoods(m_goods->str(row, QStringLiteral("spno")))) {
            Prompt::current().error(QStringLiteral("请选择末级商品"), QStringLiteral("提示"));
            return;
        }
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return;
    }
    GridPicker::choose();
}

} // namespace zova
