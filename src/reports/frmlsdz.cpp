/*
 * Builds the retail customer statement report, with its progress shown through a bar added under
 * the layout.
 */
#include "reports/frmlsdz.h"

#include "reports/reportprogress.h"

namespace zova {

TfrmLsDz::TfrmLsDz(QWidget* parent) : TfrmReport(QStringLiteral("TfrmLsDz"), parent), m_bar(AddProgressRow(this, outerLayout(), 1)) {}

reports::ReportProgress TfrmLsDz::progress() { return ProgressOf(m_bar, true); }

} // namespace zova
