/*
 * Builds the delivery window and, through TfrmServ, the installation window. It is a condition
 * area above two tabs: the document grid and the line grid. query fills m_rows from
 * ServiceDocuments using filter() and selects the first row. Every change of the current document
 * reaches showLines, which reloads m_lines for that document's pid. toggleAt maps a line-grid cell
 * to a mark and withdraws or confirms it, then reloads the lines. The models hold pointers to
 * m_rows and m_lines, so each time either RowSet is reassigned, its model has to be reset.
 */
#include "service/frmsh.h"

#include "base/prompt.h"
#include "masterdata/masterdatawindows.h"
#include "print/printpreview.h"
#include "print/reportdata.h"
#include "ui/codebox.h"
#include "ui/datagrid.h"
#include "ui/formhelpers.h"
#include "ui/pickerdialog.h"
#include "ui/windowregistry.h"

#include <QBrush>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zova {

using namespace Qt::StringLiterals;

namespace {

/// The document list; rows printed before are drawn in red.
class ServiceDocModel : public RowSetModel {
public:
    using RowSetModel::RowSetModel;
    // Paints the whole row red once its "prtcs" is above zero, so after printNote counts a print,
    // the re-queried row changes colour.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid() && rowSet()->num(index.row(), u"prtcs"_s) > 0)
            return QBrush(Qt::red);
        return RowSetModel::data(index, role);
    }
};

/// The lines: the marks as "√", the mark columns in blue.
class ServiceLineModel : public RowSetModel {
public:
    // blue lists field names, not column positions, so the colour follows the field wherever it is
    // displayed.
    ServiceLineModel(RowSet* rows, QStringList blue, QObject* parent) : RowSetModel(rows, parent), m_blue(std::move(blue)) {}
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The field comes from the display columns, which the constructor sets in m_lineFields
        // order; toggleAt relies on the same order.
        const QString field = displayColumn(index.column());
        if (role == Qt::ForegroundRole && m_blue.contains(field))
            return QBrush(Qt::blue);
        // Every field ending in "flag" shows "√" for a non-zero value and blank for zero,
        // including "sh_ysflag" in the installation window, which is not blue.
        if (role == Qt::DisplayRole && field.endsWith(u"flag"_s))
            return rowSet()->num(index.row(), field) != 0 ? u"√"_s : QString();
        return RowSetModel::data(index, role);
    }

private:
    QStringList m_blue;
};

} // namespace

// kind fixes the object name, the labels, the fifth text field, the state choices and the line
// columns; TfrmServ passes Installation.
TfrmSh::TfrmSh(ServiceWindow kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    const bool delivery = kind == ServiceWindow::Delivery;
    setObjectName(delivery ? u"TfrmSh"_s : u"TfrmServ"_s);
    setWindowTitle(delivery ? u"仓库送货"_s : u"售后安装"_s);
    auto* area = new QGroupBox(u"条件操作"_s, this);
    auto* g = new QGridLayout(area);
    const QDate today = QDate::currentDate();
    m_sdt = DateBox(today, area, u"edtSDT"_s);
    m_edt = DateBox(today, area, u"edtEDT"_s);
    // The filter lets Enter in the date boxes move focus onward (see eventFilter).
    for (QDateEdit* e : {m_sdt, m_edt}) {
        e->installEventFilter(this);
    }
    m_ck = new CodeBox(StoreCodeBox(), area);
    m_ck->setObjectName(u"edtCk"_s);
    m_buyer = new CodeBox(BuyerCodeBox(), area);
    m_buyer->setObjectName(u"edtBuyer"_s);
    QList<QPair<QString, QWidget*>> fields{{delivery ? u"单据起始"_s : u"起始日期"_s, m_sdt},
                                           {delivery ? u"单据终止"_s : u"终止日期"_s, m_edt},
                                           {u"客户名称"_s, m_buyer},
                                           {delivery ? u"仓   库"_s : u"仓 库"_s, m_ck}};
    QList<QPair<QString, QString>> texts{{u"shBuyer"_s, u"购货单位"_s}, {u"shPsn"_s, u"联 系 人"_s}, {u"shTel"_s, u"联系电话"_s},
                                         {u"shShdate"_s, u"送货时间"_s}};
    // Only one of "shAddr" or "shAzdate" is created, so filter() gets an empty string for the
    // other one.
    texts << (delivery ? QPair<QString, QString>{u"shAddr"_s, u"详细地址"_s} : QPair<QString, QString>{u"shAzdate"_s, u"安装时间"_s});
    for (const auto& [name, label] : texts) {
        auto* e = new QLineEdit(area);
        e->setObjectName(name);
        e->installEventFilter(this);
        m_texts.insert(name, e);
        fields << QPair<QString, QWidget*>{label, e};
    }
    // Five label/widget pairs per grid row, each taking two columns. With nine fields, item 6 goes
    // to row 1, label in column 2 and widget in column 3; row 2 is left for the radio groups and
    // buttons.
    for (int i = 0; i < fields.size(); ++i) {
        g->addWidget(new QLabel(fields[i].first, area), i / 5, (i % 5) * 2, Qt::AlignRight);
        g->addWidget(fields[i].second, i / 5, (i % 5) * 2 + 1);
    }
    // Each button's id is its position, and the first button starts checked, so a group always has
    // a checked button unless code unchecks it.
    auto radios = [&](const QString& title, const QStringList& items, int column, int span) {
        auto* box = new QGroupBox(title, area);
        auto* l = new QHBoxLayout(box);
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < items.size(); ++i) {
            auto* r = new QRadioButton(items[i], box);
            group->addButton(r, i);
            l->addWidget(r);
        }
        group->button(0)->setChecked(true);
        g->addWidget(box, 2, column, 1, span);
        return group;
    };
    // Ids 0, 1 and 2 index the "201", "202" and "601" list in filter().
    m_type = radios(u"单据类型"_s, {u"销售单"_s, u"非销单"_s, u"零售单"_s}, 0, 4);
    // The state is sent as the checked button's text, so these labels must match the states
    // ServiceDocuments accepts.
    m_state = radios(u"状态"_s,
                     delivery ? QStringList{u"全部"_s, u"已送"_s, u"未送"_s}
                              : QStringList{u"全部"_s, u"已装"_s, u"未装"_s, u"已签收"_s, u"未签收"_s},
                     4, 4);
    auto* buttons = new QHBoxLayout;
    auto* open = PlainButton(area, u"btnOpen"_s, u"打开"_s);
    connect(open, &QPushButton::clicked, this, &TfrmSh::query);
    auto* print = PlainButton(area, u"btnPrint"_s, u"打印"_s);
    connect(print, &QPushButton::clicked, this, &TfrmSh::printNote);
    auto* quit = PlainButton(area, u"btnClose"_s, u"退出"_s);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(open);
    buttons->addWidget(print);
    buttons->addWidget(quit);
    g->addLayout(buttons, 2, 8, 1, 2);

    // "prtcs" must be among these fields because ServiceDocModel reads it for the red rows.
    const QStringList docFields{"djdate", "djno", "ckname1", "buyername", "bmname", "sh_buyer", "sh_psn", "sh_tel", "sh_shdate", "sh_addr", "prtcs"};
    const QStringList docTitles{"单据日期", "单据编号", "仓库名称", "客户名称", "部门名称", "购货单位", "联系人", "联系电话", "送货时间", "详细地址", "打印次数"};
    m_rows = RowSet(docFields);
    m_model = new ServiceDocModel(&m_rows, this);
    m_model->setDisplayColumns(docFields, docTitles);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"grid"_s);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setFooterVisible(false);
    // Moving through the document list reloads the line grid.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showLines(); });

    QStringList lineTitles{"商品|编号", "商品|名称", "商品|规格", "数量"};
    m_lineFields = QStringList{"spno", "spname", "spmodal", "sl"};
    QStringList blue;
    if (delivery) {
        m_lineFields << QStringList{"sh_ysflag", "sh_shpsn", "sh_shdate"};
        lineTitles << QStringList{"已送", "送货人", "送货时间"};
        blue = {"sh_ysflag", "sh_shpsn", "sh_shdate"};
    } else {
        m_lineFields << QStringList{"sh_ysflag", "sh_yzflag", "sh_azpsn", "sh_azdate", "sh_qsflag", "sh_qspsn", "sh_qsdate"};
        lineTitles << QStringList{"已送", "已装", "安装人", "安装时间", "安装卡签收", "签收人", "签收时间"};
        blue = {"sh_yzflag", "sh_azpsn", "sh_azdate", "sh_qsflag", "sh_qspsn", "sh_qsdate"};
    }
    // Starts with the column set and no rows, so the line grid shows its headers before any query.
    m_lines = RowSet(m_lineFields);
    m_lineModel = new ServiceLineModel(&m_lines, blue, this);
    m_lineModel->setDisplayColumns(m_lineFields, lineTitles);
    m_lineGrid = new DataGrid(this);
    m_lineGrid->setObjectName(u"grid2"_s);
    m_lineGrid->setModel(m_lineModel);
    m_lineGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lineGrid->setFooterVisible(false);
    m_lineGrid->installEventFilter(this);
    // A double click toggles the mark of the clicked cell's column; columns without a mark are
    // ignored in toggleAt.
    connect(m_lineGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { toggleAt(i.row(), i.column()); });

    m_pages = new QTabWidget(this);
    m_pages->addTab(m_grid, u"单据列表"_s);
    m_pages->addTab(m_lineGrid, delivery ? u"商品信息（请在此页进行送货操作）"_s : u"商品信息（请在此页进行安装操作）"_s);
    m_pages->setCurrentIndex(0);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(area);
    outer->addWidget(m_pages, 1);
}

// The radio id equals its position, so index 2 checks "零售单".
void TfrmSh::setType(int index) { m_type->button(index)->setChecked(true); }

void TfrmSh::setState(int index) { m_state->button(index)->setChecked(true); }

// Text fields are trimmed, and a field missing from m_texts yields an empty string.
ServiceFilter TfrmSh::filter() const
{
    ServiceFilter f;
    f.from = m_sdt->date();
    f.to = m_edt->date();
    static const QStringList types{"201", "202", "601"};
    // If no button were checked, checkedId() would be -1 and value() would give an empty type.
    f.djtype = types.value(m_type->checkedId());
    f.state = m_state->checkedButton()->text();
    f.ckno = m_ck->code();
    f.buyerno = m_buyer->code();
    auto t = [&](const char* name) {
        QLineEdit* e = m_texts.value(QString::fromLatin1(name));
        return e ? e->text().trimmed() : QString();
    };
    f.shBuyer = t("shBuyer");
    f.shPsn = t("shPsn");
    f.shTel = t("shTel");
    f.shShdate = t("shShdate");
    f.shAddr = t("shAddr");
    f.shAzdate = t("shAzdate");
    return f;
}

void TfrmSh::query()
{
    try {
        m_rows = ServiceDocuments(m_kind, filter());
    } catch (const DbError& e) {
        // On a database error, the grid shows an empty list with the same columns instead of the
        // old rows.
        m_rows = RowSet(m_rows.columns());
        Prompt::current().error(e.message());
    }
    m_model->reset();
    // -1 leaves no document chosen, and setCurrentDocument still clears the line grid through
    // showLines.
    setCurrentDocument(m_rows.rowCount() > 0 ? 0 : -1);
}

// Counts the print only when the preview reports success, then re-queries so the counter and the
// red row appear at once.
void TfrmSh::printNote()
{
    const QModelIndex at = m_grid->currentIndex();
    if (!at.isValid() || at.row() >= m_rows.rowCount())
        return;
    const qint64 pid = m_rows.integer(at.row(), u"pid"_s);
    try {
        if (!print::PreviewDocument(ServiceNoteCaption(m_kind), ServiceNote(m_kind, pid), this))
            return;
        CountServicePrint(m_kind, pid);
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
        return;
    }
    // the counter is shown (and the row drawn in red) at once
    const int row = at.row();
    query();
    // If the re-query returns fewer rows, the first row chosen by query stays current.
    if (row < m_rows.rowCount())
        setCurrentDocument(row);
}

// showLines is called directly because setting the same current index, or none at all, emits no
// currentRowChanged.
void TfrmSh::setCurrentDocument(int row)
{
    if (row >= 0)
        m_grid->setCurrentIndex(m_model->index(row, 0));
    showLines();
}

void TfrmSh::showLines()
{
    const QModelIndex at = m_grid->currentIndex();
    // Cleared first, so a failed load or a missing current document leaves an empty line grid
    // rather than stale lines.
    m_lines = RowSet(m_lineFields);
    if (at.isValid() && at.row() < m_rows.rowCount()) {
        try {
            m_lines = ServiceLines(m_kind, m_rows.integer(at.row(), u"pid"_s));
        } catch (const DbError& e) {
            Prompt::current().error(e.message());
        }
    }
    m_lineModel->reset();
}

void TfrmSh::toggleAt(int lineRow, int column)
{
    if (lineRow < 0 || lineRow >= m_lines.rowCount())
        return;
    // The column number maps through m_lineFields to the field name; MarkOfColumn returns nullopt
    // for non-mark columns such as "数量".
    const std::optional<ServiceMark> mark = MarkOfColumn(m_kind, m_lineFields.value(column));
    if (!mark)
        return;
    const qint64 pid = m_lines.integer(lineRow, u"pid"_s);
    const int xh = int(m_lines.integer(lineRow, u"xh"_s));
    try {
        Result<> r;
        // Whether to withdraw or confirm is decided from the stored line, not from the "√" in the
        // grid.
        if (LineHasMark(pid, xh, *mark)) {
            r = WithdrawMark(pid, xh, *mark);
        } else {
            // QPointer becomes null if the dialog is destroyed while it runs modally, so it is
            // checked again after RunModal.
            QPointer<PickerDialog> p = CreatePicker(u"TfrmSelPsn"_s, this);
            if (!p)
                return;
            RunModal(p);
            const bool ok = p && p->result() == QDialog::Accepted;
            const QString person = ok ? p->name() : QString();
            delete p.data();
            if (!ok)
                return; // cancelled: nothing changes, nothing is logged
            r = ConfirmMark(pid, xh, *mark, person, QDateTime::currentDateTime());
        }
        // A refusal, such as a mark that may not be withdrawn, is shown as information, not as an
        // error.
        if (!r)
            Prompt::current().information(r.refusal(), u"提示"_s);
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    // The lines are reloaded whatever the outcome, and the same cell is made current again so
    // Space can be pressed again at once.
    showLines();
    m_lineGrid->setCurrentIndex(m_lineModel->index(lineRow, column));
}

bool TfrmSh::eventFilter(QObject* watched, QEvent* event)
{
    // Space on the line grid is consumed even with no current cell. Enter or Return moves focus
    // only in the other watched widgets; on the line grid it passes through.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == m_lineGrid && key == Qt::Key_Space) {
            const QModelIndex i = m_lineGrid->currentIndex();
            if (i.isValid())
                toggleAt(i.row(), i.column());
            return true;
        }
        if (watched != m_lineGrid && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            FocusNext(this);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmSh::keyPressEvent(QKeyEvent* event)
{
    // When EnterMovesToNext reports the key as handled, the base handler is skipped.
    if (EnterMovesToNext(this, event))
        return;
    QWidget::keyPressEvent(event);
}

} // namespace zova
