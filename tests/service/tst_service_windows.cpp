#include "base/prompt.h"
#include "base/session.h"
#include "common/promptfixture.h"
#include "common/testdb.h"
#include "data/params.h"
#include "masterdata/masterdatawindows.h"
#include "print/printpreview.h"
#include "service/frmsh.h"
#include "service/servicewindows.h"
#include "serviceshop.h"
#include "ui/datagrid.h"
#include "ui/pickerdialog.h"
#include "ui/windowregistry.h"

#include <QBrush>
#include <QDateEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace zova;

namespace {

/// The column of a grid whose title ends with the given text ("已送" for "已送", "名称" for "商品|名称").
int columnOf(DataGrid* grid, const QString& title)
{
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString().endsWith(title))
            return c;
    return -1;
}

QString cell(DataGrid* grid, int row, const QString& title)
{
    return grid->model()->index(row, columnOf(grid, title)).data().toString();
}

/// Answers the person picker with the person of the name, or cancels it when name is empty.
void answerPicker(QWidget* d, const QString& name)
{
    auto* p = qobject_cast<PickerDialog*>(d);
    QVERIFY(p);
    QCOMPARE(p->objectName(), QStringLiteral("TfrmSelPsn"));
    if (name.isEmpty()) {
        p->reject();
        return;
    }
    p->show();
    auto* tree = p->findChild<QTreeWidget*>();
    QVERIFY(tree);
    for (int c = 0; c < tree->columnCount(); ++c) {
        const QList<QTreeWidgetItem*> items = tree->findItems(name, Qt::MatchContains | Qt::MatchRecursive, c);
        if (!items.isEmpty()) {
            tree->setCurrentItem(items.first());
            p->choose();
            return;
        }
    }
    QFAIL("no such person in the picker");
}

/// A window of the shop opened on March 2026.
std::unique_ptr<TfrmSh> openOnMarch(const char* className)
{
    std::unique_ptr<TfrmSh> w(qobject_cast<TfrmSh*>(CreateRegisteredWindow(QString::fromLatin1(className), nullptr)));
    if (!w)
        return w;
    w->startDate()->setDate(QDate(2026, 3, 1));
    w->endDate()->setDate(QDate(2026, 3, 31));
    w->show();
    return w;
}

} // namespace

/// The delivery and installation windows as a clerk uses them: listing, the lines of a document,
/// Space and double click on the mark columns with the person picker, refusals and printing.
class TestServiceWindows : public QObject {
    Q_OBJECT
    test::PromptFixture prompt;
    int previews = 0;
    QString person;  ///< the picker's answer; empty: cancelled

private slots:
    void initTestCase()
    {
        RegisterMasterDataWindows();
        RegisterServiceWindows();
        print::SetPreviewHook([this](const print::RenderedReport&) { ++previews; });
    }
    void init()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::LogInAs(QStringLiteral("chief"));
        prompt.start();
        test::ServiceShop();
        test::ExecAll({"insert into person(psno,psname,bmno) values('P1','周杰','D1'),('P2','吴磊','D1')"});
        person = QStringLiteral("周杰");
        SetModalRunner([this](QWidget* d) { answerPicker(d, person); });
    }
    void cleanup() { prompt.finish(); }

    // "仓库送货": the sale with lines to deliver, its two lines; Space on "已送" asks for the
    // person and confirms; a cancelled picker changes nothing; Space on a set mark withdraws it
    // only where the parameter allows, else says why.
    void delivery()
    {
        auto w = openOnMarch("TfrmSh");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("仓库送货"));
        w->query();
        QCOMPARE(w->grid()->model()->rowCount(), 1);
        QCOMPARE(cell(w->grid(), 0, QStringLiteral("单据编号")), QStringLiteral("000001"));
        QCOMPARE(cell(w->grid(), 0, QStringLiteral("购货单位")), QStringLiteral("王先生'家"));
        DataGrid* lines = w->lineGrid();
        QCOMPARE(lines->model()->rowCount(), 2);
        QCOMPARE(cell(lines, 1, QStringLiteral("名称")), QStringLiteral("空调"));

        const int done = columnOf(lines, QStringLiteral("已送"));
        person.clear();
        lines->setCurrentIndex(lines->model()->index(1, done));
        QTest::keyClick(lines, Qt::Key_Space);
        QCOMPARE(cell(lines, 1, QStringLiteral("已送")), QString());
        QVERIFY(!LineHasMark(1, 2, ServiceMark::Delivery));

        person = QStringLiteral("周杰");
        QTest::keyClick(lines, Qt::Key_Space);
        QCOMPARE(cell(lines, 1, QStringLiteral("已送")), QStringLiteral("√"));
        QCOMPARE(cell(lines, 1, QStringLiteral("送货人")), QStringLiteral("周杰"));
        QVERIFY(!cell(lines, 1, QStringLiteral("送货时间")).isEmpty());
        QCOMPARE(cell(lines, 0, QStringLiteral("已送")), QString());
        QCOMPARE(lines->currentIndex(), lines->model()->index(1, done));

        QVERIFY(prompt->texts().isEmpty());
        SetParam(ParamId::CancelDelivery, QStringLiteral("0"));
        QTest::keyClick(lines, Qt::Key_Space);
        QCOMPARE(prompt->texts(), QStringList{"已设置为不允许取消"});
        QCOMPARE(cell(lines, 1, QStringLiteral("已送")), QStringLiteral("√"));

        SetParam(ParamId::CancelDelivery, QStringLiteral("1"));
        QTest::keyClick(lines, Qt::Key_Space);
        QCOMPARE(cell(lines, 1, QStringLiteral("已送")), QString());
        QCOMPARE(cell(lines, 1, QStringLiteral("送货人")), QString());

        // the state "已送" lists nothing now; "未送" the sale
        w->setState(1);
        w->query();
        QCOMPARE(w->grid()->model()->rowCount(), 0);
        w->setState(2);
        w->query();
        QCOMPARE(w->grid()->model()->rowCount(), 1);
    }

    // "售后安装": every line of the retail sale; a double click on "安装卡签收" signs and on "已装"
    // installs (each its own mark), on a goods column nothing.
    void installation()
    {
        auto w = openOnMarch("TfrmServ");
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("售后安装"));
        w->setType(2);
        w->query();
        QCOMPARE(w->grid()->model()->rowCount(), 1);
        DataGrid* lines = w->lineGrid();
        QCOMPARE(lines->model()->rowCount(), 2);

        person = QStringLiteral("吴磊");
        w->toggleAt(0, columnOf(lines, QStringLiteral("安装卡签收")));
        QCOMPARE(cell(lines, 0, QStringLiteral("安装卡签收")), QStringLiteral("√"));
        QCOMPARE(cell(lines, 0, QStringLiteral("签收人")), QStringLiteral("吴磊"));
        QCOMPARE(cell(lines, 0, QStringLiteral("已装")), QString());
        w->toggleAt(1, columnOf(lines, QStringLiteral("安装人")));
        QCOMPARE(cell(lines, 1, QStringLiteral("已装")), QStringLiteral("√"));
        QCOMPARE(cell(lines, 1, QStringLiteral("安装人")), QStringLiteral("吴磊"));
        w->toggleAt(1, columnOf(lines, QStringLiteral("数量")));
        QVERIFY(LineHasMark(2, 2, ServiceMark::Installation));
        QVERIFY(!LineHasMark(2, 2, ServiceMark::Signing));
        QVERIFY(prompt->texts().isEmpty());
    }

    // "打印": the note in the preview, the counter up by one and the row drawn in red.
    void printing()
    {
        auto w = openOnMarch("TfrmSh");
        QVERIFY(w);
        w->query();
        QCOMPARE(cell(w->grid(), 0, QStringLiteral("打印次数")).toInt(), 0);
        QVERIFY(w->grid()->model()->index(0, 0).data(Qt::ForegroundRole).isNull());
        previews = 0;
        w->printNote();
        QCOMPARE(previews, 1);
        QCOMPARE(cell(w->grid(), 0, QStringLiteral("打印次数")), QStringLiteral("1"));
        QCOMPARE(w->grid()->model()->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    }
};

QTEST_MAIN(TestServiceWindows)
#include "tst_service_windows.moc"
