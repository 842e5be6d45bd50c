#pragma once

#include <QString>

/// Column names of document lines that the documents read and write.
namespace zova::col {
inline const QString spno = QStringLiteral("spno");
inline const QString sl = QStringLiteral("sl");
inline const QString inprice = QStringLiteral("inprice");
inline const QString xsprice = QStringLiteral("xsprice");
inline const QString zkd = QStringLiteral("zkd");
inline const QString tax = QStringLiteral("tax");
inline const QString je = QStringLiteral("je");
inline const QString taxje = QStringLiteral("taxje");
inline const QString zhje = QStringLiteral("zhje");
inline const QString pccode = QStringLiteral("pccode");
} // namespace zova::col
