#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zova {
class RowSet;
}

namespace zova::print {

/// One dataset offered to a template: named columns and rows of values.
struct ReportDataset {
    QString name;
    QStringList columns;
    QList<QVariantList> rows;

    int columnIndex(const QString& column) const;
    QVariant value(int row, const QString& column) const;
    /// The rows of a RowSet (every column, calculated ones included).
    static ReportDataset fromRowSet(const QString& name, const RowSet& rows);
};

/// What a print fills into a template: variables in categories and one dataset.
class ReportData {
public:
    /// Sets a variable to an expression as the documents pass it: a text between single quotes
    /// ("'" + text + "'") prints that text, quotes inside it included; anything else prints as it is.
    void setVariable(const QString& category, const QString& name, const QString& expression);
    /// Sets a variable of " 主表数据" to a text.
    void setText(const QString& name, const QString& text);
    /// The text a variable prints; empty for a variable nobody set.
    QString variable(const QString& name) const;
    bool hasVariable(const QString& name) const;
    /// Every variable set, by category.
    const QMap<QString, QMap<QString, QString>>& variables() const { return m_vars; }

    void setDataset(const ReportDataset& d) { m_dataset = d; }
    const ReportDataset& dataset() const { return m_dataset; }

    /// Adds "单位名称" (the business name, parameter 18) and "操作员" when the books are open and a
    /// caller did not set them already.
    void addSystemVariables();

private:
    QMap<QString, QMap<QString, QString>> m_vars;
    ReportDataset m_dataset;
};

/// Where a placeholder is resolved.
struct ResolveContext {
    int row = -1; ///< the current row of the dataset (master data band), -1 elsewhere
};

/// Characters that stand in the resolved text for the page number and the page count until the
/// pages are counted.
inline constexpr QChar PageNumberMark = QChar(0xE000);
inline constexpr QChar PageCountMark = QChar(0xE001);

/// Replaces every placeholder of text: [name] a variable (or 页码, 总页数, 行号, 打印日期, 打印时间),
/// [单据明细."field"] a field of the current row, [SUM(单据明细."field")] the sum of a field over
/// all rows. A placeholder may carry a format after a colon ([单据日期:yyyy-MM-dd],
/// [单据明细."je":0.00]); defaultFormat applies to those without. Values are printed as they are:
/// brackets inside a value are never resolved again.
QString ResolveText(const QString& text, const ReportData& data, const ResolveContext& ctx, const QString& defaultFormat = {});

/// Formats a value: a number format ("0.00", "#,##0.00", "0.##"), a date format ("yyyy-MM-dd"),
/// or "大写" (an amount in Chinese capital figures). A value that does not fit the format prints as it is.
QString FormatValue(const QVariant& value, const QString& format);

/// The placeholders of a text, without brackets and formats (for checks and the designer).
QStringList Placeholders(const QString& text);

} // namespace zova::print
