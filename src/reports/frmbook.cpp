#include "reports/frmbook.h"

#include "base/prompt.h"
#include "ui/datagrid.h"
#include "ui/docopeners.h"
#include "ui/windowregistry.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

TfrmBook::TfrmBook(QWidget* parent) : TfrmReport(QStringLiteral("TfrmBook"), parent)
{
    auto* panel = new QLabel(QStringLiteral("库存商品明细帐"), this);
    panel->setObjectName(QStringLiteral("lblCaption"));
    panel->setAlignment(Qt::AlignCenter);
    QFont f = panel->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    panel->setFont(f);
    outerLayout()->insertWidget(1, panel);
    connect(addButton(QStringLiteral("联查"), QStringLiteral("btnLink")), &QPushButton::clicked, this, [this] { openDocument(); });
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] { openDocument(); });
}

QWidget* TfrmBook::openDocument()
{
    const int row = grid()->currentIndex().row();
    if (!model().isOpen() || row < 0 || row >= model().rows().rowCount())
        return nullptr;
    const qint64 pid = model().rows().integer(row, QStringLiteral("pid"));
    if (pid == 0)
        return nullptr; // the balance and total rows
    QString type;
    try {
        type = Db::main().scalar(QStringLiteral("select djtype from djm where pid=:pid"), {{QStringLiteral("pid"), pid}}).toString();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return nullptr;
    }
    QWidget* page = NavigatorPage(QStringLiteral("库存管理"));
    if (type == QLatin1String("101"))
        return OpenPurchaseDoc(page, QStringLiteral("入库单"), 3, pid, 0);
    if (type == QLatin1String("102"))
        return OpenPurchaseDoc(page, QStringLiteral("非购单"), 3, pid, 0);
    if (type == QLatin1String("201"))
        return OpenSalesDoc(page, QStringLiteral("销售单"), 3, pid);
    if (type == QLatin1String("202"))
        return OpenSalesDoc(page, QStringLiteral("非销单"), 3, pid);
    if (type == QLatin1String("601"))
        return OpenRetailDoc(page, 3, pid);
    if (type == QLatin1String("301"))
        return OpenTransferDoc(page, 3, pid);
    if (type == QLatin1String("302"))
        return OpenStocktakeDoc(page, 3, pid);
    return nullptr;
}

} // namespace zova
