#pragma once

#include "print/gridprint.h"
#include "print/reportdata.h"
#include "print/reportrender.h"

#include <functional>

class QWidget;

namespace zova::print {

/// Shows pages in the print preview; the operator prints, or saves a PDF, from there.
void ShowPrintPreview(const RenderedReport& r, QWidget* parent);

/// "打印" of a document window: loads rep/<caption>.fr3 (an empty page when there is none), fills
/// it with data and the engine's own variables, and previews it. False when the template cannot
/// be used (the message was shown): the caller then counts no print.
bool PreviewDocument(const QString& caption, ReportData data, QWidget* parent);

/// "定制": the template of the caption in the designer, modally.
void DesignDocument(const QString& caption, QWidget* parent);

/// The print of a grid (title, condition lines, columns, rows, footers) in the preview.
void PreviewGrid(const GridPrintSource& g, QWidget* parent);

/// Tests see the pages instead of a preview window while a hook is set.
void SetPreviewHook(std::function<void(const RenderedReport&)> hook);

} // namespace zova::print
