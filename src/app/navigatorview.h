#pragma once

#include "base/navigator.h"

#include <QIcon>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTabBar>

namespace zova {

/// The picture of a navigator entry by its imgindex (a generic one for an index without picture).
QIcon NavigatorImage(int imgindex);
/// The picture of a tab by its group number (0: the help page).
QIcon NavigatorTabImage(int group);
/// A picture of the program by name: "help", "about", "exit".
QIcon ProgramImage(const QString& name);

/// Item data of a navigator entry.
enum NavRole { RoleIdRole = Qt::UserRole + 1, FrmNameRole, ShowTypeRole, ShareInfoRole };

/// The list of large icons on one tab page.
class NavigatorList : public QListWidget {
    Q_OBJECT
public:
    explicit NavigatorList(QWidget* parent = nullptr);
    /// Replaces the entries; none is highlighted afterwards.
    void setEntries(const QList<NavEntry>& entries);
    NavEntry entry(const QListWidgetItem* item) const;

protected:
    void leaveEvent(QEvent* event) override;
    /// Enter opens the current entry as a click does.
    void keyPressEvent(QKeyEvent* event) override;
};

/// Draws an entry: white, then the focus, hover and selection backgrounds in that order, the
/// picture centred near the top and the caption word-wrapped in a band at the bottom.
class NavigatorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

/// The column of tabs along the left edge: picture above a horizontal caption.
class NavigatorTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit NavigatorTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zova
