#include "base/prompt.h"
#include "base/settings.h"
#include "common/testdb.h"
#include "ui/datagrid.h"
#include "ui/formhelpers.h"
#include "ui/skin.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

using namespace zova;

namespace {
QStandardItem* cell(const QVariant& v)
{
    auto* i = new QStandardItem;
    i->setData(v, Qt::DisplayRole);
    return i;
}

/// Goods, name, quantity, amount, remark.
void fill(QStandardItemModel& m)
{
    m.setColumnCount(5);
    m.setHorizontalHeaderLabels({"商品编码", "商品名称", "销售|数量", "销售|金额", "备注"});
    m.appendRow({cell("A1"), cell("冰箱"), cell(1.5), cell(1.125), cell("Haier")});
    m.appendRow({cell("A2"), cell("洗衣机"), cell(2), cell(2.0), cell(QVariant())});
    m.appendRow({cell("A3"), cell("空调"), cell(QVariant()), cell("abc"), cell("haier 旗舰")});
}

void writeIni(const QString& text)
{
    // Qt keeps a parsed copy of the file and rereads it only when its size or
    // time changes; a rewrite of the same size within one second would go unseen.
    static int rewrites = 0;
    QFile f(IniPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    f.flush();
    f.setFileTime(QDateTime::currentDateTime().addSecs(++rewrites * 10), QFileDevice::FileModificationTime);
}
} // namespace

class TestWidgets : public QObject {
    Q_OBJECT

    ScriptedPrompt prompt;

private slots:
    void initTestCase()
    {
        Prompt::install(&prompt);
        SetAppDir(test::ScratchDir());
    }
    void cleanupTestCase() { Prompt::install(nullptr); }

    void footerSumsInTheColumnsFormat()
    {
        QStandardItemModel m;
        fill(m);
        DataGrid g;
        g.setModel(&m);
        QVERIFY(!g.footerVisible());
        g.setColumn(1, {QString(), false, true});
        g.setColumn(2, {QString(), true});
        g.setColumn(3, {QStringLiteral("0.00"), true});
        QVERIFY(g.footerVisible());
        QCOMPARE(g.footerText(0), QString());
        QCOMPARE(g.footerText(1), QStringLiteral("合计："));
        QCOMPARE(g.footerText(2), QStringLiteral("3.5"));
        QCOMPARE(g.footerText(3), QStringLiteral("3.13")); // 1.125 + 2, a text that is no number adds nothing
        QCOMPARE(g.displayText(m.index(0, 3)), QStringLiteral("1.13"));
        QCOMPARE(g.displayText(m.index(1, 2)), QStringLiteral("2"));
        m.setData(m.index(1, 3), 10.0);
        QCOMPARE(g.footerText(3), QStringLiteral("11.13"));
        m.removeRow(0);
        QCOMPARE(g.footerText(2), QStringLiteral("2"));
        QCOMPARE(g.footerText(3), QStringLiteral("10.00"));
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // the banded titles take two lines
        QVERIFY(g.horizontalHeader()->height() > g.verticalHeader()->defaultSectionSize() * 1.5);
    }

    // The row numbers of a long report show whole ("1000", not "1(" cut by a narrow header).
    void rowNumbersWhole()
    {
        QStandardItemModel m(1000, 2);
        DataGrid g;
        g.setModel(&m);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.scrollToBottom();
        QCoreApplication::processEvents();
        QVERIFY(g.verticalHeader()->width() >= g.verticalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("1000")));
    }

    // Column visibility from zova.ini: missing keys show, 1 shows, anything else hides, fixed columns stay.
    void columnVisibility_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QList<bool>>("hidden");
        QTest::newRow("no file") << QString() << QList<bool>{false, false, false, false, false};
        QTest::newRow("one hidden") << "[XsDay]\ncol1=0\n" << QList<bool>{false, true, false, false, false};
        QTest::newRow("not a number hides") << "[XsDay]\ncol3=abc\ncol4=1\n" << QList<bool>{false, false, false, true, false};
        QTest::newRow("fixed column stays") << "[XsDay]\ncol0=0\ncol2=0\n" << QList<bool>{false, false, true, false, false};
        QTest::newRow("another window's section") << "[Book]\ncol1=0\n" << QList<bool>{false, false, false, false, false};
    }
    void columnVisibility()
    {
        QFETCH(QString, ini);
        QFETCH(QList<bool>, hidden);
        QFile::remove(IniPath());
        if (!ini.isNull())
            writeIni(ini);
        QStandardItemModel m;
        fill(m);
        DataGrid g;
        g.setModel(&m);
        GridColumn fixed;
        fixed.fixed = true;
        g.setColumn(0, fixed);
        g.setColumnHidden(4, true); // designed hidden, but governed by the settings
        LoadColumnVisibility(QStringLiteral("XsDay"), &g);
        for (int c = 0; c < 5; ++c)
            QVERIFY2(g.isColumnHidden(c) == hidden[c], qPrintable(QString::number(c)));
        StoreColumnVisibility(QStringLiteral("XsDay"), 2, false);
        QCOMPARE(ReadIniString(QStringLiteral("XsDay"), QStringLiteral("col2"), QString()), QStringLiteral("0"));
    }

    void enterMovesOverVisibleCells()
    {
        QStandardItemModel m;
        fill(m);
        DataGrid g;
        g.setModel(&m);
        g.setColumnHidden(2, true);
        g.show();
        g.setCurrentIndex(m.index(0, 1));
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.currentIndex(), m.index(0, 3)); // the hidden column is passed over
        QTest::keyClick(&g, Qt::Key_Enter);
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.currentIndex(), m.index(1, 0)); // on to the next row
        g.setCurrentIndex(m.index(2, 4));
        QTest::keyClick(&g, Qt::Key_Return);
        QCOMPARE(g.currentIndex(), m.index(2, 4)); // the last cell stays
    }

    // A number column's editor takes no letters; a value the model refuses keeps the focus in its
    // cell, open for the value to be typed again, where an accepted one moves on.
    void refusedValueKeepsTheCell()
    {
        struct Model : QStandardItemModel {
            bool setData(const QModelIndex& index, const QVariant& value, int role) override
            {
                // amounts above 100 are refused
                if (role == Qt::EditRole && index.column() == 3 && value.toString().toDouble() > 100)
                    return false;
                return QStandardItemModel::setData(index, value, role);
            }
        } m;
        fill(m);
        // amounts typed as text, as the document grids hand them to their editors
        m.setItem(0, 3, cell(QStringLiteral("1.125")));
        m.setItem(1, 3, cell(QStringLiteral("2")));
        DataGrid g;
        g.setModel(&m);
        GridColumn amount;
        amount.format = QStringLiteral("0.00");
        g.setColumn(3, amount);
        g.setEditTriggers(QAbstractItemView::AllEditTriggers);
        g.show();
        auto openEditor = [&g]() -> QLineEdit* {
            for (QLineEdit* e : g.viewport()->findChildren<QLineEdit*>())
                if (e->isVisible())
                    return e;
            return nullptr;
        };
        auto type = [&g, &openEditor](const QModelIndex& index, const QString& text) -> QLineEdit* {
            g.commitEdit();
            QCoreApplication::processEvents();
            g.setCurrentIndex(index); // the editor opens as the cell becomes current
            QLineEdit* e = openEditor();
            if (!e)
                return nullptr;
            e->selectAll();
            QTest::keyClicks(e, text);
            e->setProperty("typed", e->text());
            QTest::keyClick(e, Qt::Key_Return);
            QCoreApplication::processEvents();
            return e;
        };
        QLineEdit* e = type(m.index(0, 3), QStringLiteral("2a5"));
        QVERIFY(e);
        QCOMPARE(e->property("typed").toString(), QStringLiteral("25"));
        QCOMPARE(m.index(0, 3).data().toString(), QStringLiteral("25"));
        QCOMPARE(g.currentIndex(), m.index(0, 4)); // accepted: on to the next cell
        QVERIFY(type(m.index(1, 3), QStringLiteral("500")));
        QCOMPARE(m.index(1, 3).data().toString(), QStringLiteral("2"));
        QCOMPARE(g.currentIndex(), m.index(1, 3)); // refused: the cell keeps the focus
        QVERIFY(openEditor()); // open for the value again
        // a text column takes letters as before
        QVERIFY(type(m.index(1, 4), QStringLiteral("ab1")));
        QCOMPARE(m.index(1, 4).data().toString(), QStringLiteral("ab1"));
    }

    // Windows and dialogs never run off the screen's free area.
    void windowsFitTheScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QDialog big;
        FitToScreen(&big, QSize(area.width() + 300, area.height() + 200));
        QVERIFY(big.width() < area.width() && big.height() < area.height());
        QVERIFY(area.contains(big.geometry()));
        QDialog small;
        FitToScreen(&small, QSize(300, 200));
        QCOMPARE(small.size(), QSize(300, 200));
        // once kept on screen, any window shown too large is fitted
        KeepWindowsOnScreen(qApp);
        QDialog shown;
        shown.resize(area.width() + 100, area.height() + 100);
        shown.show();
        QVERIFY(shown.width() < area.width() && shown.height() < area.height());
    }

    void findGoesRoundOnce()
    {
        QStandardItemModel m;
        fill(m);
        DataGrid g;
        g.setModel(&m);
        g.setCurrentIndex(m.index(0, 0));
        QVERIFY(g.findNext(QStringLiteral("HAIER")));
        QCOMPARE(g.currentIndex(), m.index(0, 4));
        QVERIFY(g.findNext(QStringLiteral("haier")));
        QCOMPARE(g.currentIndex(), m.index(2, 4));
        QVERIFY(g.findNext(QStringLiteral("haier"))); // round to the first again
        QCOMPARE(g.currentIndex(), m.index(0, 4));
        g.setColumnHidden(4, true);
        QVERIFY(!g.findNext(QStringLiteral("haier")));
        QVERIFY(g.findNext(QStringLiteral("1.125"))); // as shown, in its format
        QVERIFY(!g.contextMenu()->actions().isEmpty());
        QCOMPARE(g.contextMenu()->actions().first()->text(), QStringLiteral("查找..."));
    }

    void plainWidgetsKeepTheDefaultLook()
    {
        ApplySkin(*qApp);
        QWidget skinned;
        auto* a = new QPushButton(QStringLiteral("确定"), &skinned);
        QWidget plain;
        auto* b = new QPushButton(QStringLiteral("确定"), &plain);
        MarkPlain(&plain);
        auto* later = new QPushButton(QStringLiteral("确定"), &plain); // a child that comes later
        for (QPushButton* p : {a, b, later})
            p->setFixedSize(80, 28);
        later->move(0, 40);
        skinned.show();
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        const QImage sa = a->grab().toImage();
        const QImage sb = b->grab().toImage();
        // the sheet's buttons are bluish; Fusion's own are grey
        const QColor ca = sa.pixelColor(40, 14);
        const QColor cb = sb.pixelColor(40, 14);
        QVERIFY2(ca.blue() - ca.red() > 5, qPrintable(ca.name()));
        QVERIFY2(qAbs(cb.blue() - cb.red()) <= 3, qPrintable(cb.name()));
        const QColor cl = later->grab().toImage().pixelColor(40, 14);
        QVERIFY2(qAbs(cl.blue() - cl.red()) <= 3, qPrintable(cl.name()));
        qApp->setStyleSheet(QString());
    }

    void registryCreatesByClassName()
    {
        RegisterWindow(QStringLiteral("TfrmProbe"), [](QWidget* parent, const QString& info) -> QWidget* {
            auto* w = new QWidget(parent);
            w->setWindowTitle(info);
            return w;
        });
        QVERIFY(IsWindowRegistered(QStringLiteral("TfrmProbe")));
        QWidget page;
        QWidget* w = OpenEmbedded(QStringLiteral("TfrmProbe"), &page, QStringLiteral("标题"));
        QVERIFY(w);
        QCOMPARE(w->objectName(), QStringLiteral("TfrmProbe"));
        QCOMPARE(w->windowTitle(), QStringLiteral("标题"));
        QCOMPARE(w->parentWidget(), &page);
        QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
        QWidget* second = OpenEmbedded(QStringLiteral("TfrmProbe"), &page);
        QVERIFY(second != w);
        QPointer<QWidget> gone(w);
        w->close(); // an embedded window is freed when it closes
        QTRY_VERIFY(!gone);
        QVERIFY(!CreateRegisteredWindow(QStringLiteral("TfrmNoSuch"), &page));
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
