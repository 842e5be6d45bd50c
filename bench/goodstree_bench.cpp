// The goods tree of a large catalogue: 20,000 goods rows in the levels 2-2-3 of fresh books
// (10 categories, 200 subcategories, the rest items). Measured: the bare scan of the rows the
// tree reads, building the tree from the books, writing and reading the cache file, and the
// picker dialog filling its tree view.
#include "base/session.h"
#include "base/settings.h"
#include "data/db.h"
#include "data/schema.h"
#include "masterdata/frmselgood.h"
#include "masterdata/goodstree.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

using namespace zova;

namespace {

constexpr int kGoodsRows = 20000;

/// Fresh books with kGoodsRows goods rows.
void makeCatalogue(const QString& path)
{
    Db& db = Db::main();
    db.create(path);
    CreateSchema(db);
    LoadSystemParams();
    Transaction tx(db);
    int rows = 0;
    auto add = [&](const QString& code, const QString& name, const QString& model) {
        db.exec(QStringLiteral("insert into goods(spno,spname,spmodal,hlpcode) values(:c,:n,:m,:h)"),
                {{"c", code}, {"n", name}, {"m", model}, {"h", QStringLiteral("sp%1").arg(rows)}});
        ++rows;
    };
    for (int a = 1; a <= 10; ++a) {
        const QString top = QStringLiteral("%1").arg(a, 2, 10, QLatin1Char('0'));
        add(top, QStringLiteral("大类%1").arg(a), {});
        for (int b = 1; b <= 20; ++b)
            add(top + QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0')), QStringLiteral("小类%1-%2").arg(a).arg(b), {});
    }
    // the items, spread over the subcategories
    for (int i = 0; rows < kGoodsRows; ++i) {
        const int sub = i % 200;
        const QString parent = QStringLiteral("%1%2").arg(sub / 20 + 1, 2, 10, QLatin1Char('0')).arg(sub % 20 + 1, 2, 10, QLatin1Char('0'));
        add(parent + QStringLiteral("%1").arg(i / 200 + 1, 3, 10, QLatin1Char('0')), QStringLiteral("商品 %1").arg(i),
            i % 3 ? QStringLiteral("XH-%1").arg(i) : QString());
    }
    tx.commit();
}

void BM_ScanGoodsRows(benchmark::State& state)
{
    for (auto _ : state) {
        int n = 0;
        for (Query q = Db::main().query(QStringLiteral("select spno,spname,spmodal from goods order by spno")); !q.eof(); q.next()) {
            benchmark::DoNotOptimize(q.str(0));
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kGoodsRows);
}

void BM_BuildGoodsTree(benchmark::State& state)
{
    for (auto _ : state) {
        GoodsTree t;
        t.build();
        benchmark::DoNotOptimize(t.nodes().size());
    }
    state.SetItemsProcessed(state.iterations() * kGoodsRows);
}

void BM_SaveAndLoadTreeCache(benchmark::State& state)
{
    GoodsTree t;
    t.build();
    const QString path = AppPath(QStringLiteral("bench.tree"));
    for (auto _ : state) {
        QString error;
        t.save(path, &error);
        GoodsTree back;
        back.load(path);
        benchmark::DoNotOptimize(back.nodes().size());
    }
}

void BM_PickerFromBooks(benchmark::State& state)
{
    for (auto _ : state) {
        TfrmSelGood picker; // no cache file: builds from the books, fills the view, writes the cache
        state.PauseTiming();
        benchmark::DoNotOptimize(picker.tree()->topLevelItemCount());
        QFile::remove(TfrmSelGood::CachePath());
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ScanGoodsRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildGoodsTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndLoadTreeCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerFromBooks)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    SetAppDir(dir.path());
    makeCatalogue(QDir(dir.path()).filePath(QStringLiteral("books.mdb")));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Db::main().close();
    return 0;
}
