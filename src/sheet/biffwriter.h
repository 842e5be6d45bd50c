#pragma once

#include <QByteArray>
#include <QString>

namespace zova {

struct SheetContent;

/// The BIFF8 workbook stream of one worksheet (at most 65536 rows and 256 columns), padded
/// with zeros past 4096 bytes so that its container needs no mini stream.
QByteArray BuildBiffWorkbook(const SheetContent& content);

} // namespace zova

namespace zova {

/// A worksheet name the spreadsheet programs accept: at most 31 characters, none of []:*?/\,
/// not starting or ending with an apostrophe; empty gives "Sheet1".
QString ValidSheetName(const QString& name);

/// Longest text a cell holds.
constexpr int kMaxCellText = 32767;

} // namespace zova
