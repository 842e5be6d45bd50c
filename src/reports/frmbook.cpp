/*
 * Builds the goods stock-ledger report window: a large bold caption is placed under the first item
 * of the report's outer layout, and both the "联查" button and a grid double click call
 * openDocument. openDocument reads the current row's pid, looks up that document's djtype in djm,
 * and opens the document for browsing on the "库存管理" navigator page when the type is one of a fixed
 * set.
 */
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
    // Nothing to open when no result is loaded or no row is current (a row of -1 means no current
    // row).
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
    // The page is looked up before the type check.
    QWidget* page = NavigatorPage(QStringLiteral("库存管理"));
    static const QStringList kOpened{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("201"), QStringLiteral("202"),
                                     QStringLiteral("601"), QStringLiteral("301"), QStringLiteral("302")};
    // Types outside this list return nullptr without opening a window.
    if (kOpened.contains(type))
        return OpenDocument(page, type, DocOpenMode::Browse, pid);
    return nullptr;
}

} // namespace zova
