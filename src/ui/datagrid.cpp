/*
 * A table view that adds a two-level header, per-column number formats, a footer row with sums,
 * Enter navigation between cells, a find dialog and column visibility stored in the ini file.
 * Column settings live in m_columns, keyed by model column; GridDelegate and FooterBar read them
 * back through the grid to format cells and footer text. Model signals rerun recomputeFooter,
 * which refills m_sums. updateGeometries reserves a bottom viewport margin, and placeFooter puts
 * the FooterBar into that space. Editors report to the grid through noteEditor and noteRefused,
 * and closeEditor then either reopens a refused cell or, after Enter, moves on to the next cell.
 */
#include "ui/datagrid.h"

#include "base/prompt.h"
#include "base/settings.h"
#include "base/utils.h"
#include "base/tableexport.h"
#include "ui/formhelpers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <cmath>

namespace zova {

namespace {

/// Header whose titles may have two levels, "上|下".
class BandedHeader : public QHeaderView {
public:
    explicit BandedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
        setDefaultAlignment(Qt::AlignCenter);
    }

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        // Banded titles need two text lines: twice the font height plus 12 px, e.g. 2 × 16 + 12 =
        // 44 px for a 16 px font.
        if (banded())
            s.setHeight(fontMetrics().height() * 2 + 12);
        return s;
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        const QString title = model() ? model()->headerData(logical, Qt::Horizontal).toString() : QString();
        const int bar = title.indexOf(u'|');
        // A title without '|' is drawn as one plain cell.
        if (bar < 0) {
            paintCell(painter, rect, title);
            paintSortArrow(painter, rect, logical);
            return;
        }
        const QString top = title.left(bar);
        // the band spans the neighbours (in visual order) whose titles have the same first part
        int first = visualIndex(logical);
        int last = first;
        // topOf gives a plain title a one-character NUL string, so a plain neighbour never joins a
        // band.
        while (first > 0 && topOf(logicalIndex(first - 1)) == top)
            --first;
        while (last < count() - 1 && topOf(logicalIndex(last + 1)) == top)
            ++last;
        int left = rect.left();
        int right = rect.right();
        // The band's extent is the union of the visible members' viewport spans. Example: sections
        // at x = 0 (width 60) and x = 60 (width 80) give left 0 and right 139.
        for (int v = first; v <= last; ++v) {
            const int l = logicalIndex(v);
            if (isSectionHidden(l))
                continue;
            const int x = sectionViewportPosition(l);
            left = std::min(left, x);
            right = std::max(right, x + sectionSize(l) - 1);
        }
        const int half = rect.height() / 2;
        painter->save();
        // Each member section draws the whole band's top cell but is clipped to its own rect. The
        // top text thus appears once, centred over the band, while each section paints only its
        // own slice.
        painter->setClipRect(rect);
        paintCell(painter, QRect(left, rect.top(), right - left + 1, half), top);
        painter->restore();
        // The lower half holds the section's own part of the title and its sort arrow.
        const QRect own(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
        paintCell(painter, own, title.mid(bar + 1));
        paintSortArrow(painter, own, logical);
    }

private:
    QString topOf(int logical) const
    {
        const QString t = model()->headerData(logical, Qt::Horizontal).toString();
        const int bar = t.indexOf(u'|');
        return bar < 0 ? QString(QChar(0)) : t.left(bar);
    }
    bool banded() const
    {
        if (!model())
            return false;
        // Any title with '|', even one in a hidden column, makes the whole header two lines high.
        for (int i = 0; i < count(); ++i)
            if (model()->headerData(i, Qt::Horizontal).toString().contains(u'|'))
                return true;
        return false;
    }
    /// The column the rows are sorted by shows a small triangle at its right: up ascending, down
    /// descending (the style sheet's sections draw none of their own).
    void paintSortArrow(QPainter* painter, const QRect& r, int logical) const
    {
        if (!isSortIndicatorShown() || sortIndicatorSection() != logical)
            return;
        // h is half the base width: the base spans c.x ± 4 and lies 2 px below the centre for
        // ascending order, with the tip 2 px above; for descending order the two are swapped.
        const int h = 4;
        const QPointF c(r.right() - 8, r.center().y() + 0.5);
        const bool up = sortIndicatorOrder() == Qt::AscendingOrder;
        QPolygonF t;
        t << QPointF(c.x() - h, up ? c.y() + h / 2.0 : c.y() - h / 2.0) << QPointF(c.x() + h, up ? c.y() + h / 2.0 : c.y() - h / 2.0)
          << QPointF(c.x(), up ? c.y() - h / 2.0 : c.y() + h / 2.0);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0x1c, 0x2e, 0x45));
        painter->drawPolygon(t);
        painter->restore();
    }
    void paintCell(QPainter* painter, const QRect& r, const QString& text) const
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = r;
        opt.text = text;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        // the style leaves the painter as it drew the section (its clip, pen and brush): what is
        // drawn over the cell after it, the sort arrow, would not show
        painter->save();
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
    }
};

} // namespace

GridDelegate::GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* e = QStyledItemDelegate::createEditor(parent, option, index);
    // a number column takes only what can become a number, as it is typed
    if (auto* line = qobject_cast<QLineEdit*>(e); line && !m_grid->column(index.column()).format.isEmpty()) {
        line->setValidator(NumberValidator(line));
        line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Recorded so commitEdit can find this editor later.
    m_grid->noteEditor(e);
    return e;
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // The value written is the editor's user property, such as a line edit's text. If setData
    // returns false, the cell is noted as refused, and closeEditor then reopens it.
    const QByteArray property = editor->metaObject()->userProperty().name();
    if (!model->setData(index, editor->property(property.constData()), Qt::EditRole))
        m_grid->noteRefused(index);
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant v = index.data(Qt::DisplayRole);
    // Values that are numbers, and every cell of a formatted column, are right-aligned, so numbers
    // held as strings still line up.
    if (IsNumberValue(v) || !m_grid->column(index.column()).format.isEmpty())
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    else
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The shown text goes through the column's format; findNext searches this same text.
    option->text = m_grid->displayText(index);
}

/// The footer row under the grid, aligned with its columns.
class FooterBar : public QWidget {
public:
    explicit FooterBar(DataGrid* grid) : QWidget(grid), m_grid(grid) {}
    int left = 0; ///< where the grid's cells begin (the footer also covers the row headers)

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        // Clipping to the cells' area keeps columns scrolled to the left from drawing over the
        // strip under the row headers.
        p.setClipRect(QRect(left, 0, width() - left, height()));
        QHeaderView* h = m_grid->horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            const int l = h->logicalIndex(v);
            if (h->isSectionHidden(l))
                continue;
            // The viewport position already includes horizontal scrolling; left shifts it into
            // footer coordinates.
            const QRect r(left + h->sectionViewportPosition(l), 0, h->sectionSize(l), height());
            if (r.right() < left)
                continue;
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(r.right(), 0, r.right(), height());
            const QString text = m_grid->footerText(l);
            if (text.isEmpty())
                continue;
            p.setPen(palette().color(QPalette::WindowText));
            QFont f = font();
            f.setBold(true);
            p.setFont(f);
            p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    DataGrid* m_grid;
};

namespace {
class FindDialog : public QDialog {
public:
    explicit FindDialog(DataGrid* grid) : QDialog(grid)
    {
        setWindowTitle(QStringLiteral("查找"));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtFind"));
        auto* next = new QPushButton(QStringLiteral("查找下一个"), this);
        next->setDefault(true);
        auto* close = new QPushButton(QStringLiteral("关闭"), this);
        auto* l = new QHBoxLayout(this);
        l->addWidget(new QLabel(QStringLiteral("查找内容："), this));
        l->addWidget(edit, 1);
        l->addWidget(next);
        l->addWidget(close);
        // The connection's context is the dialog, so it ends when the dialog does. An empty search
        // text does nothing, and a miss shows a message.
        connect(next, &QPushButton::clicked, this, [grid, edit] {
            if (!edit->text().isEmpty() && !grid->findNext(edit->text()))
                Prompt::current().information(QStringLiteral("找不到“") + edit->text() + QStringLiteral("”"));
        });
        connect(close, &QPushButton::clicked, this, &QDialog::close);
    }
};
} // namespace

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setHorizontalHeader(new BandedHeader(this));
    setItemDelegate(new GridDelegate(this));
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are the font height plus 10 px; the footer takes the same height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    // narrow, but wide enough for the row numbers of a long report (a fixed width cut "10" to "1")
    verticalHeader()->setMinimumWidth(22);
    horizontalHeader()->setStretchLastSection(false);
    m_footer = new FooterBar(this);
    m_footer->hide();
    m_menu = new QMenu(this);
    QAction* find = m_menu->addAction(QStringLiteral("查找..."), this, &DataGrid::showFindDialog);
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(find);
    // The footer's columns follow the header, so resizing or moving a section repaints it.
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
}

void DataGrid::setModel(QAbstractItemModel* model)
{
    // Drops the old model's connections to this grid, so a replaced model no longer triggers
    // recomputeFooter.
    if (QAbstractItemModel* old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QTableView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::recomputeFooter);
        connect(model, &QAbstractItemModel::layoutChanged, this, &DataGrid::recomputeFooter);
        connect(model, &QAbstractItemModel::rowsInserted, this, &DataGrid::recomputeFooter);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::recomputeFooter);
        connect(model, &QAbstractItemModel::dataChanged, this, &DataGrid::recomputeFooter);
    }
    // Widths set before any model existed are applied here, since setColumn applies a width only
    // when a model is present.
    for (auto it = m_columns.constBegin(); it != m_columns.constEnd(); ++it)
        if (it.value().width > 0)
            setColumnWidth(it.key(), it.value().width);
    recomputeFooter();
}

void DataGrid::setColumn(int column, const GridColumn& c)
{
    m_columns.insert(column, c);
    // A sum or caption column turns the footer on; nothing here turns it off again.
    if (c.sum || c.footerCaption)
        setFooterVisible(true);
    if (c.width > 0 && model())
        setColumnWidth(column, c.width);
    recomputeFooter();
    viewport()->update();
}

void DataGrid::setFooterVisible(bool on)
{
    m_footerOn = on;
    m_footer->setVisible(on);
    updateGeometries();
}

QString DataGrid::displayText(const QModelIndex& index) const
{
    // A column without settings gets a default GridColumn, whose empty format shows values as they
    // are.
    return FormatCellText(index.data(Qt::DisplayRole), m_columns.value(index.column()).format);
}

QString DataGrid::footerText(int column) const
{
    const GridColumn c = m_columns.value(column);
    // A caption takes precedence over a sum in the same column.
    if (c.footerCaption)
        return QStringLiteral("合计：");
    if (c.sum)
        return FormatNumberText(m_sums.value(column), c.format);
    return {};
}

QVariant DataGrid::footerValue(int column) const
{
    const GridColumn c = m_columns.value(column);
    if (c.footerCaption)
        return QStringLiteral("合计：");
    // A sum column with no computed total, for example when there is no model, yields 0.
    if (c.sum)
        return m_sums.value(column);
    return {};
}

void DataGrid::recomputeFooter()
{
    // Each model change rereads every row of every sum column. EditRole supplies the raw value,
    // not the formatted text.
    m_sums.clear();
    QAbstractItemModel* m = model();
    if (!m)
        return;
    for (auto it = m_columns.constBegin(); it != m_columns.constEnd(); ++it) {
        if (!it.value().sum)
            continue;
        double total = 0;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QVariant v = m->index(r, it.key()).data(Qt::EditRole);
            try {
                total += VariantToFloat(v);
            } catch (const ConvertError&) {
                // a text that is no number adds nothing
            }
        }
        m_sums.insert(it.key(), total);
    }
    m_footer->update();
    // Lets listeners read the new totals through footerValue.
    emit footerChanged();
}

void DataGrid::updateGeometries()
{
    // The flag stops this method from running again while the margins and the footer are being
    // changed below.
    if (m_inGeometry)
        return;
    m_inGeometry = true;
    QTableView::updateGeometries();
    // the table leaves no room below its rows; the footer takes one row's height there
    const int h = m_footerOn ? verticalHeader()->defaultSectionSize() : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != h)
        setViewportMargins(m.left(), m.top(), m.right(), h);
    placeFooter();
    m_inGeometry = false;
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only horizontal scrolling shifts the footer's columns.
    if (dx)
        m_footer->update();
}

void DataGrid::placeFooter()
{
    if (!m_footerOn)
        return;
    const QRect vg = viewport()->geometry();
    const int h = verticalHeader()->defaultSectionSize();
    // The footer starts just inside the frame, so it also spans the row-header strip, and left
    // marks where the cells begin within it. It sits directly below the viewport, in the space the
    // bottom margin freed.
    const int x = frameWidth();
    m_footer->left = vg.left() - x;
    m_footer->setGeometry(x, vg.bottom() + 1, vg.right() + 1 - x, h);
    m_footer->raise();
    m_footer->update();
}

void DataGrid::moveToNextCell()
{
    QAbstractItemModel* m = model();
    if (!m || m->rowCount() == 0)
        return;
    QModelIndex cur = currentIndex();
    // Without a current cell, the walk starts just before the first visual column of row 0.
    int row = cur.isValid() ? cur.row() : 0;
    int visual = cur.isValid() ? horizontalHeader()->visualIndex(cur.column()) : -1;
    const int cols = m->columnCount();
    // Steps through columns in visual order, wrapping to the next row. The cols × 2 bound ends the
    // loop if every column is hidden. Example: with 3 visible columns and the current cell at row
    // 0, visual 2, the next cell is row 1, visual 0.
    for (int step = 0; step < cols * 2; ++step) {
        ++visual;
        if (visual >= cols) {
            if (row + 1 >= m->rowCount())
                return; // the last cell: Enter stays
            ++row;
            visual = 0;
        }
        const int logical = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(logical)) {
            setCurrentIndex(m->index(row, logical));
            return;
        }
    }
}

void DataGrid::commitEdit()
{
    if (state() != EditingState)
        return;
    // the editor opened last when its delegate told; else the visible editor in the viewport
    QWidget* editor = m_editor.data();
    if (!editor || !editor->isVisible()) {
        editor = nullptr;
        // Otherwise takes the last visible direct child of the viewport, which is where item views
        // place their editors.
        for (QWidget* w : viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                editor = w;
    }
    if (editor) {
        // commitData runs setModelData. A refused value sets m_refused, and the closeEditor call
        // below then reopens the cell instead of closing it.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // Without an open editor, Enter moves on instead of starting an edit; while editing,
    // closeEditor handles Enter.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        moveToNextCell();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool DataGrid::stayOnRefused(QWidget* editor)
{
    if (!m_refused.isValid())
        return false;
    const QPersistentModelIndex cell = m_refused;
    // Cleared before closing, so one refusal is acted on only once.
    m_refused = QPersistentModelIndex();
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // the cell whose value was refused keeps the focus, open for the value to be typed again
    if (cell.isValid()) {
        setCurrentIndex(cell);
        // The persistent index follows row changes; the cell is reopened only if the model still
        // marks it editable.
        if (cell.flags() & Qt::ItemIsEditable)
            edit(cell);
    }
    return true;
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (stayOnRefused(editor))
        return;
    // SubmitModelCache arrives when Enter ends an edit. It is passed on as NoHint so the base
    // class does not call the model's submit, and the grid then moves to the next cell itself.
    QTableView::closeEditor(editor, hint == QAbstractItemDelegate::SubmitModelCache ? QAbstractItemDelegate::NoHint : hint);
    if (hint == QAbstractItemDelegate::SubmitModelCache)
        moveToNextCell(); // Enter in an editor takes the value and goes on
}

void DataGrid::contextMenuEvent(QContextMenuEvent* event)
{
    m_menu->exec(event->globalPos());
}

bool DataGrid::findNext(const QString& text)
{
    QAbstractItemModel* m = model();
    if (!m || text.isEmpty())
        return false;
    const int rows = m->rowCount();
    const int cols = m->columnCount();
    if (rows == 0 || cols == 0)
        return false;
    const QModelIndex cur = currentIndex();
    // Cells are numbered row by row in visual column order: pos = row × cols + visual. Example:
    // with 3 columns and the current cell at row 1, visual 2, start is 5; the search runs 6, 7, …
    // wrapping modulo rows × cols and ends on the current cell itself. With no current cell, start
    // is -1, and adding total keeps the modulo non-negative.
    const int start = cur.isValid() ? cur.row() * cols + horizontalHeader()->visualIndex(cur.column()) : -1;
    const int total = rows * cols;
    for (int i = 1; i <= total; ++i) {
        const int pos = (start + i + total) % total;
        const int logical = horizontalHeader()->logicalIndex(pos % cols);
        if (isColumnHidden(logical))
            continue;
        const QModelIndex idx = m->index(pos / cols, logical);
        if (displayText(idx).contains(text, Qt::CaseInsensitive)) {
            setCurrentIndex(idx);
            scrollTo(idx);
            return true;
        }
    }
    return false;
}

void DataGrid::showFindDialog()
{
    // One dialog per grid is reused; it is found among the grid's children by its object name.
    auto* dlg = findChild<QDialog*>(QStringLiteral("dlgFind"));
    if (!dlg) {
        dlg = new FindDialog(this);
        dlg->setObjectName(QStringLiteral("dlgFind"));
    }
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
}

void LoadColumnVisibility(const QString& windowKey, DataGrid* grid)
{
    if (!grid->model())
        return;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        // Fixed columns keep their designed visibility.
        if (grid->isFixedColumn(c))
            continue;
        const QString v = ReadIniString(windowKey, QStringLiteral("col%1").arg(c), QStringLiteral("1"));
        // A missing key defaults to "1", which means shown. Only a value that reads as 1 shows the
        // column, so "0", "2" or text that is not a number hide it.
        grid->setColumnHidden(c, v.trimmed().toInt() != 1);
    }
}

void StoreColumnVisibility(const QString& windowKey, int column, bool shown)
{
    // The key is "col" plus the designed column position, the same key LoadColumnVisibility reads.
    WriteIniString(windowKey, QStringLiteral("col%1").arg(column), shown ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace zova
