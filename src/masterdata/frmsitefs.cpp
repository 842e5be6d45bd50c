/*
 * Shows every entry of SiteFsModel for a site as a checkable list and writes the checks back. The
 * list rows are created in the model's entry order. confirm relies on that order to copy each
 * check state to the entry at the same index before saving.
 */
#include "masterdata/frmsitefs.h"

#include "base/prompt.h"
#include "data/db.h"
#include "ui/pickerdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zova {

TfrmSiteFs::TfrmSiteFs(const QString& siteno, const QString& sitename, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSiteFs"));
    setWindowTitle(QStringLiteral("设置附属站点"));
    auto* label = new QLabel(QStringLiteral("当前站点：[") + siteno + u']' + sitename, this);
    label->setObjectName(QStringLiteral("lblSite"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstSites"));
    QPushButton* ok = nullptr;
    QHBoxLayout* buttons = OkCancelRow(this, QStringLiteral("确定"), &ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(320, 380);
    connect(ok, &QPushButton::clicked, this, &TfrmSiteFs::confirm);

    try {
        m_model.load(siteno);
    } catch (const DbError& e) {
        // After a failed load the error is shown, and the list holds whatever entries the model
        // has.
        Prompt::current().error(e.message());
    }
    for (const SiteFsModel::Entry& e : m_model.entries()) {
        auto* item = new QListWidgetItem(e.text, m_list);
        // Items can be checked but not selected.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmSiteFs::confirm()
{
    // Both counts bound the loop, so a list and a model of different lengths never index past
    // either one.
    for (int i = 0; i < m_list->count() && i < m_model.entries().size(); ++i)
        m_model.entries()[i].checked = m_list->item(i)->checkState() == Qt::Checked;
    try {
        m_model.save();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        // A failed save keeps the dialog open with the user's checks in place.
        return;
    }
    Prompt::current().information(QStringLiteral("保存成功"));
    accept();
}

} // namespace zova
