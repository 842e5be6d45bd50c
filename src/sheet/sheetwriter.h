#pragma once

#include <QList>
#include <QString>

namespace zova {

/// One cell to write: empty, a text, or a number with an optional number format.
struct SheetCell {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    QString text;
    double number = 0;
    /// Number format of a number cell, such as "0.00" or "#,##0.00"; empty shows it as General.
    QString format;

    static SheetCell fromText(const QString& text) { return {Kind::Text, text, 0, {}}; }
    static SheetCell fromNumber(double value, const QString& format = {}) { return {Kind::Number, {}, value, format}; }
};

/// A table written as one worksheet; rows[0] is the sheet's row 1.
struct SheetContent {
    /// Name of the worksheet; empty gives "Sheet1". Characters a sheet name may not hold become "_".
    QString sheetName;
    QList<QList<SheetCell>> rows;
    /// Writes row 1 in bold, as the title row.
    bool boldFirstRow = false;
    /// Widths of the first columns in characters; 0 keeps the default width.
    QList<double> columnWidths;
};

enum class SheetFileType { Xls, Xlsx };

/// .xlsx when the name ends in ".xlsx" (in any case), .xls otherwise.
SheetFileType SheetFileTypeFor(const QString& path);

/// Why no export may be written at path: empty when path names a regular file or nothing yet;
/// else what it is instead ("它是符号链接，导出只写入普通文件"). Exports never write into or replace a
/// device, a pipe, a folder or a symbolic link.
QString ExportTargetRefusal(const QString& path);

/// Writes content as a workbook of one worksheet. The file is written beside the target under a
/// temporary name and put in place only when complete, so a failure leaves any earlier file as it
/// was. Texts longer than a cell holds (32767 characters) are cut; numbers that are not finite
/// are left out. A target that is not a regular file is refused (ExportTargetRefusal). On failure returns false and sets *error to a message for the operator.
bool WriteSheetFile(const QString& path, const SheetContent& content, SheetFileType type, QString* error);

} // namespace zova
