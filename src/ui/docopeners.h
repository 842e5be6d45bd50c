#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zova {

/// How a document window starts.
enum class DocOpenMode {
    List = 0,   ///< shows its list of documents (the cash document window)
    New = 1,    ///< starts a new document at once
    Browse = 3, ///< loads the document pid for browsing
};

/// What a document window is opened with. title is the document title ("入库单", "非购单" ...),
/// roleid the navigator entry whose sub-rights the window asks.
struct DocOpenRequest {
    QWidget* page = nullptr;
    QString title;
    DocOpenMode mode = DocOpenMode::New;
    qint64 pid = 0;
    int roleid = 0;
};

/// Makes the document window (a child of request.page, not yet shown) and prepares it for its mode;
/// the opener functions below embed and show it.
using DocOpener = std::function<QWidget*(const DocOpenRequest&)>;

/// Each document window registers how it is opened, under its class name (TfrmDjCg, TfrmDjXs,
/// TfrmDjLs, TfrmDjDb, TfrmDjPd, TfrmDjCb, TfrmDjInOut). A window nobody registered is not opened.
void RegisterDocOpener(const QString& className, DocOpener opener);
bool IsDocOpenerRegistered(const QString& className);

/// Opens the window of document type djtype in page: the window class and the title come from
/// the document type table (DocTypes()). The window is made without border and shown; nullptr for
/// a type without a window, a window nobody registered, or no page.
QWidget* OpenDocument(QWidget* page, const QString& djtype, DocOpenMode mode = DocOpenMode::New, qint64 pid = 0,
                      int roleid = 0);

} // namespace zova
