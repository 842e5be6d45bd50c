/*
 * A site code list with an extra "附属" button. The button opens the subordinate-site dialog for the
 * current row and is enabled only while browsing.
 */
#include "masterdata/frmsite.h"

#include "base/prompt.h"
#include "masterdata/frmsitefs.h"
#include "ui/datagrid.h"
#include "ui/windowregistry.h"

#include <QAbstractButton>
#include <QPointer>

namespace zova {

TfrmSite::TfrmSite(QWidget* parent) : TfrmCodeList(SiteListDef(), {}, Look::ButtonColumn, parent)
{
    btnFs = addButton(QStringLiteral("btnFs"), QStringLiteral("附属"));
    connect(btnFs, &QAbstractButton::clicked, this, &TfrmSite::subordinates);
    // a double click means "附属" while browsing, and edits the cell otherwise
    grid()->setEditTriggers(grid()->editTriggers() & ~QAbstractItemView::DoubleClicked);
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (btnFs->isEnabled())
            subordinates();
        else
            grid()->edit(index);
    });
    // Starting widths of the first five grid columns.
    const int widths[] = {90, 150, 120, 100, 110};
    for (int c = 0; c < 5; ++c)
        grid()->setColumnWidth(c, widths[c]);
    updateButtons();
}

void TfrmSite::updateButtons()
{
    TfrmCodeList::updateButtons();
    // btnFs is null until addButton has returned, so any earlier call skips it.
    if (btnFs)
        btnFs->setEnabled(model().state() == CodeListModel::State::Browse);
}

void TfrmSite::subordinates()
{
    const int row = grid()->currentIndex().row();
    if (model().state() != CodeListModel::State::Browse || row < 0 || row >= model().rows().rowCount())
        return;
    const QString siteno = model().rows().str(row, QStringLiteral("siteno"));
    // Site "001" gets only a note, and every other site opens the dialog.
    if (siteno == QLatin1String("001")) {
        Prompt::current().information(QStringLiteral("本站点无需设置"));
        return;
    }
    // The QPointer becomes null if the dialog is deleted while it runs, and deleting null does
    // nothing.
    QPointer<TfrmSiteFs> dlg = new TfrmSiteFs(siteno, model().rows().str(row, QStringLiteral("sitename")), this);
    RunModal(dlg);
    delete dlg.data();
}

} // namespace zova
