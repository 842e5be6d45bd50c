/*
 * Builds and runs a goods document entry window around one GoodsDocument. The constructor lays out
 * a toolbar, a title row, a master field grid, line buttons, the line grid with its DocLinesModel,
 * and bottom panels for totals, persons and goods details. addField, setColumns, addTotal,
 * addPerson and the tool setters then fill the layout for a given document. Every user action goes
 * through act, which shows database errors and then calls refresh. refresh redraws everything from
 * the document with m_showing set, so widget signals raised while redrawing do not write back.
 * DocLineGrid turns Enter, Down, Delete and double clicks into calls back to the window.
 */
#include "documents/frmdj.h"

#include "documents/doclinesmodel.h"

#include "base/prompt.h"
#include "base/utils.h"
#include "data/db.h"
#include "masterdata/goodsbox.h"
#include "print/printpreview.h"
#include "base/session.h"
#include "data/params.h"
#include "documents/frmselpc.h"
#include "ui/docopeners.h"
#include "ui/formhelpers.h"
#include "ui/pickerdialog.h"
#include "ui/savenotice.h"
#include "ui/windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zova {

/// The editor of the goods column: a box with the picker button at its end.
class GoodsCellDelegate : public GridDelegate {
public:
    // pick receives the row of the cell being edited; the window wraps it in a zero timer.
    GoodsCellDelegate(std::function<void(int)> pick, DataGrid* grid) : GridDelegate(grid), m_pick(std::move(pick)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The button is added only when the base delegate's editor is a QLineEdit; any other
        // editor is returned as is.
        auto* e = qobject_cast<QLineEdit*>(GridDelegate::createEditor(parent, option, index));
        if (e) {
            QAction* a = e->addAction(e->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
            a->setToolTip(QStringLiteral("选择商品"));
            const int row = index.row();
            // The row is fixed when the editor is created, and the editor is the connection's
            // context, so the connection ends when the editor is destroyed.
            connect(a, &QAction::triggered, e, [pick = m_pick, row] { pick(row); });
        }
        return e;
    }

private:
    std::function<void(int)> m_pick;
};

/// The line grid: a new line from the last row, lookups on Enter in the goods and picked columns,
/// the pickers on a double click.
class DocLineGrid : public DataGrid {
public:
    explicit DocLineGrid(TfrmDj* window) : DataGrid(window), m_window(window)
    {
        // Double clicks do nothing outside editing; a Picked column opens its picker as a click,
        // not as an Enter, and the window is redrawn afterwards.
        connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            auto* m = static_cast<DocLinesModel*>(model());
            if (!index.isValid() || !m_window->document().editing())
                return;
            const DocColumnDef& c = m->def(index.column());
            if (c.kind == DocColumnDef::Kind::Goods) {
                m_window->pickGoods(index.row());
            } else if (c.kind == DocColumnDef::Kind::Picked) {
                m_window->pickInColumn(index.row(), c.column, false);
                m_window->refresh();
            }
        });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        GoodsDocument& doc = m_window->document();
        const QModelIndex cur = currentIndex();
        auto* m = static_cast<DocLinesModel*>(model());
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Enter, Delete and Down are taken over only while editing and while no cell editor is
        // open; everything else keeps the grid's default handling.
        if (doc.editing() && state() != EditingState) {
            if (enter) {
                enterOn(cur);
                return;
            }
            // Delete on a Picked cell clears the chosen value instead of editing the cell.
            if (cur.isValid() && event->key() == Qt::Key_Delete && m->def(cur.column()).kind == DocColumnDef::Kind::Picked) {
                m_window->clearInColumn(cur.row(), m->def(cur.column()).column);
                m_window->refresh();
                return;
            }
            // Down on the last row, or with no current cell, adds a line instead of moving.
            if (event->key() == Qt::Key_Down && (!cur.isValid() || cur.row() == m->rowCount() - 1)) {
                m_window->appendLine();
                return;
            }
        }
        DataGrid::keyPressEvent(event);
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // While stayOnRefused holds, the editor is not closed and keeps the refused text.
        if (stayOnRefused(editor))
            return;
        // Only a submit (Enter in the editor) is handled here; Tab, Escape and other hints take
        // the grid's usual path.
        if (hint != QAbstractItemDelegate::SubmitModelCache) {
            DataGrid::closeEditor(editor, hint);
            return;
        }
        // Enter in a cell editor: the value is taken, then Enter does what it does on the cell
        const QModelIndex cur = currentIndex();
        // The current cell is read before the editor closes. QTableView's closeEditor is called
        // with NoHint, so neither DataGrid nor the view moves on, and enterOn chooses the next
        // cell.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        enterOn(cur);
    }

private:
    /// Enter on a cell: the goods code is looked up, an empty picked cell opens its picker, the
    /// last cell of the last line starts a new line, any other goes on to the next cell.
    void enterOn(const QModelIndex& cur)
    {
        auto* m = static_cast<DocLinesModel*>(model());
        GoodsDocument& doc = m_window->document();
        // With no current cell, Enter starts the first line only in an empty grid.
        if (!cur.isValid()) {
            if (m->rowCount() == 0)
                m_window->appendLine();
            return;
        }
        const DocColumnDef& c = m->def(cur.column());
        if (c.kind == DocColumnDef::Kind::Goods) {
            m_window->goodsEnter(cur.row());
            // An empty code after the lookup (none chosen, or an unknown code that was cleared)
            // keeps the cursor on the cell.
            if (doc.lines().str(cur.row(), c.column).isEmpty())
                return;
        } else if (c.kind == DocColumnDef::Kind::Picked && doc.lines().str(cur.row(), c.column).isEmpty()
                   && m_window->pickInColumn(cur.row(), c.column, true)) {
            m_window->refresh();
            return;
        }
        // The current index is read again, because the lookup and the redraw may have moved it.
        const QModelIndex now = currentIndex();
        // Enter on the last visible cell of the last line adds a line, so data entry can keep
        // going without the mouse.
        if (now.row() == m->rowCount() - 1 && now.column() == lastVisibleColumn())
            m_window->appendLine();
        else
            moveToNextCell();
    }

    int lastVisibleColumn() const
    {
        // Hidden columns are skipped; the result is -1 when every column is hidden or there are
        // none.
        for (int c = model()->columnCount() - 1; c >= 0; --c)
            if (!isColumnHidden(c))
                return c;
        return -1;
    }
    TfrmDj* m_window;
};

// ---- the window

namespace {

// The toolbar's captions in order; the same strings are the keys of the built-in actions, of
// setToolAction, and of button().
const char* const kTools[] = {"增加", "修改", "保存", "取消", "审核", "弃审", "作废", "红冲", "打印", "定制",
                              "开始", "向前", "向后", "最后", "定位", "库存", "退出"};

} // namespace

TfrmDj::TfrmDj(std::unique_ptr<GoodsDocument> doc, QWidget* parent)
    : QWidget(parent), m_doc(std::move(doc))
{
    setWindowTitle(m_doc->caption());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    buildToolbar();
    // buildToolbar parents the bar to this window, so it is found again by its object name.
    outer->addWidget(findChild<QToolBar*>(QStringLiteral("toolbar")));

    auto* titleRow = new QHBoxLayout;
    m_titleLabel = new QLabel(m_doc->titlePanel(), this);
    m_titleLabel->setObjectName(QStringLiteral("lblTitle"));
    QFont f = m_titleLabel->font();
    f.setPointSizeF(f.pointSizeF() * 1.8);
    f.setBold(true);
    m_titleLabel->setFont(f);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_djno = new QLineEdit(this);
    m_djno->setObjectName(QStringLiteral("edtDjno"));
    m_djno->setReadOnly(true);
    m_djno->setFocusPolicy(Qt::NoFocus);
    m_djno->setMaximumWidth(140);
    // Boxes are kept in m_boxes by column name, which is how showMaster, showTotals and act find
    // them later.
    m_boxes.insert(QStringLiteral("djno"), m_djno);
    titleRow->addStretch(1);
    titleRow->addWidget(m_titleLabel, 2);
    titleRow->addWidget(new QLabel(QStringLiteral("单据编号"), this));
    titleRow->addWidget(m_djno);
    outer->addLayout(titleRow);

    auto* master = new QGroupBox(this);
    master->setObjectName(QStringLiteral("grpMaster"));
    m_masterLayout = new QGridLayout(master);
    m_masterLayout->setHorizontalSpacing(8);
    m_masterLayout->setVerticalSpacing(4);
    // Grid columns 0, 2 and 4 hold labels and 1, 3 and 5 hold the stretching boxes, which gives
    // three field slots per row (see addField).
    for (int c = 0; c < 3; ++c)
        m_masterLayout->setColumnStretch(c * 2 + 1, 1);
    outer->addWidget(master);

    m_lineButtonRow = new QHBoxLayout;
    // The stretch stays last; addLineButton inserts each button in front of it.
    m_lineButtonRow->addStretch(1);
    outer->addLayout(m_lineButtonRow);

    m_grid = new DocLineGrid(this);
    m_grid->setObjectName(QStringLiteral("grdLines"));
    m_model = new DocLinesModel(m_doc.get(), this);
    m_grid->setModel(m_model);
    // Skipped while refresh is running, so a cell committed during a redraw does not start a
    // nested refresh.
    m_model->afterEdit = [this] {
        if (!m_showing)
            refresh();
    };
    // The picker runs from a zero timer, after the editor's action has finished firing, instead of
    // inside that signal.
    m_goodsDelegate = new GoodsCellDelegate([this](int row) { QTimer::singleShot(0, this, [this, row] { pickGoods(row); }); }, m_grid);
    SetUpEntryGrid(m_grid, 24);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
    outer->addWidget(m_grid, 1);
    // leaving the grid posts the line being edited
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inGrid = [this](QWidget* w) { return w && (w == m_grid || m_grid->isAncestorOf(w)); };
        if (inGrid(old) && !inGrid(now) && now && isAncestorOf(now) && m_doc->editing())
            QTimer::singleShot(0, this, [this, inGrid] {
                // a closing cell editor hands the focus on for a moment; only a real departure counts
                if (inGrid(QApplication::focusWidget()) || !m_doc->editing())
                    return;
                // The open cell is committed before the document decides whether the line changed
                // and needs posting.
                m_grid->commitEdit();
                if (m_doc->lineModified())
                    m_doc->postLine();
                refresh();
            });
    });

    auto* bottom = new QWidget(this);
    m_bottom = new QHBoxLayout(bottom);
    m_bottom->setContentsMargins(0, 0, 0, 0);
    auto* totals = new QGroupBox(bottom);
    m_totals = new QGridLayout(totals);
    auto* persons = new QGroupBox(bottom);
    m_persons = new QGridLayout(persons);
    m_bottom->addWidget(totals, 3);
    m_bottom->addWidget(persons, 2);
    // The goods panel is added after the totals and persons groups, so it sits third in the bottom
    // row.
    QVBoxLayout* goods = extraPanel(QStringLiteral("商品信息"));
    m_goodsName = new QLabel(bottom);
    m_goodsModel = new QLabel(bottom);
    m_goodsStock = new QLabel(bottom);
    const QList<QPair<QString, QLabel*>> goodsItems{
        {QStringLiteral("商品名称："), m_goodsName}, {QStringLiteral("规格型号："), m_goodsModel}, {QStringLiteral("当前库存："), m_goodsStock}};
    for (const auto& [label, value] : goodsItems) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(label, bottom));
        row->addWidget(value, 1);
        goods->addLayout(row);
        // The goods labels are stored in m_boxes under their caption text, not under a column
        // name.
        m_boxes.insert(label, value);
    }
    outer->addWidget(bottom);
    m_saved = new SaveNotice(this);
    outer->addWidget(m_saved);

    // Every document window starts with F2 to delete the current line; addLineButton adds the
    // editing check and the commit.
    addLineButton(QStringLiteral("删除行(F2)"), Qt::Key_F2, [this] { m_doc->deleteLine(); });
}

TfrmDj::~TfrmDj()
{
    // the grid (and an editor still open in it) goes before the document it writes to
    delete m_grid;
}

void TfrmDj::buildToolbar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QHash<QString, std::function<void()>> actions{
        {QStringLiteral("增加"), [this] { m_doc->add(); }},
        {QStringLiteral("修改"), [this] { m_doc->modify(); }},
        {QStringLiteral("保存"),
         [this] {
             // The typed cell is committed first, so save sees it. The saved notice appears only
             // when readyToSave and save both succeed.
             m_grid->commitEdit();
             if (readyToSave() && m_doc->save())
                 m_saved->saved(m_doc->savedText());
         }},
        {QStringLiteral("取消"), [this] { m_doc->cancel(); }},
        // the word on the last save goes with the document it named
        {QStringLiteral("作废"), [this] {
             if (m_doc->voidDocument() == ActionOutcome::Done)
                 m_saved->clear();
         }},
        {QStringLiteral("红冲"), [this] {
             if (m_doc->redReverse() == ActionOutcome::Done)
                 m_saved->clear();
         }},
        {QStringLiteral("打印"), [this] { print(); }},
        {QStringLiteral("定制"), [this] { print::DesignDocument(m_doc->caption(), this); }},
        {QStringLiteral("开始"), [this] { m_doc->move(GoodsDocument::Move::First); }},
        {QStringLiteral("向前"), [this] { m_doc->move(GoodsDocument::Move::Prior); }},
        {QStringLiteral("向后"), [this] { m_doc->move(GoodsDocument::Move::Next); }},
        {QStringLiteral("最后"), [this] { m_doc->move(GoodsDocument::Move::Last); }},
        {QStringLiteral("定位"), [this] { m_doc->locate(); }},
        {QStringLiteral("库存"), [this] { OpenModal(QStringLiteral("TfrmKc"), this); }},
        {QStringLiteral("退出"), [this] { close(); }},
    };
    for (const char* caption : kTools) {
        const QString text = QString::fromUtf8(caption);
        auto* b = new QToolButton(bar);
        b->setText(text);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(44);
        if (actions.contains(text)) {
            const auto action = actions.value(text);
            // Every click runs through act, so errors are shown and the window is redrawn
            // afterwards.
            connect(b, &QToolButton::clicked, this, [this, action] { act(action); });
        } else {
            // a button of some windows only: it waits for setToolAction
            connect(b, &QToolButton::clicked, this, [this, text] {
                if (const auto action = m_toolActions.value(text))
                    act(action);
            });
        }
        QAction* item = bar->addWidget(b);
        m_toolItems.insert(text, item);
        // "审核" and "弃审" wait for setToolAction, "红冲" for setReversible
        item->setVisible(actions.contains(text) && text != QStringLiteral("红冲"));
        m_tools.insert(text, b);
        m_buttonByCaption.insert(text, b);
        // Separators follow these three captions and split the bar into groups.
        if (text == QStringLiteral("定制") || text == QStringLiteral("最后") || text == QStringLiteral("库存"))
            bar->addSeparator();
    }
}

void TfrmDj::act(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbError& e) {
        Prompt::current().error(e.message());
    }
    refresh();
    // The focus goes to the date box only after a click on the 增加 button that leaves the document
    // in Append state, and only in windows that have a djdate box.
    if (m_doc->state() == GoodsDocument::State::Append && sender() == m_tools.value(QStringLiteral("增加")))
        if (QWidget* d = m_boxes.value(QStringLiteral("djdate")))
            d->setFocus();
}

QAbstractButton* TfrmDj::button(const QString& caption) const { return m_buttonByCaption.value(caption); }

void TfrmDj::addField(const DocFieldDef& def)
{
    QWidget* w = nullptr;
    switch (def.kind) {
    case DocFieldDef::Kind::Text: {
        auto* e = new QLineEdit(this);
        // textEdited fires only on typing, not on the setText calls in showMaster, so redrawing
        // never writes back.
        connect(e, &QLineEdit::textEdited, this, [this, def](const QString& t) { m_doc->setField(def.column, t); });
        // The filter makes Enter move to the next box (see eventFilter).
        e->installEventFilter(this);
        w = e;
        break;
    }
    case DocFieldDef::Kind::Date: {
        auto* d = new QDateEdit(this);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        connect(d, &QDateEdit::dateChanged, this, [this, def](const QDate& date) {
            // dateChanged also fires for setDate during showMaster, which is why it checks
            // m_showing.
            if (!m_showing)
                m_doc->setField(def.column, DateText(date));
        });
        d->installEventFilter(this);
        w = d;
        break;
    }
    case DocFieldDef::Kind::Code: {
        auto* c = new CodeBox(def.code, this);
        connect(c, &CodeBox::codeChosen, this, [this, def](const QString& code) {
            m_doc->setField(def.column, code);
            refresh();
        });
        w = c;
        break;
    }
    case DocFieldDef::Kind::Person:
        addPerson(def.label, def.column);
        return;
    }
    w->setObjectName(def.column);
    m_boxes.insert(def.column, w);
    m_fields << def;
    // span counts slots, and a field that does not fit starts a new row. For example, with two
    // slots used, a field of span 2 needs 4 > 3 slots and wraps.
    if (m_fieldCol + def.span > 3)
        newFieldRow();
    auto* label = new QLabel(def.label, this);
    label->setBuddy(w);
    m_masterLayout->addWidget(label, m_fieldRow, m_fieldCol * 2, Qt::AlignRight);
    // The box covers span*2-1 grid columns. For example, span 3 starting at slot 0 covers columns
    // 1 to 5, over the labels of the slots it replaces.
    m_masterLayout->addWidget(w, m_fieldRow, m_fieldCol * 2 + 1, 1, def.span * 2 - 1);
    m_fieldCol += def.span;
}

void TfrmDj::newFieldRow()
{
    // A row with nothing in it is not skipped, so calling this twice leaves no blank row.
    if (m_fieldCol == 0)
        return;
    ++m_fieldRow;
    m_fieldCol = 0;
}

void TfrmDj::setColumns(const QList<DocColumnDef>& columns)
{
    // The model is reset first, so the delegates and GridColumn settings below use the new column
    // indices.
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].kind == DocColumnDef::Kind::Goods)
            m_grid->setItemDelegateForColumn(i, m_goodsDelegate);
    bool footer = false;
    for (int i = 0; i < columns.size(); ++i) {
        GridColumn g;
        g.format = columns[i].format;
        g.sum = columns[i].sum;
        // Only the first column shows the footer caption, and the footer is shown only when some
        // column sums.
        g.footerCaption = i == 0;
        footer = footer || g.sum;
        m_grid->setColumn(i, g);
    }
    m_grid->setFooterVisible(footer);
}

void TfrmDj::addTotal(const QString& label, const QString& column, bool typable)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(column);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    if (typable) {
        m_typableTotals << column;
        // the other totals follow what is typed here (what is left owing)
        connect(e, &QLineEdit::textEdited, this, [this, column](const QString& t) {
            try {
                // Text that StrToFloatSafe cannot convert is ignored, and the document keeps its
                // previous value.
                m_doc->setField(column, StrToFloatSafe(t));
            } catch (const ConvertError&) {
                return;
            }
            // showTotals skips the focused box, so the text being typed here is not replaced.
            showTotals();
        });
    } else {
        e->setFocusPolicy(Qt::NoFocus);
    }
    const int n = m_totals->count() / 2;
    auto* l = new QLabel(label, this);
    m_totalLabels.insert(column, l);
    m_totals->addWidget(l, n / 3, (n % 3) * 2, Qt::AlignRight);
    m_totals->addWidget(e, n / 3, (n % 3) * 2 + 1);
    m_boxes.insert(column, e);
}

void TfrmDj::addPerson(const QString& label, const QString& column, bool readOnly)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(column);
    e->setReadOnly(readOnly);
    if (readOnly) {
        e->setFocusPolicy(Qt::NoFocus);
    } else {
        m_personColumns << column;
        connect(e, &QLineEdit::textEdited, this, [this, column](const QString& t) { m_doc->setField(column, t); });
        e->installEventFilter(this);
    }
    const int n = m_persons->count() / 2;
    m_persons->addWidget(new QLabel(label, this), n / 2, (n % 2) * 2, Qt::AlignRight);
    m_persons->addWidget(e, n / 2, (n % 2) * 2 + 1);
    m_boxes.insert(column, e);
}

void TfrmDj::addLineButton(const QString& caption, int key, std::function<void()> action)
{
    auto* b = PlainButton(this, QString(), caption);
    b->setFocusPolicy(Qt::NoFocus);
    // Buttons and shortcuts do nothing outside editing. They commit the open cell first, so the
    // action sees the typed value.
    auto run = [this, action] {
        if (!m_doc->editing())
            return;
        m_grid->commitEdit();
        act(action);
    };
    connect(b, &QPushButton::clicked, this, run);
    if (key != Qt::Key_unknown) {
        // The shortcut fires while the focus is anywhere inside this window; Key_unknown gives a
        // button without a key.
        auto* s = new QShortcut(QKeySequence(key), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, run);
        m_lineKeys << s;
    }
    m_lineButtonRow->insertWidget(m_lineButtonRow->count() - 1, b);
    m_lineButtons << b;
    m_buttonByCaption.insert(caption, b);
}

void TfrmDj::setReversible(bool on)
{
    m_reversible = on;
    m_toolItems.value(QStringLiteral("红冲"))->setVisible(on);
}

void TfrmDj::setLineKeys(bool on)
{
    // Turns only the keyboard shortcuts on or off; the buttons themselves are unaffected.
    for (QShortcut* s : m_lineKeys)
        s->setEnabled(on);
}

void TfrmDj::hideTool(const QString& caption)
{
    if (QAction* item = m_toolItems.value(caption))
        item->setVisible(false);
}

bool TfrmDj::pickInColumn(int row, const QString& column, bool byEnter)
{
    if (column == QLatin1String("_fptypename")) {
        // Enter passes on when there is nothing to choose, or nothing was chosen
        if (byEnter && Db::main().query(QStringLiteral("select 1 from fptype limit 1")).eof())
            return false;
        // A QPointer is used because the dialog may be destroyed while it is running modally;
        // deleting through data() is harmless when it is null.
        QPointer<PickerDialog> p = CreatePicker(QStringLiteral("TfrmSelFpType"), this);
        if (!p)
            return false;
        RunModal(p);
        const bool chosen = p && p->result() == QDialog::Accepted;
        if (chosen)
            m_doc->chooseInvoiceType(row, p->code(), p->name());
        delete p.data();
        // Opened by double click this always returns true; opened by Enter it returns true only
        // when a type was chosen.
        return chosen || !byEnter;
    }
    // batches are chosen only when they are kept
    if (column != QLatin1String("pccode") || SystemParams.CostMethod != CostBatch)
        return false;
    // enterOpensBatch can refuse opening on Enter; the column then behaves like any other.
    if (byEnter && !enterOpensBatch(row))
        return false;
    // When no batch may be chosen for this line, Enter is still used up, but no picker opens.
    if (!m_doc->canChooseBatch(row))
        return true;
    QPointer<TfrmSelPc> p = new TfrmSelPc(this);
    setUpBatchPicker(p, row);
    RunModal(p);
    if (p && p->result() == QDialog::Accepted)
        m_doc->chooseBatch(row, p->code(), p->pid2(), p->xh2());
    delete p.data();
    return true;
}

void TfrmDj::setUpBatchPicker(TfrmSelPc* p, int row)
{
    // The picker is limited by the document type, the document's ckno1 field, the line's goods
    // code and its quantity.
    p->setUp(BatchPickFor(m_doc->djtype(), m_doc->text(QStringLiteral("ckno1")), m_doc->lines().str(row, QStringLiteral("spno")),
                          m_doc->lines().num(row, QStringLiteral("sl"))));
}

void TfrmDj::addDeliveryFields()
{
    using F = DocFieldDef::Kind;
    addField({QStringLiteral("购货单位"), QStringLiteral("sh_buyer"), F::Text});
    addField({QStringLiteral("联系人"), QStringLiteral("sh_psn"), F::Text});
    addField({QStringLiteral("联系电话"), QStringLiteral("sh_tel"), F::Text});
    // The address has span 3 and takes a whole slot row of its own.
    addField({QStringLiteral("详细地址"), QStringLiteral("sh_addr"), F::Text, {}, 3});
    addField({QStringLiteral("送货时间"), QStringLiteral("sh_shdate"), F::Text});
    addField({QStringLiteral("安装时间"), QStringLiteral("sh_azdate"), F::Text});
    addField({QStringLiteral("送货备注"), QStringLiteral("sh_mm"), F::Text});
}

// The document's amount is shown with two decimals; for example, 12.5 shows as "12.50".
QString TfrmDj::totalText(const QString& column) { return QString::number(m_doc->amount(column), 'f', 2); }

void TfrmDj::setToolAction(const QString& caption, std::function<void()> action)
{
    // A second call replaces the earlier action. Captions without a toolbar button are stored but
    // have no button to show.
    m_toolActions.insert(caption, std::move(action));
    if (QAction* item = m_toolItems.value(caption))
        item->setVisible(true);
}

void TfrmDj::setTotalVisible(const QString& column, bool on)
{
    // The box and its label are hidden together; a column that has no total changes nothing.
    if (QWidget* box = m_boxes.value(column))
        box->setVisible(on);
    if (QLabel* label = m_totalLabels.value(column))
        label->setVisible(on);
}

QVBoxLayout* TfrmDj::extraPanel(const QString& caption)
{
    // Each extra panel takes stretch 2 in the bottom row, after whatever is already there.
    auto* g = new QGroupBox(caption, m_bottom->parentWidget());
    auto* l = new QVBoxLayout(g);
    l->setSpacing(2);
    m_bottom->addWidget(g, 2);
    return l;
}

void TfrmDj::openNew()
{
    // Opening goes through act, so database errors are shown and the window is drawn afterwards.
    act([this] { m_doc->open(0); });
}

void TfrmDj::openDocument(qint64 pid)
{
    act([this, pid] { m_doc->open(pid); });
}

QWidget* TfrmDj::Start(TfrmDj* window, const DocOpenRequest& request)
{
    // Any mode other than New opens the requested id; the window is returned so the caller can
    // show it.
    if (request.mode == DocOpenMode::New)
        window->openNew();
    else
        window->openDocument(request.pid);
    return window;
}

// ---- showing the document

void TfrmDj::refresh()
{
    // m_showing stays set for the whole redraw, so dateChanged, currentChanged and afterEdit
    // triggered by the widgets being updated do not write back or recurse.
    m_showing = true;
    showMaster();
    syncGrid();
    showState();
    showGoodsBox();
    refreshExtras();
    m_showing = false;
}

void TfrmDj::showMaster()
{
    m_djno->setText(m_doc->djno());
    for (const DocFieldDef& f : m_fields) {
        QWidget* w = m_boxes.value(f.column);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Text is set only when it differs, so an unchanged box keeps its cursor position.
            if (e->text() != m_doc->text(f.column))
                e->setText(m_doc->text(f.column));
        } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
            const QVariant v = m_doc->field(f.column);
            // The date may be stored as a QDate or as text; an invalid or missing one shows today,
            // and because m_showing is set, the document keeps its own value.
            const QDate date = v.metaType().id() == QMetaType::QDate ? v.toDate() : TextToDate(v.toString());
            d->setDate(date.isValid() ? date : QDate::currentDate());
        } else if (auto* c = qobject_cast<CodeBox*>(w)) {
            // The code is set again when it differs or when its name has not been filled yet.
            if (c->code() != m_doc->text(f.column) || c->name().isEmpty())
                c->setCode(m_doc->text(f.column));
        }
    }
    // psn1 is always redrawn, even when it was not added as an editable person.
    for (const QString& column : m_personColumns + QStringList{QStringLiteral("psn1")})
        if (auto* e = qobject_cast<QLineEdit*>(m_boxes.value(column)); e && e->text() != m_doc->text(column))
            e->setText(m_doc->text(column));
    showTotals();
}

void TfrmDj::showTotals()
{
    // the totals follow the line being typed; the document keeps them until the line is posted
    m_doc->withShownTotals([this] {
        // Boxes with focus are skipped, so a typable total being typed into keeps its text.
        for (int i = 0; i < m_totals->count(); ++i)
            if (auto* e = qobject_cast<QLineEdit*>(m_totals->itemAt(i)->widget()); e && !e->hasFocus())
                e->setText(totalText(e->objectName()));
    });
}

void TfrmDj::showState()
{
    using S = GoodsDocument::State;
    const S s = m_doc->state();
    // The browse-only captions are enabled only in Browse, save and cancel only while editing, and
    // every other button always; adjustTools runs last and can change these settings.
    const bool browse = s == S::Browse;
    const bool editing = m_doc->editing();
    // the notice of the last save holds until the next entry begins
    if (editing && m_doc->hasUnsavedChanges())
        m_saved->clear();
    const QStringList inBrowse{"增加", "修改", "作废", "红冲", "打印", "定制", "开始", "向前", "向后", "最后", "定位"};
    for (auto it = m_tools.begin(); it != m_tools.end(); ++it) {
        const QString& t = it.key();
        bool on = true;
        if (inBrowse.contains(t))
            on = browse;
        else if (t == QStringLiteral("保存") || t == QStringLiteral("取消"))
            on = editing;
        it.value()->setEnabled(on);
    }
    for (const DocFieldDef& f : m_fields) {
        QWidget* w = m_boxes.value(f.column);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(!editing);
        else if (auto* d = qobject_cast<QDateEdit*>(w))
            d->setReadOnly(!editing);
        else if (auto* c = qobject_cast<CodeBox*>(w))
            c->setEditing(editing);
    }
    for (const QString& column : m_personColumns + m_typableTotals)
        if (auto* e = qobject_cast<QLineEdit*>(m_boxes.value(column)))
            e->setReadOnly(!editing);
    for (QPushButton* b : m_lineButtons)
        b->setEnabled(editing);
    adjustTools();
}

void TfrmDj::syncGrid()
{
    // the document may have dropped or added lines: the grid follows
    m_model->sync();
    const int row = m_doc->currentLine();
    // Selection signals are blocked, so moving to the document's line does not reach
    // onCurrentChanged and call setCurrentLine again; the current column is kept, or column 0 when
    // there is none.
    if (row >= 0 && m_grid->currentIndex().row() != row) {
        const QModelIndex cur = m_grid->currentIndex();
        const int column = cur.isValid() ? cur.column() : 0;
        QSignalBlocker block(m_grid->selectionModel());
        m_grid->setCurrentIndex(m_model->index(row, column));
    }
}

void TfrmDj::showGoodsBox()
{
    const int row = m_doc->currentLine();
    if (row < 0) {
        m_goodsName->clear();
        m_goodsModel->clear();
        m_goodsStock->clear();
        return;
    }
    const QString spno = m_doc->lines().str(row, QStringLiteral("spno"));
    m_goodsName->setText(m_doc->lines().str(row, QStringLiteral("_spname")));
    m_goodsModel->setText(m_doc->lines().str(row, QStringLiteral("_spmodal")));
    // Stock is shown only when the line has a goods code.
    m_goodsStock->setText(spno.isEmpty() ? QString() : FloatToText(m_doc->currentStock()));
}

// ---- lines

void TfrmDj::onCurrentChanged(const QModelIndex& current)
{
    // Ignored during a redraw and when the grid only repeats the document's current line.
    if (m_showing || !current.isValid() || current.row() == m_doc->currentLine())
        return;
    const int rows = m_doc->lines().rowCount();
    if (!m_doc->setCurrentLine(current.row())) {
        // the line left was refused: it stays current
        QTimer::singleShot(0, this, [this] { refresh(); });
        return;
    }
    // When leaving the line changed the line count, the model reset is put off until after the
    // current-changed signal, instead of resetting inside it.
    if (m_doc->lines().rowCount() != rows)
        QTimer::singleShot(0, this, [this] { refresh(); });
    else
        refresh();
}

void TfrmDj::appendLine()
{
    const int row = m_doc->appendLine();
    refresh();
    // A negative row means no line was added; otherwise the editor opens on column 0 of the new
    // line.
    if (row >= 0) {
        m_grid->setCurrentIndex(m_model->index(row, 0));
        m_grid->edit(m_grid->currentIndex());
    }
}

void TfrmDj::takeGoods(int row, const GoodsChoice& c)
{
    m_doc->chooseGoods(row, c.spno, c.spname, c.spmodal, c.spdw);
}

void TfrmDj::goodsEnter(int row)
{
    const QString text = m_doc->lines().str(row, QStringLiteral("spno")).trimmed();
    if (text.isEmpty()) {
        pickGoods(row);
        return;
    }
    GoodsChoice c;
    bool scanned = false;
    bool unknown = false;
    // A lookup can end with a choice, with an unknown code, or with neither; in the last case the
    // window is only redrawn.
    if (PickGoodsForLine(this, text, &c, &scanned, &unknown)) {
        takeGoods(row, c);
        // a scanned item counts one unless the quantity was typed already
        if (scanned && m_doc->lines().num(row, QStringLiteral("sl")) == 0)
            m_doc->setLineValue(row, QStringLiteral("sl"), 1.0);
    } else if (unknown) {
        // the cell is emptied and stays for the next try
        m_doc->setLineValue(row, QStringLiteral("spno"), QString());
        const int column = m_model->columnOf(QStringLiteral("spno"));
        // The editor reopens after the redraw and the current Enter have finished, and only when
        // the row still exists and the grid shows the code column.
        QTimer::singleShot(0, this, [this, row, column] {
            if (row < m_model->rowCount() && column >= 0) {
                m_grid->setCurrentIndex(m_model->index(row, column));
                m_grid->edit(m_grid->currentIndex());
            }
        });
    }
    refresh();
}

void TfrmDj::pickGoods(int row)
{
    if (!m_doc->editing())
        return;
    // The typed code is committed before the picker opens; the line changes only when goods were
    // chosen.
    m_grid->commitEdit();
    GoodsChoice c;
    if (PickGoods(this, &c))
        takeGoods(row, c);
    refresh();
}

// ---- keys, printing, closing

void TfrmDj::clearInColumn(int row, const QString& column)
{
    // Only the invoice type column can be cleared; Delete on any other Picked column does nothing.
    if (column == QLatin1String("_fptypename"))
        m_doc->chooseInvoiceType(row, QString(), QString());
}

bool TfrmDj::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // In the boxes that have this filter installed, Enter is consumed. An editable, empty
        // person box opens the person picker, even if the pick is then cancelled, and every other
        // box moves to the next field.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            auto* e = qobject_cast<QLineEdit*>(watched);
            // an empty person box opens the person picker
            if (e && m_personColumns.contains(e->objectName()) && e->text().isEmpty() && !e->isReadOnly()) {
                QPointer<PickerDialog> p = CreatePicker(QStringLiteral("TfrmSelPsn"), this);
                if (p) {
                    RunModal(p);
                    if (p && p->result() == QDialog::Accepted) {
                        e->setText(p->name());
                        m_doc->setField(e->objectName(), p->name());
                    }
                    delete p.data();
                }
                return true;
            }
            FocusNext(this);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmDj::print()
{
    // Nothing is printed without a master record; the print count rises only when PreviewDocument
    // reports success.
    if (!m_doc->hasMaster())
        return;
    if (print::PreviewDocument(m_doc->caption(), m_doc->printData(), this))
        m_doc->countPrint();
}

void TfrmDj::closeEvent(QCloseEvent* event)
{
    // The open cell is committed so that confirmClose sees what was typed.
    m_grid->commitEdit();
    if (!m_doc->confirmClose()) {
        // the operator chose to save: the window stays, and says so when it went through
        if (!m_doc->editing())
            m_saved->saved(m_doc->savedText());
        event->ignore();
        refresh();
        return;
    }
    event->accept();
}

} // namespace zova
