/*
 * Sets up what the transfer and stocktake windows share: the goods columns followed by quantity,
 * cost price, a shown amount and a picked batch column, one total and three persons, with line
 * function keys off. Each member then adds its master fields through addCostedFields, passing its
 * own warehouse boxes.
 */
#include "documents/frmdjcosted.h"

#include "masterdata/masterdatawindows.h"

namespace zova {

TfrmDjCosted::TfrmDjCosted(std::unique_ptr<CostedDocument> doc, QWidget* parent)
    : TfrmDj(std::move(doc), parent)
{
    using C = DocColumnDef::Kind;
    const QString money = QStringLiteral("0.00");
    // The batch column is of kind Picked, so Enter or a double click in it reaches pickInColumn,
    // and enterOpensBatch limits Enter to lines whose quantity is below zero.
    setColumns(GoodsColumns() + QList<DocColumnDef>{
        {QStringLiteral("数量"), QStringLiteral("sl"), C::Number, money, true},
        {QStringLiteral("进货单价"), QStringLiteral("inprice"), C::Number, money},
        {QStringLiteral("金额"), QStringLiteral("je"), C::Shown, money, true},
        {QStringLiteral("商品批号"), QStringLiteral("pccode"), C::Picked},
    });
    addTotal(QStringLiteral("合计"), QStringLiteral("hjje"));
    addPerson(QStringLiteral("制单"), QStringLiteral("psn1"), true);
    addPerson(QStringLiteral("经办"), QStringLiteral("psn3"));
    addPerson(QStringLiteral("保管"), QStringLiteral("psn2"));
    setLineKeys(false);
}

// Adds the fields in a fixed order: the date, then one store code box for each label and column
// pair in the order given, then the remark.
void TfrmDjCosted::addCostedFields(const QList<QPair<QString, QString>>& warehouses)
{
    using F = DocFieldDef::Kind;
    addField({QStringLiteral("单据日期"), QStringLiteral("djdate"), F::Date});
    // With an empty list, only the date and the remark are added.
    for (const auto& [label, column] : warehouses)
        addField({label, column, F::Code, StoreCodeBox()});
    addField({QStringLiteral("备    注"), QStringLiteral("mm"), F::Text});
}

} // namespace zova
