#include "ui/docopeners.h"

#include "ui/windowregistry.h"

#include <QHash>
#include <QWidget>

namespace zova {

namespace {
QHash<QString, DocOpener>& openers()
{
    static QHash<QString, DocOpener> o;
    return o;
}

QWidget* open(const QString& className, const DocOpenRequest& r)
{
    auto it = openers().constFind(className);
    if (!r.page || it == openers().constEnd() || !it.value())
        return nullptr;
    QWidget* w = it.value()(r);
    if (w) {
        if (w->objectName().isEmpty())
            w->setObjectName(className);
        EmbedWindow(r.page, w);
    }
    return w;
}
} // namespace

void RegisterDocOpener(const QString& className, DocOpener opener) { openers().insert(className, std::move(opener)); }

bool IsDocOpenerRegistered(const QString& className) { return openers().contains(className); }

QWidget* OpenPurchaseDoc(QWidget* page, const QString& title, int mode, qint64 pid, int roleid)
{
    return open(QStringLiteral("TfrmDjCg"), {page, title, mode, pid, roleid});
}

QWidget* OpenSalesDoc(QWidget* page, const QString& title, int mode, qint64 pid)
{
    return open(QStringLiteral("TfrmDjXs"), {page, title, mode, pid, 0});
}

QWidget* OpenRetailDoc(QWidget* page, int mode, qint64 pid)
{
    return open(QStringLiteral("TfrmDjLs"), {page, QStringLiteral("零售单"), mode, pid, 0});
}

QWidget* OpenTransferDoc(QWidget* page, int mode, qint64 pid)
{
    return open(QStringLiteral("TfrmDjDb"), {page, QStringLiteral("调拨单"), mode, pid, 0});
}

QWidget* OpenStocktakeDoc(QWidget* page, int mode, qint64 pid)
{
    return open(QStringLiteral("TfrmDjPd"), {page, QStringLiteral("盘点单"), mode, pid, 0});
}

QWidget* OpenCostAdjustDoc(QWidget* page, const QString& title)
{
    return open(QStringLiteral("TfrmDjCb"), {page, title, 1, 0, 0});
}

QWidget* OpenCashDoc(QWidget* page, const QString& title)
{
    return open(QStringLiteral("TfrmDjInOut"), {page, title, 0, 0, 0});
}

} // namespace zova
