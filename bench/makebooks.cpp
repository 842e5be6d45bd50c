// Makes the books of one shop-year for the benchmarks:
//   bench_makebooks --out FILE [--seed N] [--scale F]
// Fresh books as `zova-cli init` makes them, filled through the windows' own routines; at the end
// the stock of every warehouse and goods item is compared with the sum of its movements.
#include "base/loginmodel.h"
#include "base/prompt.h"
#include "base/session.h"
#include "data/books.h"
#include "data/db.h"
#include "shopbooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace zova;

namespace {

// Writes one line to stderr and flushes at once, so progress lines appear while the books are
// still being made.
void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

// Prints the usage line and returns 2, the exit code for every argument error.
int usage()
{
    say(QStringLiteral("用法: bench_makebooks --out 文件 [--seed N] [--scale F]"));
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QString out;
    quint64 seed = 1;
    double scale = 1.0;
    // mid(1) drops the program name, leaving only the options.
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Every option takes a value, so an option given last with nothing after it is a usage
        // error.
        if (i + 1 >= args.size())
            return usage();
        const QString v = args[++i];
        bool ok = true;
        // For --scale, ok holds only if the text parses and the value is above zero: "--scale 0"
        // and "--scale abc" both end in usage.
        if (a == QLatin1String("--out"))
            out = v;
        else if (a == QLatin1String("--seed"))
            seed = v.toULongLong(&ok);
        else if (a == QLatin1String("--scale"))
            ok = (scale = v.toDouble(&ok)) > 0 && ok;
        else
            return usage();
        if (!ok)
            return usage();
    }
    // --out is the only option that must be given; seed 1 and scale 1.0 are the defaults.
    if (out.isEmpty())
        return usage();

    QElapsedTimer total;
    total.start();
    // An empty string means the books were created; anything else is the error text.
    if (const QString failure = CreateSqliteBooks(out); !failure.isEmpty()) {
        say(failure);
        return 1;
    }
    StderrPrompt prompt(true);
    PromptScope scope(&prompt);
    try {
        DbConfig c;
        c.path = out;
        Db::main().open(c);
        LoginModel login;
        // Opens the books as operator "001" and loads the system parameters before any document is
        // made; any failure exits with 1.
        if (!login.lookup(QStringLiteral("001")) || !login.confirm(QString(), false) || !LoadSystemParams())
            return 1;
        const bench::ShopSize size = bench::ShopSize::Scaled(scale);
        bench::ShopReport report;
        QString error;
        QElapsedTimer t;
        t.start();
        // t starts just before making begins, so the seconds in each progress line count from the
        // start, not from that month.
        const bool made = bench::MakeShopBooks(size, seed, &report, &error, [&](int month, int done) {
            say(QStringLiteral("%1月 已保存 %2 张单据 (%3 秒)").arg(month).arg(done).arg(t.elapsed() / 1000.0, 0, 'f', 1));
        });
        if (!made) {
            say(error);
            return 1;
        }
        say(QStringLiteral("商品 %1，仓库 %2，客户 %3，厂商 %4").arg(size.goods).arg(size.warehouses).arg(size.customers).arg(size.suppliers));
        say(QStringLiteral("单据 %1 张，明细 %2 行，警告 %3 条").arg(report.documents).arg(report.lines).arg(report.warnings)
            + (report.warningKinds.isEmpty() ? QString() : QStringLiteral("（") + report.warningKinds.join(QStringLiteral("…、")) + QStringLiteral("…）")));
        say(QStringLiteral("基础资料 %1 秒，期初余额 %2 秒，单据 %3 秒（每张 %4 毫秒）")
                .arg(report.masterSeconds, 0, 'f', 1)
                .arg(report.openingSeconds, 0, 'f', 1)
                .arg(report.documentSeconds, 0, 'f', 1)
                .arg(report.documents ? report.documentSeconds * 1000 / report.documents : 0, 0, 'f', 2));
        const QStringList diffs = bench::StockDifferences();
        // At most 20 differences are printed, but the count below covers all of them.
        for (const QString& d : diffs.mid(0, 20))
            say(d);
        if (!diffs.isEmpty()) {
            say(QStringLiteral("库存与单据不符：%1 处").arg(diffs.size()));
            return 1;
        }
        say(QStringLiteral("库存与单据一致；共用 %1 秒").arg(total.elapsed() / 1000.0, 0, 'f', 1));
        // Folds the SQLite write-ahead log into the main file, so the file at --out holds
        // everything.
        Db::main().exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
    } catch (const DbError& e) {
        say(e.message());
        return 1;
    }
    return 0;
}
