#include "documents/frmdjjs.h"

#include "app/prompt.h"
#include "app/utils.h"
#include "data/db.h"
#include "masterdata/masterdatawindows.h"
#include "print/printpreview.h"
#include "ui/datagrid.h"
#include "ui/formhelpers.h"
#include "ui/pickerdialog.h"
#include "ui/windowregistry.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zova {

namespace {

/// A column of the settlement grid.
struct JsColumn {
    QString title;
    const char* column;
    enum Kind { Text, Number, ReadOnly, Picked } kind;
    const char* codeColumn = nullptr; ///< for Picked: the code the picker sets
    const char* picker = nullptr;
};

QList<JsColumn> columnsOf(const SettlementSide& side)
{
    QList<JsColumn> c{
        {QStringLiteral("单据日期"), "djdate", JsColumn::Text},
        {QStringLiteral("单据编号"), "djno", JsColumn::ReadOnly},
        {QStringLiteral("结算方式"), "_jsname", JsColumn::Picked, "jstype", "TfrmSelJsType"},
        {side.accountVariable, "_accname", JsColumn::Picked, "accno", "TfrmSelAcc"},
        {QStringLiteral("票据类型"), "_fpname", JsColumn::Picked, "fptype", "TfrmSelFpType"},
        {QStringLiteral("摘    要"), "mm", JsColumn::Text},
        {QStringLiteral("结算金额"), "skje", JsColumn::Number},
        {QStringLiteral("结算返利"), "flje", JsColumn::Number},
        {QStringLiteral("制单人"), "psn1", JsColumn::ReadOnly},
        {QStringLiteral("收款人"), "psn2", JsColumn::Text},
        {QStringLiteral("付款人"), "psn3", JsColumn::Text},
        {QStringLiteral("发票号码"), "js_pjno", JsColumn::Text},
        {QStringLiteral("出票日期"), "js_cpdate", JsColumn::Text},
        {QStringLiteral("到帐日期"), "js_dzdate", JsColumn::Text},
    };
    if (side.showsPrintCount)
        c << JsColumn{QStringLiteral("打印次数"), "prtcs_dj", JsColumn::ReadOnly};
    return c;
}

const char* const kTools[] = {"增加", "修改", "保存", "取消", "作废", "打印", "定制", "开始", "向前", "向后", "最后", "退出"};

} // namespace

/// The settlements as the grid shows and edits them.
class SettlementModel : public QAbstractTableModel {
public:
    SettlementModel(TfrmDjJs* window, QList<JsColumn> columns) : QAbstractTableModel(window), m_window(window), m_columns(std::move(columns)) {}

    const JsColumn& def(int c) const { return m_columns[c]; }
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_window->m_list.rows().rowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_columns.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const JsColumn& c = m_columns[index.column()];
        const QVariant v = m_window->m_list.rows().value(index.row(), QString::fromLatin1(c.column));
        if (role == Qt::EditRole && c.kind == JsColumn::Number)
            return v.isNull() ? QString() : FloatToText(v.toDouble());
        return v;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const JsColumn& c = m_columns[index.column()];
        if (c.kind == JsColumn::Text || c.kind == JsColumn::Number)
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        const JsColumn& c = m_columns[index.column()];
        QVariant v = value.toString();
        if (c.kind == JsColumn::Number) {
            const QString text = value.toString().trimmed();
            bool ok = text.isEmpty();
            const double d = text.isEmpty() ? 0.0 : text.toDouble(&ok);
            if (!ok) {
                Prompt::current().error(QStringLiteral("“%1”不是有效的数字").arg(text), QStringLiteral("错误"));
                return false;
            }
            v = d;
        }
        const QVariant now = m_window->m_list.rows().value(index.row(), QString::fromLatin1(c.column));
        if (now.toString() == v.toString())
            return true;
        const bool done = m_window->m_list.setValue(index.row(), QString::fromLatin1(c.column), v);
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        m_window->refresh();
        return done;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_columns.value(section).title;
        return {};
    }

private:
    TfrmDjJs* m_window;
    QList<JsColumn> m_columns;
};

TfrmDjJs::TfrmDjJs(const SettlementSide& side, QWidget* parent) : QWidget(parent), m_list(side)
{
    setWindowTitle(side.caption);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QHash<QString, std::function<void()>> actions{
        {QStringLiteral("增加"),
         [this] {
             const int row = m_list.append();
             if (row >= 0) {
                 m_model->reset();
                 m_grid->setFocus();
                 m_grid->setCurrentIndex(m_model->index(row, 0));
             }
         }},
        {QStringLiteral("修改"), [this] { m_list.edit(currentRow()); }},
        {QStringLiteral("保存"),
         [this] {
             m_grid->commitEdit();
             const int row = m_list.editRow();
             if (m_list.post()) {
                 m_model->reset();
                 m_grid->setCurrentIndex(m_model->index(row, 0));
             }
         }},
        {QStringLiteral("取消"),
         [this] {
             m_list.cancel();
             m_model->reset();
         }},
        {QStringLiteral("作废"),
         [this] {
             if (m_list.voidRow(currentRow()) == ActionOutcome::Done)
                 m_model->reset();
         }},
        {QStringLiteral("打印"), [this] { print(); }},
        {QStringLiteral("定制"), [this] { print::DesignDocument(m_list.side().caption, this); }},
        {QStringLiteral("开始"), [this] { m_grid->setCurrentIndex(m_model->index(0, 0)); }},
        {QStringLiteral("向前"), [this] { m_grid->setCurrentIndex(m_model->index(std::max(0, currentRow() - 1), 0)); }},
        {QStringLiteral("向后"),
         [this] { m_grid->setCurrentIndex(m_model->index(std::min(m_model->rowCount() - 1, currentRow() + 1), 0)); }},
        {QStringLiteral("最后"), [this] { m_grid->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0)); }},
        {QStringLiteral("退出"), [this] { close(); }},
    };
    for (const char* caption : kTools) {
        const QString text = QString::fromUtf8(caption);
        auto* b = new QToolButton(bar);
        b->setText(text);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        const auto action = actions.value(text);
        connect(b, &QToolButton::clicked, this, [this, action] { act(action); });
        bar->addWidget(b);
        m_tools.insert(text, b);
    }
    outer->addWidget(bar);

    QStringList chars;
    for (const QChar c : side.caption)
        chars << QString(c);
    auto* title = new QLabel(chars.join(u' '), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.8);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);

    auto* strip = new QHBoxLayout;
    const bool customers = side.partyTable == QLatin1String("buyer");
    strip->addWidget(new QLabel(customers ? QStringLiteral("请选择客户：") : QStringLiteral("请选择厂商："), this));
    m_party = new CodeBox(customers ? BuyerCodeBox() : SellerCodeBox(), this);
    m_party->setObjectName(QStringLiteral("edtParty"));
    strip->addWidget(m_party, 2);
    const QDate today = QDate::currentDate();
    m_from = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    m_to = new QDateEdit(today, this);
    for (QDateEdit* d : {m_from, m_to}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->installEventFilter(this);
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (m_list.isOpen())
                reload();
        });
    }
    strip->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    strip->addWidget(m_from);
    strip->addWidget(new QLabel(QStringLiteral("终止日期："), this));
    strip->addWidget(m_to);
    strip->addStretch(1);
    outer->addLayout(strip);
    connect(m_party, &CodeBox::codeChosen, this, [this](const QString&) { reload(); });

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grdJs"));
    const QList<JsColumn> columns = columnsOf(side);
    m_model = new SettlementModel(this, columns);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (int c = 0; c < columns.size(); ++c) {
        GridColumn g;
        const QString column = QString::fromLatin1(columns[c].column);
        if (column == QLatin1String("mm"))
            g.footerCaption = true;
        if (column == QLatin1String("skje") || column == QLatin1String("flje")) {
            g.format = QStringLiteral("0.00");
            g.sum = true;
        }
        m_grid->setColumn(c, g);
    }
    m_grid->setFooterVisible(true);
    m_grid->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && m_model->def(i.column()).kind == JsColumn::Picked)
            pick(i.row(), QString::fromLatin1(m_model->def(i.column()).column));
    });
    outer->addWidget(m_grid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("金额合计："), this));
    bottom->addWidget(new QLabel(QStringLiteral("预收："), this));
    m_advance = new QLabel(QStringLiteral("0"), this);
    m_advance->setObjectName(QStringLiteral("lblAdvance"));
    bottom->addWidget(m_advance, 1);
    bottom->addWidget(new QLabel(QStringLiteral("返利："), this));
    m_rebate = new QLabel(QStringLiteral("0"), this);
    m_rebate->setObjectName(QStringLiteral("lblRebate"));
    bottom->addWidget(m_rebate, 1);
    auto* balance = PlainButton(this, QStringLiteral("btnBalance"), QStringLiteral("结存"));
    connect(balance, &QPushButton::clicked, this, [this] {
        const auto [advance, rebate] = m_list.balances();
        m_advance->setText(advance);
        m_rebate->setText(rebate);
    });
    bottom->addWidget(balance);
    outer->addLayout(bottom);
    refresh();
}

TfrmDjJs::~TfrmDjJs() { delete m_grid; }

QAbstractButton* TfrmDjJs::button(const QString& caption) const { return m_tools.value(caption); }

int TfrmDjJs::currentRow() const { return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1; }

void TfrmDjJs::reload()
{
    m_list.load(m_party->code(), m_from->date(), m_to->date());
    m_model->reset();
    m_advance->setText(QStringLiteral("0"));
    m_rebate->setText(QStringLiteral("0"));
    refresh();
}

void TfrmDjJs::refresh()
{
    const bool open = m_list.isOpen();
    const bool editing = m_list.editing();
    const bool rows = m_model->rowCount() > 0;
    for (auto it = m_tools.begin(); it != m_tools.end(); ++it) {
        const QString& t = it.key();
        bool on = false;
        if (t == QStringLiteral("退出"))
            on = true;
        else if (t == QStringLiteral("保存") || t == QStringLiteral("取消"))
            on = open && editing;
        else if (t == QStringLiteral("增加"))
            on = open && !editing;
        else
            on = open && !editing && rows;
        it.value()->setEnabled(on);
    }
}

void TfrmDjJs::act(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    refresh();
}

void TfrmDjJs::pick(int row, const QString& column)
{
    const QList<JsColumn> columns = columnsOf(m_list.side());
    for (const JsColumn& c : columns) {
        if (QString::fromLatin1(c.column) != column || c.kind != JsColumn::Picked)
            continue;
        QPointer<PickerDialog> p = CreatePicker(QString::fromLatin1(c.picker), this);
        if (!p)
            return;
        RunModal(p);
        if (p && p->result() == QDialog::Accepted)
            m_list.setValue(row, QString::fromLatin1(c.codeColumn), p->code());
        delete p.data();
        m_model->reset();
        m_grid->setCurrentIndex(m_model->index(row, m_grid->currentIndex().column()));
        refresh();
        return;
    }
}

void TfrmDjJs::print()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const qint64 pid = m_list.rows().integer(row, QStringLiteral("pid"));
    if (!print::PreviewDocument(m_list.side().caption, m_list.printData(row), this))
        return;
    m_list.countPrint(row);
    // a list that shows the count reads it again, on the printed row
    if (m_list.side().showsPrintCount) {
        reload();
        for (int r = 0; r < m_list.rows().rowCount(); ++r)
            if (m_list.rows().integer(r, QStringLiteral("pid")) == pid)
                m_grid->setCurrentIndex(m_model->index(r, 0));
    }
}

bool TfrmDjJs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && (watched == m_from || watched == m_to)) {
            FocusNext(this);
            return true;
        }
        // Enter in an empty code column opens its picker first
        if (enter && watched == m_grid) {
            const QModelIndex i = m_grid->currentIndex();
            if (i.isValid() && m_model->def(i.column()).kind == JsColumn::Picked && i.data().toString().isEmpty()) {
                pick(i.row(), QString::fromLatin1(m_model->def(i.column()).column));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmDjJs::closeEvent(QCloseEvent* event)
{
    m_grid->commitEdit();
    if (m_list.editing() && Prompt::current().question(QStringLiteral("单据已修改，保存吗？"), QStringLiteral("询问"))) {
        if (m_list.post())
            m_model->reset();
        refresh();
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace zova
