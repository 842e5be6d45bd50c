// Takes the pictures of a chart and of the business overview (docs/screenshots) from the real
// windows on a copy of real books, under a virtual display:
//   scripts/screenshots.sh BOOKS            (xvfb-run build/tests/zova_chartshots BOOKS docs/screenshots)
// The books' last day of documents stands for today: the chart covers the year up to it, the
// overview is the one of that day.
#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "reports/chartview.h"
#include "reports/frmoverview.h"
#include "reports/frmreport.h"
#include "reports/reportwindows.h"
#include "ui/messageprompt.h"
#include "ui/skin.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

using namespace zova;

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(60);
    }
}

bool save(QWidget* w, const QString& dir, const QString& name)
{
    const QString path = QDir(dir).filePath(name);
    const QImage image = w->grab().toImage();
    if (!image.save(path)) {
        qWarning("cannot write %s", qPrintable(path));
        return false;
    }
    qInfo("%s %dx%d", qPrintable(path), image.width(), image.height());
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        qWarning("usage: zova_chartshots BOOKS OUTDIR");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);
    LoadChineseTranslations();
    ApplySkin(app);
    StderrPrompt prompt;
    Prompt::install(&prompt);
    // a copy: the windows never write, but the books stay as they were whatever happens
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("books.mdb"));
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]), books)) {
        qWarning("cannot copy %s", argv[1]);
        return 1;
    }
    DbConfig c;
    c.path = books;
    Db::main().open(c);
    LoadSystemParams();
    LoginState.OperName = QStringLiteral("chief");
    LoginState.SiteNo = QStringLiteral("001");
    RegisterReportWindows();
    const QDate last = TextToDate(Db::main().scalar(QStringLiteral("select max(djdate) from djm")).toString().left(10));
    const QDate first(last.year(), 1, 1);

    // the margins by salesman over the year, its chart shown
    std::unique_ptr<TfrmReport> margin(qobject_cast<TfrmReport*>(CreateRegisteredWindow(QStringLiteral("TfrmPsnMlb"), nullptr)));
    margin->resize(1280, 800);
    margin->startDate()->setDate(first);
    margin->endDate()->setDate(last);
    margin->box(QStringLiteral("detail"))->check()->setChecked(false);
    margin->show();
    margin->query();
    margin->resultTabs()->setCurrentWidget(margin->chartView());
    settle();
    bool ok = save(margin.get(), outDir, QStringLiteral("chart.png"));

    // the business overview of the last day
    TfrmOverview overview(nullptr, last);
    overview.resize(1280, 760);
    overview.show();
    while (overview.stockPending()) // its stock value comes a moment later
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    settle();
    ok = save(&overview, outDir, QStringLiteral("overview.png")) && ok;
    return ok ? 0 : 1;
}
