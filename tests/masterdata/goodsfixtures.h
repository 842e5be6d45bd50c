#pragma once

#include "common/testdb.h"
#include "masterdata/goods.h"
#include "sheet/sheetwriter.h"

#include <QDir>
#include <QTest>

namespace zova::test {

/// A cell of a goods workbook: numbers as number cells, everything else as text.
inline SheetCell GoodsCell(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
        return SheetCell::fromNumber(v.toDouble());
    return v.toString().isEmpty() ? SheetCell() : SheetCell::fromText(v.toString());
}

/// Writes a workbook as the catalogue grid exports it: the grid's titles in row 1, then rows
/// (code, name, help code, model, unit, bar code, grade, trading, brand name, vendor, supplier
/// name, prices ...). Returns its path in the scratch folder.
inline QString WriteGoodsWorkbook(const QString& name, SheetFileType type, const QList<QVariantList>& rows)
{
    SheetContent c;
    QList<SheetCell> titles;
    for (const QString& t : Goods::GridTitles())
        titles << SheetCell::fromText(t);
    c.rows << titles;
    for (const QVariantList& r : rows) {
        QList<SheetCell> cells;
        for (const QVariant& v : r)
            cells << GoodsCell(v);
        c.rows << cells;
    }
    const QString path = QDir(ScratchDir()).filePath(name + (type == SheetFileType::Xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx")));
    QString error;
    if (!WriteSheetFile(path, c, type, &error))
        qWarning("%s", qPrintable(error));
    return path;
}

/// The workbook of the import tests, over books that hold 0101001 (旧名, bar code "keep"):
/// row 2 adds 01, row 3 updates 0101001, row 4 has a code of no level's length (skipped without
/// a word), row 5 a price that is no number and row 6 a code of letters (both fail), row 7 adds
/// 0101003, row 8 has no code and ends the import before row 9.
inline QList<QVariantList> MixedGoodsRows()
{
    const QVariant none;
    return {
        {"01", "冰箱类"},
        {"0101001", "新名", "bx", "BCD-216", "台", none, "A", "经销", "品牌名被忽略", "某供应商", "厂商名被忽略", 1000, 1200.5},
        {"01010", "长度不对"},
        {"0101002", "坏价格", none, none, none, none, none, none, none, none, none, "十元"},
        {"01a1", "字母编码"},
        {"0101003", "O'Neil 洗衣机", "xyj", none, "台", none, none, none, none, none, none, none, 2000.5},
        {none, "空编码到此结束"},
        {"0101004", "不再读取"},
    };
}

inline const char* const kMixedSummary = "第5行导入出错('十元' 不是有效的浮点数值)\n第6行导入出错(编码必须是数字)\n"
                                         "导入完毕，共导入：3行\n新增：2行\n更新：1行";

} // namespace zova::test
