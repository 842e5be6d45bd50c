#pragma once

#include "print/reporttemplate.h"

#include <QStringList>

namespace zova::print {

/// The captions of every window that prints a document, and so of every shipped template.
QStringList DocumentCaptions();

/// The variables (of " 主表数据") that the window of a caption passes, with the names the
/// engine adds itself ("单位名称", "操作员").
QStringList DocumentVariables(const QString& caption);
/// The fields of "单据明细" that the shipped template of a caption prints: name → title.
QList<QPair<QString, QString>> DocumentFields(const QString& caption);

/// The shipped layout of a caption's template; an empty template for an unknown caption.
ReportTemplate DefaultTemplate(const QString& caption);

/// Sample variables and lines for a caption (for the designer's try-out and for checks).
class ReportData;
ReportData SampleData(const QString& caption);

} // namespace zova::print
