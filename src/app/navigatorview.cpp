/*
 * Loads pictures from the compiled-in icon resources and draws the navigator: a wrapping icon-mode
 * list of entries, a delegate that paints each entry, and a tab bar that paints its own tabs.
 * setEntries stores each entry's roles-row fields in its item's data, and entry() rebuilds the
 * NavEntry from that data alone. Enter on a selected current entry re-emits itemClicked, so the
 * keyboard and the mouse go down one path.
 */
#include "app/navigatorview.h"

#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionTab>

// Q_INIT_RESOURCE has to be called outside any namespace, so this wrapper sits at file scope.
static void initIconResources() { Q_INIT_RESOURCE(icons); }

namespace zova {

namespace {
QIcon resourceIcon(const QString& name)
{
    // The resource file is registered on the first request; after that, the flag skips the
    // registration.
    static bool loaded = false;
    if (!loaded) {
        initIconResources();
        loaded = true;
    }
    const QString path = QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
    // A name with no picture falls back to unknown.svg. For example, NavigatorImage(7) looks for
    // ":/icons/nav07.svg".
    return QFile::exists(path) ? QIcon(path) : QIcon(QStringLiteral(":/icons/unknown.svg"));
}

void roundedFill(QPainter* p, const QRectF& r, const QColor& fill, const QColor& border)
{
    QPainterPath path;
    path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p->fillPath(path, fill);
    p->setPen(QPen(border, 1));
    p->drawPath(path);
}
} // namespace

// The index is padded to two digits: 7 gives "nav07" and 12 gives "nav12".
QIcon NavigatorImage(int imgindex) { return resourceIcon(QStringLiteral("nav%1").arg(imgindex, 2, 10, QLatin1Char('0'))); }
QIcon NavigatorTabImage(int group) { return resourceIcon(QStringLiteral("tab%1").arg(group, 2, 10, QLatin1Char('0'))); }
QIcon ProgramImage(const QString& name) { return resourceIcon(name); }

NavigatorList::NavigatorList(QWidget* parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    setWordWrap(true);
    setSpacing(6);
    setIconSize(QSize(48, 48));
    // The 118x108 grid leaves 8 pixels around the delegate's fixed 110x100 size.
    setGridSize(QSize(118, 108));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setItemDelegate(new NavigatorDelegate(this));
    // Hover on the viewport is what gives the delegate State_MouseOver.
    viewport()->setAttribute(Qt::WA_Hover);
    setProperty("navigator", true);
}

void NavigatorList::setEntries(const QList<NavEntry>& entries)
{
    // clear() deletes the old items, so an item pointer from before this call must not be used
    // afterwards.
    clear();
    for (const NavEntry& e : entries) {
        auto* item = new QListWidgetItem(NavigatorImage(e.imgindex), e.rolename, this);
        item->setData(RoleIdRole, e.roleid);
        item->setData(FrmNameRole, e.frmname);
        item->setData(ShowTypeRole, e.showtype);
        item->setData(ShareInfoRole, e.shareinfo);
        // imgindex is kept under Qt::UserRole because DecorationRole holds only the icon, and
        // entry() needs the number back.
        item->setData(Qt::UserRole, e.imgindex);
        item->setToolTip(e.rolename);
    }
    // With no current row and no selection, Enter does nothing until an entry is picked.
    setCurrentRow(-1);
    clearSelection();
}

NavEntry NavigatorList::entry(const QListWidgetItem* item) const
{
    // A null item gives a default NavEntry: empty strings and imgindex 0.
    if (!item)
        return {};
    return NavEntry{item->text(), item->data(Qt::UserRole).toInt(), item->data(RoleIdRole).toString(),
                    item->data(FrmNameRole).toString(), item->data(ShowTypeRole).toString(),
                    item->data(ShareInfoRole).toString()};
}

void NavigatorList::leaveEvent(QEvent* event)
{
    QListWidget::leaveEvent(event);
    // The hover look comes from the delegate, so the viewport is repainted to drop the last hover
    // highlight.
    viewport()->update(); // leaving all entries draws them plain
}

void NavigatorList::keyPressEvent(QKeyEvent* event)
{
    // Return and keypad Enter both count. If the current item is not selected, the key goes to
    // QListWidget as usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() && currentItem()->isSelected()) {
        emit itemClicked(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

QSize NavigatorDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {110, 100}; }

void NavigatorDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect.adjusted(2, 2, -2, -2);
    // The cell is cleared to white first, because the backgrounds below are drawn over one
    // another. Selection is drawn last, so it wins over hover and focus.
    p->fillRect(option.rect, Qt::white);
    if (option.state & QStyle::State_HasFocus)
        roundedFill(p, r, QColor(0xf1, 0xf5, 0xfb), QColor(0xc9, 0xd6, 0xe8));
    if (option.state & QStyle::State_MouseOver)
        roundedFill(p, r, QColor(0xe6, 0xf0, 0xfd), QColor(0x9d, 0xc3, 0xf0));
    if (option.state & QStyle::State_Selected)
        roundedFill(p, r, QColor(0xcf, 0xe3, 0xfb), QColor(0x4a, 0x8b, 0xd8));

    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const QSize is(48, 48);
    // The icon is centred 8 pixels below the top of the inset rect. For a 110x100 cell at (0,0), r
    // runs from 2 to 107 horizontally, so the icon's left edge is at 31.
    const QRect iconRect(r.left() + (r.width() - is.width()) / 2, r.top() + 8, is.width(), is.height());
    icon.paint(p, iconRect);

    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetrics fm(option.font);
    const QRect textArea(r.left() + 4, iconRect.bottom() + 4, r.width() - 8, r.bottom() - iconRect.bottom() - 4);
    const QRect needed = fm.boundingRect(textArea, Qt::AlignHCenter | Qt::TextWordWrap, text);
    const QRect band(textArea.left(), r.bottom() - needed.height() - 4, textArea.width(), needed.height() + 2);
    p->setFont(option.font);
    p->setPen(QColor(0x22, 0x33, 0x4a));
    // If the wrapped caption is too tall for the band, it is drawn from the top of the whole text
    // area instead.
    p->drawText(band.top() < textArea.top() ? textArea : band, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    p->restore();
}

NavigatorTabBar::NavigatorTabBar(QWidget* parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

// Every tab has the same size, whatever its caption.
QSize NavigatorTabBar::tabSizeHint(int) const { return {108, 62}; }

void NavigatorTabBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0x24, 0x3b, 0x5a));
    // The cursor position is read at paint time. Hover and mouse tracking trigger the repaints as
    // the mouse moves.
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    for (int i = 0; i < count(); ++i) {
        // Hidden tabs, such as those whose lists are empty, are skipped.
        if (!isTabVisible(i))
            continue;
        const QRect r = tabRect(i);
        const bool current = i == currentIndex();
        if (current) {
            p.fillRect(r, QColor(0xf2, 0xf5, 0xfa));
            p.fillRect(QRect(r.left(), r.top(), 4, r.height()), QColor(0xf3, 0xa4, 0x3a));
        } else if (underMouse() && r.contains(mouse)) {
            p.fillRect(r, QColor(0x33, 0x52, 0x7a));
        }
        const QRect iconRect(r.left() + (r.width() - 26) / 2, r.top() + 7, 26, 26);
        tabIcon(i).paint(&p, iconRect);
        QFont f = font();
        f.setBold(current);
        p.setFont(f);
        p.setPen(current ? QColor(0x1d, 0x3a, 0x5f) : QColor(0xe8, 0xef, 0xf8));
        p.drawText(QRect(r.left(), iconRect.bottom() + 3, r.width(), r.bottom() - iconRect.bottom() - 3),
                   Qt::AlignHCenter | Qt::AlignTop, tabText(i));
    }
}

} // namespace zova
