#pragma once

#include <QString>

/// Column names of document lines (djd) that the documents read and write. The names are pinyin
/// abbreviations: GLOSSARY.md says what each one means.
namespace zova::col {
inline const QString spno = QStringLiteral("spno");       ///< goods code (商品编码)
inline const QString sl = QStringLiteral("sl");           ///< quantity, signed (数量)
inline const QString inprice = QStringLiteral("inprice"); ///< purchase or cost unit price (进价)
inline const QString xsprice = QStringLiteral("xsprice"); ///< sales unit price (售价)
inline const QString zkd = QStringLiteral("zkd");         ///< discount rate in percent (折扣点)
inline const QString tax = QStringLiteral("tax");         ///< tax rate in percent (税率)
inline const QString je = QStringLiteral("je");           ///< line amount, tax included (金额)
inline const QString taxje = QStringLiteral("taxje");     ///< tax contained in je (税额)
inline const QString zhje = QStringLiteral("zhje");       ///< amount after discount, net of tax (折后金额)
inline const QString pccode = QStringLiteral("pccode");   ///< batch code: made by an inflow line, drawn by an outflow line (批次号)
} // namespace zova::col
