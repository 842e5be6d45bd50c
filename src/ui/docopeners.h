#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zova {

/// What a document window is opened with. mode 1 starts a new document at once; mode 3 loads the
/// document pid for browsing. title is the document title ("入库单", "非购单" ...), roleid the
/// navigator entry whose sub-rights the window asks.
struct DocOpenRequest {
    QWidget* page = nullptr;
    QString title;
    int mode = 1;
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

/// The openers, one per document window: each makes a new instance in the page, without border,
/// and shows it; nullptr when that window is not registered.
QWidget* OpenPurchaseDoc(QWidget* page, const QString& title, int mode, qint64 pid, int roleid);
QWidget* OpenSalesDoc(QWidget* page, const QString& title, int mode, qint64 pid);
QWidget* OpenRetailDoc(QWidget* page, int mode, qint64 pid);
QWidget* OpenTransferDoc(QWidget* page, int mode, qint64 pid);
QWidget* OpenStocktakeDoc(QWidget* page, int mode, qint64 pid);
/// Always starts a new document.
QWidget* OpenCostAdjustDoc(QWidget* page, const QString& title);
/// Shows the window with its list of documents.
QWidget* OpenCashDoc(QWidget* page, const QString& title);

} // namespace zova
