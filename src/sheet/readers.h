#pragma once

#include <QString>

namespace zova {

class SheetTable;

namespace sheetread {

/// Why a file is refused, each completing "无法读取文件“…”：".
inline QString NotAWorkbook() { return QStringLiteral("不是有效的 Excel 工作簿"); }
inline QString Encrypted() { return QStringLiteral("文件设有密码，请先在表格软件中取消密码再导入"); }
inline QString TooLarge() { return QStringLiteral("工作表过大，无法导入"); }
inline QString NoWorksheet() { return QStringLiteral("工作簿中没有工作表"); }

/// Most bytes read from one file or one part of a zip archive.
constexpr qint64 kMaxBytes = 256LL * 1024 * 1024;

/// The first worksheet of an .xlsx file; false with *reason set on failure.
bool ReadXlsx(const QString& path, SheetTable* table, QString* reason);
/// The first worksheet of an .xls file (a compound file); false with *reason set on failure.
bool ReadXls(const QString& path, SheetTable* table, QString* reason);

} // namespace sheetread
} // namespace zova
