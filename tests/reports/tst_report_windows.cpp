#include "base/prompt.h"
#include "base/session.h"
#include "base/settings.h"
#include "common/testdb.h"
#include "documents/documentwindows.h"
#include "masterdata/masterdatawindows.h"
#include "print/printpreview.h"
#include "reports/frmbook.h"
#include "reports/frmdjqry.h"
#include "reports/frmdjqrysel.h"
#include "reports/doclist.h"
#include "reports/frmjxcje.h"
#include "reports/frmkcfb.h"
#include "reports/frmtzdj.h"
#include "reports/reportwindows.h"
#include "sheet/sheetreader.h"
#include "stockfixture.h"
#include "ui/datagrid.h"
#include "ui/frmsetup.h"
#include "ui/gridexport.h"
#include "ui/windowregistry.h"

#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace zova;

namespace {

void setMarch(TfrmReport& w)
{
    w.startDate()->setDate(QDate(2026, 3, 1));
    w.endDate()->setDate(QDate(2026, 3, 31));
}

QStringList printedTexts(const print::RenderedReport& r)
{
    QStringList t;
    for (const print::RenderedPage& p : r.pages)
        t << p.texts();
    return t;
}

} // namespace

class TestReportWindows : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;
    print::RenderedReport printed;
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        RegisterMasterDataWindows();
        RegisterDocumentWindows();
        RegisterReportWindows();
        print::SetPreviewHook([this](const print::RenderedReport& r) { printed = r; });
    }
    void init()
    {
        test::StartAs(prompt);
        SystemParams.DocNoWidth = 4;
        SystemParams.EditAfterSave = 1;
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::StockShop();
        QFile::remove(IniPath());
    }

    // A column hidden in zova.ini is neither shown, printed nor exported; the print has the
    // title and both condition lines; the export reads back from .xls and .xlsx with the figures
    // and footers of the grid, names without the extension getting it appended.
    void hiddenColumnPrintAndExport()
    {
        WriteIniString(QStringLiteral("JxcJe"), QStringLiteral("col5"), QStringLiteral("0"));
        TfrmJxcJe w;
        QVERIFY(w.grid()->isColumnHidden(5));
        QVERIFY(!ExportGridToExcel(nullptr)); // nothing to export before a query
        setMarch(w);
        QTest::mouseClick(w.queryButton(), Qt::LeftButton);
        QCOMPARE(w.grid()->model()->rowCount(), 3);
        QCOMPARE(w.progressBar()->value(), w.progressBar()->maximum());

        w.printReport();
        const QStringList texts = printedTexts(printed);
        QVERIFY(texts.contains(QStringLiteral("商品进销存成本汇总表")));
        QVERIFY(texts.join(u'\n').contains(QStringLiteral("日期：2026-03-01 至 2026-03-31")));
        QVERIFY(texts.join(u'\n').contains(QStringLiteral("品牌：全部    仓库：全部")));
        QVERIFY(texts.contains(QStringLiteral("1320.00")));
        QVERIFY(!texts.contains(QStringLiteral("1000.00"))); // the hidden opening amount

        struct Case {
            QString chosen, written;
            bool xlsx;
        };
        const QList<Case> cases{{QStringLiteral("a"), QStringLiteral("a.xls"), false},
                                {QStringLiteral("b.XLS"), QStringLiteral("b.XLS.xls"), false},
                                {QStringLiteral("c.xls"), QStringLiteral("c.xls"), false},
                                {QStringLiteral("d"), QStringLiteral("d.xlsx"), true}};
        for (const Case& c : cases) {
            SetExportFileChooser([&](bool* xlsx) {
                *xlsx = c.xlsx;
                return dir.filePath(c.chosen);
            });
            QVERIFY(ExportGridToExcel(w.grid()));
            SheetTable t;
            QString error;
            QVERIFY2(ReadSheetFile(dir.filePath(c.written), &t, &error), qPrintable(c.written + error));
            QCOMPARE(t.rowCount(), 1 + 3 + 1);
            QCOMPARE(t.cell(0, 0), QStringLiteral("商品编码"));
            // the spaces that spread the titles in the grid stay out of the file
            QVERIFY(!t.row(0).contains(QStringLiteral("期初|金额")));
            QVERIFY(t.row(0).contains(QStringLiteral("期末|金额")));
            QCOMPARE(t.row(1).mid(0, 5), (QStringList{"0101001", "冰箱", "BCD-200", "台", "10"}));
            QVERIFY(t.row(1).contains(QStringLiteral("1320")));
            QCOMPARE(t.cell(4, 3), QStringLiteral("合计："));
            QVERIFY(t.row(4).contains(QStringLiteral("1830")));
        }
        // a folder that cannot be written: the reason, and no file
        SetExportFileChooser([&](bool* xlsx) {
            *xlsx = false;
            return dir.filePath(QStringLiteral("missing/folder/e"));
        });
        QVERIFY(!ExportGridToExcel(w.grid()));
        QVERIFY(prompt.last().startsWith(QStringLiteral("导出失败(")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/folder/e.xls"))));
        SetExportFileChooser({});
    }

    // The display settings: a click hides or shows the column at once and stores it; a new
    // window of the same key reads it back; fixed columns are neither changed nor stored.
    void displaySettingsRoundTrip()
    {
        {
            TfrmBook w;
            TfrmSetup dlg(QStringLiteral("Book"), w.grid());
            QCOMPARE(dlg.list()->count(), 15);
            QCOMPARE(dlg.list()->item(6)->text(), QStringLiteral("收入|数量"));
            dlg.list()->item(6)->setCheckState(Qt::Unchecked);
            QVERIFY(w.grid()->isColumnHidden(6));
            QCOMPARE(ReadIniString(QStringLiteral("Book"), QStringLiteral("col6"), {}), QStringLiteral("0"));
        }
        {
            TfrmBook w;
            QVERIFY(w.grid()->isColumnHidden(6));
            QVERIFY(!w.grid()->isColumnHidden(7));
            TfrmSetup dlg(QStringLiteral("Book"), w.grid());
            QCOMPARE(dlg.list()->item(6)->checkState(), Qt::Unchecked);
            dlg.list()->item(6)->setCheckState(Qt::Checked);
            QVERIFY(!w.grid()->isColumnHidden(6));
        }
        QCOMPARE(ReadIniString(QStringLiteral("Book"), QStringLiteral("col6"), {}), QStringLiteral("1"));

        DataGrid g;
        RowSet rows({"a", "b"});
        RowSetModel m(&rows);
        g.setModel(&m);
        g.setColumn(0, GridColumn{{}, false, false, true});
        WriteIniString(QStringLiteral("Fixed"), QStringLiteral("col0"), QStringLiteral("0"));
        LoadColumnVisibility(QStringLiteral("Fixed"), &g);
        QVERIFY(!g.isColumnHidden(0));
        TfrmSetup dlg(QStringLiteral("Fixed"), &g);
        QCOMPARE(dlg.list()->item(0)->checkState(), Qt::Unchecked);
        dlg.list()->item(0)->setCheckState(Qt::Checked);
        dlg.list()->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(!g.isColumnHidden(0));
        QVERIFY(g.isColumnHidden(1));
        QCOMPARE(ReadIniString(QStringLiteral("Fixed"), QStringLiteral("col0"), {}), QStringLiteral("0"));
    }

    // Picker boxes: Enter on an empty box opens the picker, Backspace clears code and text so
    // that line 2 of the print says "全部" again; the ledger's required boxes and "联查".
    void pickerBoxesAndLedger()
    {
        TfrmBook w;
        setMarch(w);
        QTest::mouseClick(w.queryButton(), Qt::LeftButton);
        QCOMPARE(prompt.last(), QStringLiteral("请选择仓库"));
        QCOMPARE(prompt.entries().last().caption, QStringLiteral("错误"));

        QStringList opened;
        SetModalRunner([&](QWidget* dlg) { opened << dlg->objectName(); });
        ReportBox* ck = w.box(QStringLiteral("ck"));
        QTest::keyClick(ck->edit(), Qt::Key_Return);
        QCOMPARE(opened, QStringList{QStringLiteral("TfrmSelCk")});
        SetModalRunner({});
        ck->choose(QStringLiteral("01"), QStringLiteral("一号库"));
        QTest::mouseClick(w.queryButton(), Qt::LeftButton);
        QCOMPARE(prompt.last(), QStringLiteral("请选择商品"));
        w.box(QStringLiteral("spno"))->choose(QStringLiteral("0101001"), QStringLiteral("冰箱(BCD-200)"));
        QVERIFY(w.query());
        QCOMPARE(w.grid()->model()->rowCount(), 7);
        w.printReport();
        QVERIFY(printedTexts(printed).join(u'\n').contains(QStringLiteral("仓库：一号库    商品：冰箱(BCD-200)")));

        // drill-down: nothing on the carried-forward row, the purchase window on a purchase
        QWidget page;
        SetNavigatorPageLookup([&](const QString&) { return &page; });
        w.grid()->setCurrentIndex(w.grid()->model()->index(0, 0));
        QVERIFY(!w.openDocument());
        w.grid()->setCurrentIndex(w.grid()->model()->index(1, 0));
        QWidget* doc = w.openDocument();
        QVERIFY(doc);
        QCOMPARE(doc->objectName(), QStringLiteral("TfrmDjCg"));
        SetNavigatorPageLookup({});

        QTest::keyClick(ck->edit(), Qt::Key_Backspace);
        QVERIFY(ck->value().code.isEmpty() && ck->edit()->text().isEmpty());
    }

    // "调整单": nothing to adjust says so; otherwise the list, the two documents and an empty
    // grid until the next query.
    void costAdjustmentHandOver()
    {
        TfrmJxcJe w;
        setMarch(w);
        w.box(QStringLiteral("ck"))->choose(QStringLiteral("02"), QStringLiteral("二号库"));
        QVERIFY(w.query());
        w.adjust();
        QCOMPARE(prompt.last(), QStringLiteral("无需要调整商品"));

        w.box(QStringLiteral("ck"))->clear();
        QVERIFY(w.query());
        QStringList listed;
        SetModalRunner([&](QWidget* d) {
            auto* tz = qobject_cast<TfrmTzDj*>(d);
            QVERIFY(tz);
            listed << tz->grid()->model()->index(0, 0).data().toString() << tz->grid()->footerText(3);
            QTest::mouseClick(tz->findChild<QPushButton*>(QStringLiteral("btnCreate")), Qt::LeftButton);
        });
        w.adjust();
        SetModalRunner({});
        QCOMPARE(listed, (QStringList{"0101003", "-10.00"}));
        QCOMPARE(prompt.last(), QStringLiteral("生成单据成功"));
        QCOMPARE(test::Count(QStringLiteral("select count(*) from djm where djtype in ('501','502') and djdate='2026-03-31'")), 2);
        QCOMPARE(w.grid()->model()->rowCount(), 0);
        // the adjustment takes the value out: queried again, nothing is left to adjust
        QVERIFY(w.query());
        w.adjust();
        QCOMPARE(prompt.last(), QStringLiteral("无需要调整商品"));
    }

    // A click on a title sorts the movement summary; the next click on it reverses the order.
    void titleClickSorts()
    {
        QWidget* win = CreateRegisteredWindow(QStringLiteral("TfrmJxcSl"), nullptr);
        auto* w = qobject_cast<TfrmReport*>(win);
        QVERIFY(w);
        setMarch(*w);
        QVERIFY(w->query());
        const int qmsl = 13;
        QCOMPARE(w->grid()->model()->headerData(qmsl, Qt::Horizontal).toString(), QStringLiteral("数        量|期末"));
        auto firstCode = [&] { return w->grid()->model()->index(0, 0).data().toString(); };
        // the sorted column draws its arrow (pointing up, then down) at its right; no other does
        win->resize(1800, 500);
        win->show();
        QHeaderView* header = w->grid()->horizontalHeader();
        auto arrowAt = [&](int section) {
            QCoreApplication::processEvents();
            const QImage shot = header->grab().toImage();
            const int right = header->sectionViewportPosition(section) + header->sectionSize(section);
            QList<int> rows;  // the rows of the section's right end holding the arrow's colour
            for (int y = 0; y < shot.height(); ++y)
                for (int x = std::max(0, right - 14); x < std::min(shot.width(), right - 2); ++x)
                    if (qAbs(shot.pixelColor(x, y).red() - 0x1c) < 24 && qAbs(shot.pixelColor(x, y).blue() - 0x45) < 24)
                        rows << y;
            return rows;
        };
        QVERIFY(arrowAt(qmsl).isEmpty());
        emit header->sectionClicked(qmsl);
        QCOMPARE(firstCode(), QStringLiteral("0101003"));
        const QList<int> up = arrowAt(qmsl);
        QVERIFY(!up.isEmpty());
        QVERIFY(arrowAt(qmsl - 1).isEmpty());
        emit header->sectionClicked(qmsl);
        QCOMPARE(firstCode(), QStringLiteral("0101001"));
        const QList<int> down = arrowAt(qmsl);
        QVERIFY(!down.isEmpty());
        // up: its tip is its top row, so the widest row is at the bottom; down the other way round
        QVERIFY(up.count(up.last()) > up.count(up.first()));
        QVERIFY(down.count(down.first()) > down.count(down.last()));
        delete win;
    }

    // A statement opens on the first day of the month, refuses to run without its supplier with
    // the message in the window, and prints its own title with the supplier in line 2; the
    // settlement summary shows its two-level titles.
    void statementAndSummaryWindows()
    {
        std::unique_ptr<QWidget> page(CreateRegisteredWindow(QStringLiteral("TfrmSellerDz"), nullptr));
        auto* w = qobject_cast<TfrmReport*>(page.get());
        QVERIFY(w);
        const QDate today = QDate::currentDate();
        QCOMPARE(w->startDate()->date(), QDate(today.year(), today.month(), 1));
        QTest::mouseClick(w->queryButton(), Qt::LeftButton);
        QCOMPARE(prompt.last(), QStringLiteral("请选择厂商"));
        QCOMPARE(prompt.entries().last().caption, QStringLiteral("提示"));
        QCOMPARE(w->grid()->model()->rowCount(), 0);
        w->box(QStringLiteral("seller"))->choose(QStringLiteral("S1"), QStringLiteral("海尔商贸"));
        QVERIFY(w->query());
        QCOMPARE(w->grid()->model()->index(0, 3).data().toString(), QStringLiteral("期初"));
        w->printReport();
        const QString texts = printedTexts(printed).join(u'\n');
        QVERIFY(texts.contains(QStringLiteral("厂商对账单")));
        QVERIFY(texts.contains(QStringLiteral("厂商：海尔商贸")));

        std::unique_ptr<QWidget> tj(CreateRegisteredWindow(QStringLiteral("TfrmXsTj"), nullptr));
        auto* t = qobject_cast<TfrmReport*>(tj.get());
        QVERIFY(t);
        QCOMPARE(t->grid()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("销售|无税金额"));
        QVERIFY(t->query());
        QCOMPARE(t->grid()->model()->index(t->grid()->model()->rowCount() - 1, 0).data().toString(), QStringLiteral("合计"));
    }

    // The status line shows the member's note on its last run: a margin report over months not
    // yet costed says so, a sales report says nothing.
    void statusLineNote()
    {
        TfrmReport margin(QStringLiteral("TfrmCbMlb"));
        QVERIFY(margin.statusLine()->text().isEmpty());
        QVERIFY(margin.query());
        QCOMPARE(margin.statusLine()->text(), QStringLiteral("尚未计算成本，毛利未计成本"));
        TfrmReport sales(QStringLiteral("TfrmXsDay"));
        QVERIFY(sales.query());
        QVERIFY(sales.statusLine()->text().isEmpty());
    }

    // The goods distribution shows the warehouses of the current goods item beside it.
    void distributionWindow()
    {
        TfrmKcfb w;
        QVERIFY(w.query());
        QCOMPARE(w.warehouseGrid()->model()->rowCount(), 2);
        w.grid()->setCurrentIndex(w.grid()->model()->index(1, 0));
        QCOMPARE(w.warehouseGrid()->model()->index(0, 1).data().toString(), QStringLiteral("一号库"));
        // the warehouse panel shows its quantity column whole
        w.resize(1000, 600);
        w.show();
        QTableView* ck = w.warehouseGrid();
        QVERIFY(ck->columnViewportPosition(2) + ck->columnWidth(2) <= ck->viewport()->width());
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("btnPrint")));
    }

    // "单据列表": "查询" asks the conditions kept from the last query (standing as left), lists
    // the lines of that range; "查看" of a document voided or removed since says so instead of
    // opening an empty window.
    void documentList()
    {
        QStringList asked;
        SetModalRunner([&](QWidget* d) {
            auto* sel = qobject_cast<TfrmDjQrySel*>(d);
            QVERIFY(sel);
            asked << DateText(sel->startDate()->date()) + u' ' + DateText(sel->endDate()->date());
            sel->startDate()->setDate(QDate(2026, 3, 1));
            sel->endDate()->setDate(QDate(2026, 3, 31));
            sel->accept();
        });
        TfrmDjQry w;
        w.query();
        w.query();
        SetModalRunner({});
        QCOMPARE(asked.value(1), QStringLiteral("2026-03-01 2026-03-31"));
        QSet<qint64> pids;
        for (int r = 0; r < w.model()->rowCount(); ++r)
            pids << w.model()->pid(r);
        QCOMPARE(pids, (QSet<qint64>{2, 3, 4}));  // March's goods documents; the adjustments (501, 502) are no list's

        auto viewDocument = [&](qint64 pid) {
            for (int r = 0; r < w.model()->rowCount(); ++r)
                if (w.model()->pid(r) == pid)
                    w.grid()->setCurrentIndex(w.model()->index(r, 0));
            prompt.clear();
            w.view();
            return prompt.texts();
        };
        test::ExecAll({"insert into djm11(pid,djtype,djno,djdate) select pid,djtype,djno,djdate from djm where pid=3",
                       "delete from djm where pid in (2,3)"});
        QCOMPARE(viewDocument(3), QStringList{"单据已作废"});
        QCOMPARE(viewDocument(2), QStringList{"单据不存在"});
    }
};

QTEST_MAIN(TestReportWindows)
#include "tst_report_windows.moc"
