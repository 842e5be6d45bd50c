/*
 * Keeps the goods catalogue in the goods table. It checks and saves one entry from the edit
 * dialog, and deletes one that Use finds unused. It also lists all goods with brand and seller
 * names, imports sheet rows, and finds goods by code, help code, model or barcode for document
 * lines. Save, Delete and each imported row run in their own transaction. Save and Delete also
 * write a log line before committing. Use guards both a code change and a deletion.
 */
#include "masterdata/goods.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "engine/balances.h"
#include "engine/stock.h"
#include "sheet/sheetreader.h"
#include "data/codelookup.h"

#include <QFileInfo>

namespace zova::Goods {

namespace {
// Empty brand and seller numbers are stored as NULL rather than as an empty string.
QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

bool goodsExists(const QString& spno) { return ValueUsed(Db::main(), {"goods", "spno"}, spno); }

// These fields go through StrToFloatSafe on save and import, and all other fields are stored as
// text.
const QStringList kNumeric = {"inprice", "xsprice", "lsprice", "lprice1", "lprice2", "lprice3"};
} // namespace

QString NextCode(const QString& code)
{
    // Only an all-digit code of at most 18 digits is stepped, so the number fits a long long.
    // Anything else gives an empty string. PadNumber gets the old length as its width.
    if (code.isEmpty() || !IsAllDigits(code) || code.size() > 18)
        return {};
    return PadNumber(code.toLongLong() + 1, int(code.size()));
}

QString FormatLabel()
{
    QStringList parts;
    // Levels 1 to 6 of GoodsLevelLen are shown, so lengths 2, 2, 3, 0, 0, 0 give "格式：2-2-3-0-0-0".
    for (int i = 1; i <= 6; ++i)
        parts << QString::number(SystemParams.GoodsLevelLen[i]);
    return QStringLiteral("格式：") + parts.join(u'-');
}

QString Check(const Entry& e, bool isNew, const QString& oldCode)
{
    // The tests run in this order and the first that fails gives the message. A code must pass
    // IsValidCategoryCode before the digits test.
    if (e.spno.isEmpty())
        return QStringLiteral("编码不能为空");
    if (!IsValidCategoryCode(e.spno))
        return QStringLiteral("编码不正确");
    if (!IsAllDigits(e.spno))
        return QStringLiteral("编码必须是数字");
    if (e.spname.isEmpty())
        return QStringLiteral("名称不能为空");
    // The duplicate test runs only for a new entry or a changed code, so saving an entry under its
    // own code passes.
    if ((isNew || e.spno != oldCode) && goodsExists(e.spno))
        return QStringLiteral("编码已存在");
    return {};
}

bool ModelExists(const QString& model)
{
    // An empty model never counts as existing.
    if (model.isEmpty())
        return false;
    return !Db::main().query(QStringLiteral("select 1 from goods where spmodal=:m limit 1"), {{QStringLiteral("m"), model}}).eof();
}

QString Save(const Entry& e, bool isNew, const QString& oldCode)
{
    if (const QString r = Check(e, isNew, oldCode); !r.isEmpty())
        return r;
    Params p{{"spno", e.spno},       {"hlpcode", e.hlpcode}, {"spname", e.spname},          {"spmodal", e.spmodal},
             {"spdw", e.spdw},       {"brandno", orNull(e.brandno)}, {"sellerno", orNull(e.sellerno)},
             {"jyfs", e.jyfs},       {"gys", e.gys},         {"barcode", e.barcode},        {"mm", e.mm}};
    const QStringList prices{e.inprice, e.xsprice, e.lsprice, e.lprice1, e.lprice2, e.lprice3};
    try {
        // All six prices are converted before the transaction starts, so a bad number returns its
        // message with nothing written.
        for (int i = 0; i < kNumeric.size(); ++i)
            p.insert(kNumeric[i], StrToFloatSafe(prices[i]));
    } catch (const ConvertError& err) {
        return err.message();
    }
    Transaction tx(Db::main());
    if (isNew) {
        Db::main().exec(QStringLiteral("insert into goods(spno,hlpcode,spname,spmodal,spdw,brandno,sellerno,jyfs,gys,barcode,mm,"
                                 "inprice,xsprice,lsprice,lprice1,lprice2,lprice3) values(:spno,:hlpcode,:spname,:spmodal,:spdw,"
                                 ":brandno,:sellerno,:jyfs,:gys,:barcode,:mm,:inprice,:xsprice,:lsprice,:lprice1,:lprice2,:lprice3)"),
                  p);
    } else {
        // lines and balances name goods by code: a code in use keeps its code
        if (e.spno != oldCode && !Use(oldCode).isEmpty())
            return QStringLiteral("商品已被单据或库存使用，不能修改编码");
        // The row is found by its old code, so the update can also change spno.
        p.insert(QStringLiteral("old"), oldCode);
        Db::main().exec(QStringLiteral("update goods set spno=:spno,hlpcode=:hlpcode,spname=:spname,spmodal=:spmodal,spdw=:spdw,"
                                 "brandno=:brandno,sellerno=:sellerno,jyfs=:jyfs,gys=:gys,barcode=:barcode,mm=:mm,"
                                 "inprice=:inprice,xsprice=:xsprice,lsprice=:lsprice,lprice1=:lprice1,lprice2=:lprice2,"
                                 "lprice3=:lprice3 where spno=:old"),
                  p);
    }
    // The log line is written inside the transaction, before the commit.
    WriteLog((isNew ? QStringLiteral("新增") : QStringLiteral("修改")) + QStringLiteral("商品[") + e.spno + u']' + e.spname
             + QStringLiteral(";进货单价") + e.inprice + QStringLiteral(";销售单价") + e.xsprice + QStringLiteral(";最低限价1")
             + e.lprice1 + QStringLiteral(";最低限价2") + e.lprice2 + QStringLiteral(";最低限价3") + e.lprice3);
    tx.commit();
    return {};
}

QString Use(const QString& spno)
{
    // A non-empty result from FirstUse over djd, djd11 and bala means the code is in use. Callers
    // test only whether it is empty.
    return FirstUse(Db::main(), {{"djd", "spno"}, {"djd11", "spno"}, {"bala", "spno"}}, spno);
}

QString Delete(const QString& spno, bool* deleted)
{
    *deleted = false;
    Query q = Db::main().query(QStringLiteral("select spname from goods where spno=:s"), {{QStringLiteral("s"), spno}});
    // An unknown code returns quietly with an empty message.
    if (q.eof())
        return {};
    if (!Prompt::current().question(QStringLiteral("确定要删除吗？"), QStringLiteral("询问")))
        return {};
    Transaction tx(Db::main());
    // Use is checked after the question, inside the transaction.
    if (!Use(spno).isEmpty())
        return QStringLiteral("删除失败，正在使用！");
    Db::main().exec(QStringLiteral("delete from goods where spno=:s"), {{QStringLiteral("s"), spno}});
    // The log names the goods by the name read before deletion.
    WriteLog(QStringLiteral("删除商品[") + spno + u']' + q.str(0));
    tx.commit();
    *deleted = true;
    return {};
}

QStringList GridColumns()
{
    return {"spno",    "spname",     "hlpcode", "spmodal", "spdw",    "barcode", "grade",   "jyfs",    "brandname",
            "gys",     "sellername", "inprice", "xsprice", "lsprice", "lprice1", "lprice2", "lprice3", "mm"};
}

QStringList GridTitles()
{
    return {"商品编码", "商品名称", "拼音简码", "商品型号", "计量单位", "条码",     "等级",     "经营方式", "品牌",
            "供应商",   "厂商",     "进货单价", "销售单价", "零售单价", "最低限价1", "最低限价2", "最低限价3", "备注"};
}

RowSet List()
{
    QStringList cols;
    for (const QString& c : GridColumns())
        cols << (c == QLatin1String("brandname") ? QStringLiteral("b.brandname")
                 : c == QLatin1String("sellername") ? QStringLiteral("s.sellername")
                                                     : QStringLiteral("g.") + c);
    RowSet rows;
    rows.load(Db::main(), QStringLiteral("select %1,g.brandno,g.sellerno from goods g left join seller s on g.sellerno=s.sellerno "
                                   "left join brand b on g.brandno=b.brandno order by g.spno")
                        .arg(cols.join(u',')));
    return rows;
}

QString ImportResult::message() const
{
    QStringList lines = errors;
    // cancelledAt is the 1-based sheet row where importing stopped, and 0 means no cancel.
    if (cancelledAt > 0)
        lines << QStringLiteral("已取消：第%1行起未导入").arg(cancelledAt);
    lines << QStringLiteral("导入完毕，共导入：%1行").arg(added + updated) << QStringLiteral("新增：%1行").arg(added)
          << QStringLiteral("更新：%1行").arg(updated);
    return lines.join(u'\n');
}

ImportResult Import(const QList<QStringList>& rows, const QStringList& columns, const ProgressFn& progress)
{
    ImportResult result;
    // Row 0 is the header, and at most 10000 rows are looked at, so rows 1 to 9999 can be
    // imported.
    const int last = qMin(int(rows.size()), 10000);
    for (int r = 1; r < last; ++r) {
        if (progress) {
            try {
                // Progress is the share of rows reached, so row 50 of 200 gives 25. A cancel
                // thrown by the callback stops the loop and records the row.
                progress(r * 100 / last);
            } catch (const OperationCancelled&) {
                result.cancelledAt = r + 1;
                break;
            }
        }
        const QStringList& cells = rows[r];
        const QString code = cells.value(0).trimmed();
        // The first row with an empty code ends the import, and later rows are not read.
        if (code.isEmpty())
            break;
        // A code that fails IsValidCategoryCode is skipped without an error line.
        if (!IsValidCategoryCode(code))
            continue;
        if (!IsAllDigits(code)) {
            // the catalogue's codes are digits: the dialog refuses such a code, so does the import
            result.errors << QStringLiteral("第%1行导入出错(编码必须是数字)").arg(r + 1);
            continue;
        }
        try {
            Params p;
            QStringList sets;
            // columns[c] names the field of sheet column c. Column 0 is always the code, and the
            // brand and seller name columns are not stored.
            for (int c = 1; c < columns.size(); ++c) {
                const QString& field = columns[c];
                if (field == QLatin1String("brandname") || field == QLatin1String("sellername"))
                    continue;
                const QString text = cells.value(c);
                p.insert(field, kNumeric.contains(field) ? QVariant(StrToFloatSafe(text)) : QVariant(text));
                sets << field;
            }
            // Each row has its own transaction, so a row that throws leaves the rows already
            // committed in place.
            Transaction tx(Db::main());
            p.insert(QStringLiteral("spno"), code);
            const bool exists = goodsExists(code);
            if (exists) {
                QStringList assign;
                for (const QString& f : sets)
                    assign << f + QStringLiteral("=:") + f;
                // An existing row gets only the sheet's fields. With no fields nothing is written,
                // but the row still counts as updated.
                if (!assign.isEmpty())
                    Db::main().exec(QStringLiteral("update goods set %1 where spno=:spno").arg(assign.join(u',')), p);
            } else {
                QStringList marks{QStringLiteral(":spno")};
                for (const QString& f : sets)
                    marks << u':' + f;
                // A new row gets the code plus the sheet's fields, so fields spname and spdw give
                // "insert into goods(spno,spname,spdw) values(:spno,:spname,:spdw)".
                Db::main().exec(QStringLiteral("insert into goods(spno%1) values(%2)")
                              .arg(sets.isEmpty() ? QString() : u',' + sets.join(u','), marks.join(u',')),
                          p);
            }
            tx.commit();
            ++(exists ? result.updated : result.added);
        } catch (const ConvertError& e) {
            // Error lines give 1-based sheet row numbers, and the failed row is not counted.
            result.errors << QStringLiteral("第%1行导入出错(%2)").arg(r + 1).arg(e.message());
        } catch (const DbError& e) {
            result.errors << QStringLiteral("第%1行导入出错(%2)").arg(r + 1).arg(e.message());
        }
    }
    return result;
}

bool ImportFile(const QString& path, ImportResult* result, QString* error, const QStringList& columns, const ProgressFn& progress)
{
    *result = ImportResult();
    SheetTable sheet;
    if (!ReadSheetFile(path, &sheet, error))
        return false;
    *result = Import(sheet.rows(), columns, progress);
    // A log line is written only when some row was added or updated.
    if (result->added + result->updated > 0)
        WriteLog(QStringLiteral("导入商品[%1]新增%2行;更新%3行;出错%4行")
                     .arg(QFileInfo(path).fileName())
                     .arg(result->added)
                     .arg(result->updated)
                     .arg(result->errors.size()));
    return true;
}

namespace {
QList<QVariantMap> goodsRows(const QString& where, const Params& p)
{
    QList<QVariantMap> out;
    // The where text is joined into the SQL as is, while values arrive only through the
    // parameters.
    Query q = Db::main().query(QStringLiteral("select spno,spname,spmodal,spdw,hlpcode from goods where ") + where + QStringLiteral(" order by spno"), p);
    for (; !q.eof(); q.next())
        out << QVariantMap{{"spno", q.str(0)}, {"spname", q.str(1)}, {"spmodal", q.str(2)}, {"spdw", q.str(3)}, {"hlpcode", q.str(4)}};
    return out;
}
} // namespace

QList<QVariantMap> FindByHelpCode(const QString& text)
{
    // The help code is lowered before it is compared with the prefix pattern, which uses a
    // backslash as its escape character.
    return goodsRows(QStringLiteral("lower(hlpcode) like :p escape '\\'"), {{QStringLiteral("p"), LikePrefixPattern(text)}});
}

QList<QVariantMap> FindForLine(const QString& text)
{
    // A row matches on the exact code, on a help code starting with the text, or on a model
    // containing it, because the model pattern gets a leading '%'.
    return goodsRows(QStringLiteral("spno=:t or lower(hlpcode) like :p escape '\\' or lower(spmodal) like :m escape '\\'"),
                     {{QStringLiteral("t"), text}, {QStringLiteral("p"), LikePrefixPattern(text)},
                      {QStringLiteral("m"), u'%' + LikePrefixPattern(text)}});
}

QList<QVariantMap> FindByBarcode(const QString& text)
{
    return goodsRows(QStringLiteral("barcode=:b"), {{QStringLiteral("b"), text}});
}

LineMatch MatchForLine(const QString& text)
{
    // The checks run in order: exact code, then barcode, then the wider search. An exact code
    // still returns every FindForLine match, not only that row.
    if (!Db::main().query(QStringLiteral("select 1 from goods where spno=:t"), {{QStringLiteral("t"), text}}).eof())
        return {LineMatch::Kind::Code, FindForLine(text)};
    if (QList<QVariantMap> rows = FindByBarcode(text); !rows.isEmpty())
        return {LineMatch::Kind::Barcode, rows};
    if (QList<QVariantMap> rows = FindForLine(text); !rows.isEmpty())
        return {LineMatch::Kind::Found, rows};
    // Unmatched text that is all digits and at least 8 characters long counts as a scanned
    // barcode. "12345678" gives UnknownBarcode, while "1234567" gives Nothing.
    const bool scanned = text.size() >= 8 && IsAllDigits(text);
    return {scanned ? LineMatch::Kind::UnknownBarcode : LineMatch::Kind::Nothing, {}};
}

QString UnknownBarcodeText(const QString& text) { return QStringLiteral("条码 %1 不存在，请重新扫描或输入").arg(text); }

ModelAndUnit ModelAndUnitOf(const QString& spno)
{
    Query q = Db::main().query(QStringLiteral("select spmodal,spdw from goods where spno=:s"), {{QStringLiteral("s"), spno}});
    // An unknown code gives an empty model and unit.
    return q.eof() ? ModelAndUnit{} : ModelAndUnit{q.str(0), q.str(1)};
}

QList<StockRow> StockByWarehouse(const QString& spno)
{
    QList<StockRow> out;
    // One row per warehouse that has a balance row for the goods, with the on-hand quantity built
    // by OnHandSql.
    Query q = Db::main().query(QStringLiteral("select s.ckno,s.ckname,%1 as qmsl from bala b,store s where b.ckno=s.ckno and b.spno=:s")
                                   .arg(OnHandSql(QStringLiteral("b"))),
                               {{QStringLiteral("s"), spno}});
    for (; !q.eof(); q.next())
        out << StockRow{q.str(0), q.str(1), q.num(2)};
    return out;
}

} // namespace zova::Goods
