#pragma once

#include "data/progress.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "data/rowset.h"

namespace zova {

/// The goods catalogue: codes, checks, saving, deleting and importing.
namespace Goods {

/// The code after code: its number plus one at the same width; empty when code is not all digits.
QString NextCode(const QString& code);

/// "格式：" and the six level lengths joined by "-".
QString FormatLabel();

/// The fields the goods dialog edits, as typed (prices as the texts of their boxes).
struct Entry {
    QString spno, spname, hlpcode, spmodal, spdw, jyfs, brandno, sellerno, gys, barcode, mm;
    QString inprice, xsprice, lsprice, lprice1, lprice2, lprice3;
};

/// The checks before saving, in order; the first refusal or empty text.
QString Check(const Entry& e, bool isNew, const QString& oldCode);

/// True when a goods row already has this model (a warning only, when adding); never for an empty
/// model, which categories and many goods share.
bool ModelExists(const QString& model);

/// Saves after the checks, with the log line, in one transaction; returns the refusal text or
/// empty. A code that documents or balances already use is not changed.
QString Save(const Entry& e, bool isNew, const QString& oldCode);

/// Where a goods code is still used (document lines, balances); empty when it is free.
QString Use(const QString& spno);

/// Deletes after the confirmation; returns "删除失败，正在使用！" or empty.
QString Delete(const QString& spno, bool* deleted);

/// The columns of the catalogue grid in their order; "brandname" and "sellername" are looked up.
QStringList GridColumns();
/// Their titles, in the same order.
QStringList GridTitles();

/// The whole catalogue in code order: the grid's columns and brandno, sellerno.
RowSet List();

/// The outcome of an import.
struct ImportResult {
    int added = 0;
    int updated = 0;
    QStringList errors;  ///< "第N行导入出错(…)"
    int cancelledAt = 0; ///< the row (1-based, as the sheet counts) the operator cancelled before; 0: not cancelled
    /// The summary the operator sees.
    QString message() const;
};

/// Imports rows of cell texts (row 0 holds the titles; column i fills grid column i) into goods.
/// Every row is its own step; a failed row changes nothing and is reported. A code whose length
/// is no level's is skipped; a code of the right length that is not all digits is a failed row.
/// progress is told before each row; when it throws OperationCancelled the import stops there
/// (the rows before it stay imported).
ImportResult Import(const QList<QStringList>& rows, const QStringList& columns = GridColumns(), const ProgressFn& progress = {});

/// Reads the first worksheet of an .xls or .xlsx file and imports it; when rows were added or
/// updated, one log line names the file and the counts. False, with *error for the operator and
/// nothing changed, when the file is not a readable workbook.
bool ImportFile(const QString& path, ImportResult* result, QString* error, const QStringList& columns = GridColumns(),
                const ProgressFn& progress = {});

/// Goods rows whose help code begins with text (letters in any case): spno, spname, spmodal, spdw.
QList<QVariantMap> FindByHelpCode(const QString& text);
/// The goods a text typed into a document line may mean: the code itself, a help code beginning
/// with it, or a model containing it (any letter case); the same columns, in code order.
QList<QVariantMap> FindForLine(const QString& text);
/// The goods whose bar code is text (found through the index on barcode); the same columns.
QList<QVariantMap> FindByBarcode(const QString& text);

/// What a text typed (or scanned) into the goods cell of a document line means, in this order:
/// a goods or category code (with what FindForLine finds beside it), a bar code of goods, what
/// FindForLine finds, an unknown bar code (digits only, at least eight: what a scanner types),
/// or nothing.
struct LineMatch {
    enum class Kind { Code, Barcode, Found, UnknownBarcode, Nothing };
    Kind kind = Kind::Nothing;
    QList<QVariantMap> rows;
};
LineMatch MatchForLine(const QString& text);
/// "条码 X 不存在，请重新扫描或输入": an unknown bar code at a document line.
QString UnknownBarcodeText(const QString& text);


/// The model and unit of a goods item; empty texts for a code without a row.
struct ModelAndUnit {
    QString spmodal;
    QString spdw;
};
ModelAndUnit ModelAndUnitOf(const QString& spno);

/// One warehouse's stock of one goods item.
struct StockRow {
    QString ckno, ckname;
    double qmsl = 0;
};
QList<StockRow> StockByWarehouse(const QString& spno);

} // namespace Goods
} // namespace zova
