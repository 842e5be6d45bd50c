/*
 * Drives the report designer and the print preview through real widgets and synthetic mouse
 * events, then checks the template document, the saved file and the rendered report. initTestCase
 * points the application directory at a temporary directory, installs a scripted prompt that
 * records questions and supplies queued answers, and sets a preview hook that keeps the last
 * rendered report in shown and counts calls in previews. init clears the prompt before each test.
 * installTemplate writes the default template for a caption into the rep subfolder, so tests that
 * call it start from a known layout. The last test removes the hook to open the real preview
 * dialog and sets it again at its end.
 */
#include "print/doctemplates.h"
#include "print/frmreportdesigner.h"
#include "print/printpreview.h"

#include "base/prompt.h"
#include "base/settings.h"
#include "common/testdb.h"
#include "ui/skin.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace zova;
using namespace zova::print;

namespace {

// Sends the event straight to w. The causing button is left for presses and releases and none for
// moves, while buttons carries the held state, so callers pass Qt::NoButton on release.
void mouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

/// The index of the object whose text is t in a band.
int find(const ReportTemplate& t, BandKind band, const QString& text)
{
    // A missing band yields -1, because the loop tests b before reading its objects.
    const ReportBand* b = t.band(band);
    for (int i = 0; b && i < b->objects.size(); ++i)
        if (b->objects[i].text == text)
            return i;
    return -1;
}

// Finds the first item on page 0 with the given text and returns the address of the same element
// inside r, computed from its offset; a report without pages gives nullptr.
const PageItem* itemWithText(const RenderedReport& r, const QString& text)
{
    for (const PageItem& it : r.pages.value(0).items)
        if (it.text == text)
            return &r.pages[0].items[&it - r.pages[0].items.data()];
    return nullptr;
}

} // namespace

class TestPrintUi : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Records every prompt shown during a test and answers questions from its queue.
    ScriptedPrompt prompt;
    // The report last handed to the preview hook, read by tests after PreviewDocument.
    RenderedReport shown;
    // Counts hook calls, so a test can tell whether a preview was reached.
    int previews = 0;

    // Removing the earlier file first makes SaveTemplate write the default layout fresh each time.
    void installTemplate(const QString& caption)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("rep")));
        QFile::remove(dir.filePath(QStringLiteral("rep/") + caption + QStringLiteral(".fr3")));
        QString error;
        QVERIFY(SaveTemplate(dir.filePath(QStringLiteral("rep/") + caption + QStringLiteral(".fr3")), DefaultTemplate(caption), &error));
    }

private slots:
    void initTestCase()
    {
        ApplySkin(*qApp); // as the program looks
        SetAppDir(dir.path());
        Prompt::install(&prompt);
        // With this hook set, previews land in shown and previews instead of a window.
        SetPreviewHook([this](const RenderedReport& r) {
            shown = r;
            ++previews;
        });
    }
    // Each test starts with no recorded prompts.
    void init() { prompt.clear(); }

    void designerMovesAFieldAndTheNextPrintShowsIt();
    void closingAsksToSaveChanges();
    void addsEditsAndDeletesObjects();
    void printingWithoutOrWithBrokenTemplate();
    void previewWindowShowsThePages();
};

void TestPrintUi::designerMovesAFieldAndTheNextPrintShowsIt()
{
    installTemplate(QStringLiteral("销售单"));
    const QString numberText = QStringLiteral("单据编号：[单据编号]");
    TemplateDocument doc;
    QString error;
    QVERIFY(doc.openCaption(QStringLiteral("销售单"), &error));
    const int index = find(doc.tpl(), BandKind::PageHeader, numberText);
    QVERIFY(index >= 0);
    // Object rectangles are in millimetres, as the drag of 30 mm is expected to subtract 30 from
    // left.
    const QRectF before = doc.tpl().band(BandKind::PageHeader)->objects[index].rect;

    TfrmReportDesigner w(&doc);
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // drag the number 30 mm to the left and 4 mm down, as the operator does with the mouse
    QGraphicsView* view = w.view();
    // Selecting through the designer must leave exactly one scene item selected.
    w.select(ObjectRef{BandKind::PageHeader, index});
    const auto selected = view->scene()->selectedItems();
    QCOMPARE(selected.size(), 1);
    QGraphicsItem* item = selected.first();
    if (!qEnvironmentVariableIsEmpty("ZOVA_GRAB_DIR"))
        w.grab().save(QDir(qEnvironmentVariable("ZOVA_GRAB_DIR")).filePath(QStringLiteral("designer.png")));
    QVERIFY(item);
    // Pixels per millimetre at 96 dpi, about 3.78: 30 mm gives lround(113.39) = 113 px and 4 mm
    // gives 15 px.
    const double k = 96 / 25.4;
    const QPoint start = view->mapFromScene(item->mapToScene(QPointF(20, 10)));
    const QPoint end = start + QPoint(int(std::lround(-30 * k)), int(std::lround(4 * k)));
    QWidget* vp = view->viewport();
    mouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton); // a click alone changes nothing
    mouse(vp, QEvent::MouseButtonRelease, start, Qt::NoButton);
    QApplication::processEvents();
    // A press and release at one point must not mark the document modified.
    QVERIFY(!doc.isModified());
    mouse(vp, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Five moves at fifths of the offset, for example i = 1 moves by (-113, 15) / 5 with integer
    // division.
    for (int i = 1; i <= 5; ++i)
        mouse(vp, QEvent::MouseMove, start + (end - start) * i / 5, Qt::LeftButton);
    mouse(vp, QEvent::MouseButtonRelease, end, Qt::NoButton);
    QApplication::processEvents();

    const ObjectRef now = w.selected();
    QCOMPARE(now.band, BandKind::PageHeader);
    const QRectF after = doc.object(now)->rect;
    QCOMPARE(doc.object(now)->text, numberText);
    // The 0.5 mm tolerance absorbs pixel rounding: 113 px is about 29.9 mm.
    QVERIFY2(qAbs(after.left() - (before.left() - 30)) < 0.5, qPrintable(QString::number(after.left())));
    QVERIFY2(qAbs(after.top() - (before.top() + 4)) < 0.5, qPrintable(QString::number(after.top())));
    QCOMPARE(after.size(), before.size());

    // the square at the lower right corner sizes it
    QApplication::processEvents();
    QGraphicsItem* moved = view->scene()->selectedItems().value(0);
    QVERIFY(moved);
    // The lower right corner in item coordinates is the size in millimetres times k, where the
    // sizing square sits.
    const QPoint corner = view->mapFromScene(moved->mapToScene(QPointF(after.width() * k, after.height() * k)));
    const QPoint wider = corner + QPoint(int(std::lround(10 * k)), 0);
    mouse(vp, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    mouse(vp, QEvent::MouseMove, wider, Qt::LeftButton);
    mouse(vp, QEvent::MouseButtonRelease, wider, Qt::NoButton);
    QApplication::processEvents();
    // Dragging the corner 10 mm right widens the object by 10 mm and keeps its top-left fixed.
    QVERIFY2(qAbs(doc.object(w.selected())->rect.width() - (after.width() + 10)) < 0.5, qPrintable(QString::number(doc.object(w.selected())->rect.width())));
    QCOMPARE(doc.object(w.selected())->rect.topLeft(), after.topLeft());
    // Restores the geometry through the document, so later checks compare against after.
    doc.setGeometry(w.selected(), after);
    QApplication::processEvents();

    // a property box changes its own side only
    const auto boxes = w.findChildren<QDoubleSpinBox*>();
    // Picks the spin box showing the top value whose minimum is negative; if several match, the
    // last one wins.
    QDoubleSpinBox* top = nullptr;
    for (QDoubleSpinBox* b : boxes)
        if (qFuzzyCompare(b->value(), after.top()) && b->minimum() < 0)
            top = b;
    QVERIFY(top);
    top->setValue(after.top() + 1);
    // Raising the top by 1 moves the whole rectangle down 1 mm and leaves its left and size
    // unchanged.
    QCOMPARE(doc.object(now)->rect, after.translated(0, 1));
    top->setValue(after.top());

    // a style change keeps the template's font family
    QCheckBox* bold = nullptr;
    for (QCheckBox* c : w.findChildren<QCheckBox*>())
        if (c->text() == QStringLiteral("粗体"))
            bold = c;
    QVERIFY(bold);
    bold->click();
    QVERIFY(doc.object(now)->font.bold);
    // Toggling bold must not replace the font family set in the template.
    QCOMPARE(doc.object(now)->font.family, QStringLiteral("宋体"));

    // Saving clears the modified flag, so closing raises no question, as checked after close.
    w.actionSave()->trigger();
    QVERIFY(!doc.isModified());
    w.close();
    QVERIFY(prompt.entries().isEmpty());

    // the next print lays the number out where it was dropped
    QVERIFY(PreviewDocument(QStringLiteral("销售单"), SampleData(QStringLiteral("销售单")), nullptr));
    const PageItem* printed = itemWithText(shown, QStringLiteral("单据编号：000128"));
    QVERIFY(printed);
    // The rendered item sits at the object's position plus 12 horizontally and 10 vertically, so
    // the dropped position reaches the printed page.
    QVERIFY(qAbs(printed->rect.left() - (after.left() + 12)) < 1e-6);
    QVERIFY(qAbs(printed->rect.top() - (after.top() + 10)) < 1e-6);
}

void TestPrintUi::closingAsksToSaveChanges()
{
    installTemplate(QStringLiteral("调拨单"));
    const QString path = TemplatePath(QStringLiteral("调拨单"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();

    // First the answer is no, which must leave the file bytes unchanged; then yes, which writes
    // the deletion.
    for (bool yes : {false, true}) {
        TemplateDocument doc;
        QString error;
        QVERIFY(doc.openCaption(QStringLiteral("调拨单"), &error));
        TfrmReportDesigner w(&doc);
        w.show();
        w.select(ObjectRef{BandKind::PageHeader, 0});
        w.actionDelete()->trigger();
        QApplication::processEvents();
        QVERIFY(doc.isModified());
        // Dropping earlier entries leaves only the closing question to compare.
        prompt.clear();
        prompt.answer(yes);
        w.close();
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("模板已修改，保存吗？")});
        QFile g(path);
        QVERIFY(g.open(QIODevice::ReadOnly));
        QCOMPARE(g.readAll() == original, !yes);
    }
}

void TestPrintUi::addsEditsAndDeletesObjects()
{
    QTemporaryDir here;
    TemplateDocument doc;
    QString error;
    QVERIFY(doc.open(here.filePath(QStringLiteral("新.fr3")), &error)); // a new template starts empty
    QVERIFY(doc.tpl().bands.isEmpty());
    TfrmReportDesigner w(&doc);
    w.show();
    // The added object goes into the current band, so Summary is created in the empty template.
    w.setCurrentBand(BandKind::Summary);
    w.actionAddText()->trigger();
    const ObjectRef text = w.selected();
    QCOMPARE(text.band, BandKind::Summary);
    auto* edit = w.findChild<QPlainTextEdit*>();
    QVERIFY(edit);
    // Replaces whatever default text the new object got before the placeholder is added after it.
    edit->selectAll();
    edit->insertPlainText(QStringLiteral("合计："));
    w.insertPlaceholder(QStringLiteral("[SUM(单据明细.\"je\"):0.00]"));
    QCOMPARE(doc.object(text)->text, QStringLiteral("合计：[SUM(单据明细.\"je\"):0.00]"));
    w.actionAddLine()->trigger();
    QCOMPARE(doc.tpl().band(BandKind::Summary)->objects.size(), 2);
    // Deletes the selected line just added, leaving the text object as the first and only one.
    w.actionDelete()->trigger();
    QCOMPARE(doc.tpl().band(BandKind::Summary)->objects.size(), 1);
    QVERIFY(doc.save(&error));
    ReportTemplate back;
    QCOMPARE(LoadTemplate(doc.path(), &back, &error), LoadResult::Loaded);
    QCOMPARE(back.band(BandKind::Summary)->objects.first().text, QStringLiteral("合计：[SUM(单据明细.\"je\"):0.00]"));
    // An answer is queued in case closing asks anything.
    prompt.answer(false);
    w.close();
}

void TestPrintUi::printingWithoutOrWithBrokenTemplate()
{
    QFile::remove(TemplatePath(QStringLiteral("盘点单")));
    previews = 0;
    // Without a template file the preview still happens, with one empty page and no prompt.
    QVERIFY(PreviewDocument(QStringLiteral("盘点单"), SampleData(QStringLiteral("盘点单")), nullptr));
    QCOMPARE(previews, 1);
    QCOMPARE(shown.pages.size(), 1);
    QVERIFY(shown.pages[0].items.isEmpty());
    QVERIFY(prompt.entries().isEmpty());

    QFile f(TemplatePath(QStringLiteral("盘点单")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A truncated XML file, so loading must fail.
    f.write("<report><band kind=\"title\"><text>未完");
    f.close();
    // A broken template returns false, skips the hook and shows one prompt naming the format
    // error.
    QVERIFY(!PreviewDocument(QStringLiteral("盘点单"), SampleData(QStringLiteral("盘点单")), nullptr));
    QCOMPARE(previews, 1);
    QCOMPARE(prompt.entries().size(), 1);
    QVERIFY(prompt.last().contains(QStringLiteral("模板文件格式错误")));
}

void TestPrintUi::previewWindowShowsThePages()
{
    // Without the hook ShowPrintPreview opens the real dialog and blocks until it closes.
    SetPreviewHook(nullptr);
    QString title;
    bool hasPdf = false;
    // A zero timer fires once the dialog's event loop runs, reads its title and actions, then
    // rejects it.
    QTimer::singleShot(0, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<QPrintPreviewDialog*>(w);
            if (!dlg || !dlg->isVisible())
                continue;
            title = dlg->windowTitle();
            for (QAction* a : dlg->findChildren<QAction*>())
                hasPdf = hasPdf || a->text() == QStringLiteral("导出PDF");
            if (!qEnvironmentVariableIsEmpty("ZOVA_GRAB_DIR"))
                dlg->grab().save(QDir(qEnvironmentVariable("ZOVA_GRAB_DIR")).filePath(QStringLiteral("preview.png")));
            dlg->reject();
        }
    });
    ShowPrintPreview(RenderReport(DefaultTemplate(QStringLiteral("销售单")), SampleData(QStringLiteral("销售单"))), nullptr);
    QCOMPARE(title, QStringLiteral("打印预览"));
    QVERIFY(hasPdf);

    // a long document: its pages are painted with their progress, and the preview opens
    ReportData data = SampleData(QStringLiteral("销售单"));
    ReportDataset lines = data.dataset();
    // Doubles the rows until there are at least 300, enough for more than five pages.
    while (lines.rows.size() < 300)
        lines.rows += lines.rows;
    data.setDataset(lines);
    const RenderedReport longOne = RenderReport(DefaultTemplate(QStringLiteral("销售单")), data);
    QVERIFY(longOne.pages.size() > 5);
    title.clear();
    // the progress lets timers run while the pages are painted, before the preview shows: wait for it
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<QPrintPreviewDialog*>(w); dlg && dlg->isVisible()) {
                title = dlg->windowTitle();
                dlg->reject();
            }
    });
    // A repeating 20 ms check, since one early shot could fire during painting before the dialog
    // is visible.
    closer.start(20);
    ShowPrintPreview(longOne, nullptr);
    closer.stop();
    QCOMPARE(title, QStringLiteral("打印预览"));
    // Restores the hook so later previews are captured again.
    SetPreviewHook([this](const RenderedReport& r) {
        shown = r;
        ++previews;
    });
}

// Creates the application and runs each private slot; the moc include is needed because the
// Q_OBJECT class lives in this file.
QTEST_MAIN(TestPrintUi)
#include "tst_print_ui.moc"
