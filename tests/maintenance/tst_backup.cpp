/*
 * Tests backing up and restoring SQLite books: Backup::Run packs the books into a zip archive
 * holding one entry, devari.mdb, and Backup::Restore checks an archive, keeps the old books beside
 * them as devari_恢复前_*.mdb, puts the new ones in place and reconnects. Before each test, init
 * installs a ScriptedPrompt, opens fresh SQLite books and logs in as chief, so each test's
 * messages, answers and file choices go through the prompt. A marker row (brand 'M') shows which
 * books are open after an action. Tests step into a restore or backup at named steps with
 * Backup::SetStepHook, or through the ZOVA_TEST_CRASH_AT and ZOVA_TEST_PAUSE_AT variables of
 * zova-cli, to throw, write meanwhile, pause or kill it there. The remaining tests cover hostile
 * archives, file modes and owners, the schema check, operator rights, a full disk and the two
 * windows.
 */
#include "base/prompt.h"
#include "common/testdb.h"
#include "base/session.h"
#include "base/settings.h"
#include "backupfixtures.h"
#include "data/schema.h"
#include "maintenance/backup.h"
#include "maintenance/frmbackup.h"
#include "maintenance/frmrestore.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace zova;
using namespace zova::test;

namespace {

// The books' file; only meaningful for SQLite books, which init opens.
QString booksPath() { return db().config().path; }

// Deleting first keeps exactly one 'M' row, so marker() reads one unambiguous value.
void setMarker(const QString& name)
{
    db().exec(QStringLiteral("delete from brand where brandno='M'"));
    db().exec(QStringLiteral("insert into brand(brandno,brandname) values('M',:n)"), {{"n", name}});
}
QString marker() { return db().scalar(QStringLiteral("select brandname from brand where brandno='M'")).toString(); }

/// A folder of its own for each backup test.
QString newFolder()
{
    // A function-local counter gives bak_1, bak_2, and so on under the scratch folder, so no two
    // calls in one run share a folder.
    static int n = 0;
    const QString dir = QDir(ScratchDir()).filePath(QStringLiteral("bak_%1").arg(++n));
    QDir().mkpath(dir);
    return dir;
}

QStringList filesIn(const QString& dir)
{
    // Files only, hidden ones included, sorted by name, so a list taken before an action can be
    // compared with one taken after it.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

/// A copy of the open books as they are now, in rollback-journal mode; returns its path.
QString booksCopy()
{
    // A snapshot file taken from the open connection; badArchives packs its bytes into hand-made
    // archives.
    const QString snap = QDir(newFolder()).filePath(QStringLiteral("snap.mdb"));
    SnapshotSqlite(db(), snap);
    return snap;
}

/// Whether a file of books passes SQLite's integrity check (opened as the program opens them).
QString integrityOf(const QString& path)
{
    // Opened through Db with only the path set, so the integrity check sees the file as the
    // program would open it.
    Db d;
    DbConfig c;
    c.path = path;
    d.open(c);
    return d.scalar(QStringLiteral("pragma integrity_check")).toString();
}

/// The books kept beside path by the last restore.
QString keptBooks(const QString& path)
{
    const QDir folder = QFileInfo(path).absoluteDir();
    // Sorted by name and the last one taken; an empty path when no restore has kept any books.
    const QStringList kept = folder.entryList({QStringLiteral("devari_恢复前_*.mdb")}, QDir::Files, QDir::Name);
    return kept.isEmpty() ? QString() : folder.filePath(kept.last());
}

/// What killed backups and restores may leave in a folder: entries whose names begin ".devari-".
QStringList leftovers(const QString& dir)
{
    // Folders and files alike, hidden or system, because work folders and work files both count.
    return QDir(dir).entryList({QStringLiteral(".devari-*")}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

/// A backup of the open books (marker as it is now); returns the archive's path.
QString backupNow(ScriptedPrompt& prompt)
{
    const QString folder = newFolder();
    QString name;
    // On failure the prompt's texts are logged to help diagnosis, and the empty name gives an
    // empty path.
    if (Backup::Run(folder, {}, &name) != ActionOutcome::Done)
        qWarning() << prompt.texts();
    return name.isEmpty() ? QString() : QDir(folder).filePath(name);
}

} // namespace

// Backup and restore tests sharing one scripted prompt, which records every message and question
// and answers from what each test queued.
class TestBackup : public QObject {
    Q_OBJECT

    ScriptedPrompt prompt;

private slots:
    // Runs before each test: the hook is cleared so that no step hook from an earlier test fires
    // in this one.
    void init()
    {
        Prompt::install(&prompt);
        prompt.clear();
        OpenFreshBooks(DbEngine::Sqlite);
        LogInAs(QStringLiteral("chief"));
        Backup::SetStepHook({});
    }
    // Uninstalled so that no later code talks to a prompt owned by this object.
    void cleanup() { Prompt::install(nullptr); }

    // A backup taken while another program holds an open transaction and the WAL holds committed
    // pages gives exactly the committed books; restoring it brings them back.
    void backupWhileOthersWorkThenRestore()
    {
        // The marker is committed in WAL mode; the size check below shows that the committed pages
        // are still in the -wal file, not yet in the main file.
        setMarker(QStringLiteral("committed"));
        QVERIFY(QFileInfo(booksPath() + QStringLiteral("-wal")).size() > 0);
        Db other;
        DbConfig c;
        c.path = booksPath();
        other.open(c);
        // Another connection holds an open transaction with an uncommitted row, which the backup
        // must not contain.
        other.begin();
        other.exec(QStringLiteral("insert into brand(brandno,brandname) values('U','uncommitted')"));

        const QString archive = backupNow(prompt);
        QVERIFY(!archive.isEmpty());
        QVERIFY(prompt.last().startsWith(QStringLiteral("备份成功，文件名为：\n") + QFileInfo(archive).fileName()));
        // Archive names are devari_, eight digits, an underscore, six digits and .bak.
        QVERIFY(QFileInfo(archive).fileName().contains(QRegularExpression(QStringLiteral("^devari_\\d{8}_\\d{6}\\.bak$"))));
        int method = -1;
        // Exactly one entry, named devari.mdb and compressed with deflate.
        QCOMPARE(ZipNames(archive, &method), QStringList{QStringLiteral("devari.mdb")});
        QCOMPARE(method, int(ZIP_CM_DEFLATE));
        other.rollback();
        other.close();

        // A change after the backup, which the restore is expected to undo.
        setMarker(QStringLiteral("changed later"));
        const QString before = LoginState.OperName;
        // Queues a yes for the restore's confirmation question.
        prompt.answer(true);
        QCOMPARE(Backup::Restore(archive), ActionOutcome::Done);
        QVERIFY(prompt.texts().contains(QStringLiteral("恢复完毕")));
        QVERIFY(db().isOpen());
        // The restored books have the committed marker and no trace of the other connection's
        // uncommitted row.
        QCOMPARE(marker(), QStringLiteral("committed"));
        QCOMPARE(Count(QStringLiteral("select count(*) from brand where brandno='U'")), 0);
        // The logged-in operator survives the reconnection.
        QCOMPARE(LoginState.OperName, before);
        // the books of before the restore stay beside them
        const QStringList kept = QDir(QFileInfo(booksPath()).absolutePath()).entryList({QStringLiteral("devari_恢复前_*.mdb")});
        // Exactly one copy of the replaced books is kept, and it still holds the marker changed
        // after the backup.
        QCOMPARE(kept.size(), 1);
        Db old;
        c.path = QFileInfo(booksPath()).absoluteDir().filePath(kept.first());
        old.open(c);
        QCOMPARE(old.scalar(QStringLiteral("select brandname from brand where brandno='M'")).toString(), QStringLiteral("changed later"));
    }

    // Two backups in one second get two names; an archive that is there is never replaced.
    void backupNeverOverwrites()
    {
        const QString folder = newFolder();
        // Three files with the names Backup::ArchiveName gives for this second and the next two,
        // occupying the names a backup would pick first.
        const QDateTime now = QDateTime::currentDateTime();
        QStringList decoys;
        for (int s = 0; s < 3; ++s) {
            const QString path = QDir(folder).filePath(Backup::ArchiveName(now.addSecs(s)));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("someone else's");
            decoys << path;
        }
        QString a;
        QString b;
        QCOMPARE(Backup::Run(folder, {}, &a), ActionOutcome::Done);
        QCOMPARE(Backup::Run(folder, {}, &b), ActionOutcome::Done);
        // Both backups succeed under names of their own, different from each other and from the
        // decoys.
        QVERIFY(!a.isEmpty() && !b.isEmpty() && a != b);
        for (const QString& d : decoys) {
            QFile f(d);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("someone else's"));
        }
        // 3 decoys + 2 archives = 5 files.
        QCOMPARE(filesIn(folder).size(), 5);
    }

    void badFolder_data()
    {
        // Each row gives the folder to back up into and the start of the expected refusal message.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        // An empty folder asks for one to be chosen, and a missing folder or a plain file is
        // called incorrect.
        QTest::newRow("empty") << QString() << QStringLiteral("请选择备份文件存放的目录");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/zova/") << QStringLiteral("目录不正确");
        QTest::newRow("a file") << QStringLiteral("<file>") << QStringLiteral("目录不正确");
    }
    void badFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        // The placeholder row is replaced by the path of a real, freshly created file.
        if (folder == QLatin1String("<file>")) {
            folder = QDir(newFolder()).filePath(QStringLiteral("plain.txt"));
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The refusal must leave the books' folder unchanged.
        const QStringList before = filesIn(QFileInfo(booksPath()).absolutePath());
        QCOMPARE(Backup::Run(folder), ActionOutcome::Refused);
        QVERIFY2(prompt.last().startsWith(message), qPrintable(prompt.last()));
        // The refusal is shown under the caption 提示.
        QCOMPARE(prompt.entries().last().caption, QStringLiteral("提示"));
        QCOMPARE(filesIn(QFileInfo(booksPath()).absolutePath()), before);
    }

    // Every archive that is not a backup of these books is refused before anything is touched.
    void badArchives_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        // These rows only need the general refusal text, so their expected substring is empty,
        // which every message contains.
        for (const char* k : {"text file", "empty file", "truncated", "two entries", "parent folder", "absolute name",
                              "entry in a folder", "symbolic link", "not a database", "other shape", "damaged database",
                              "odd size"})
            QTest::newRow(k) << QString::fromLatin1(k) << QString();
        // books with objects of someone else's: a trigger that empties the balances at the next save
        QTest::newRow("foreign trigger") << "foreign trigger" << QStringLiteral("多余的触发器 tr_evil（表 djm）");
        QTest::newRow("foreign view") << "foreign view" << QStringLiteral("多余的视图 v_evil");
        QTest::newRow("foreign index") << "foreign index" << QStringLiteral("多余的索引 ux_evil（表 bala）");
        QTest::newRow("our trigger changed") << "our trigger changed" << QStringLiteral("触发器 tr_cbqc_djm_i 与本系统的不符（表 djm）");
        // small archives that unpack to far more: refused before anything is written, or at
        // the first bytes
        QTest::newRow("zip bomb") << "zip bomb" << QStringLiteral("其中的文件不是数据库");
        // Only part of the message is fixed for this row.
        QTest::newRow("declares 4 GiB") << "declares 4 GiB" << QStringLiteral("与备份文件");
        QTest::newRow("header of another size") << "header of another size" << QStringLiteral("其中的数据库大小（32 页）与备份文件不符");
    }
    void badArchives()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        // A good archive and the books' bytes serve as material for the bad ones.
        setMarker(QStringLiteral("good"));
        const QString good = backupNow(prompt);
        QVERIFY(!good.isEmpty());
        const QByteArray books = FileBytes(booksCopy());
        const QString bad = QDir(newFolder()).filePath(QStringLiteral("bad.bak"));
        const auto writeFile = [&](const QByteArray& bytes) {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        if (kind == QLatin1String("text file")) {
            writeFile("just some notes, not an archive\n");
        } else if (kind == QLatin1String("empty file")) {
            writeFile({});
        } else if (kind == QLatin1String("truncated")) {
            QFile f(good);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The first half of a good archive.
            writeFile(f.readAll().left(int(f.size() / 2)));
        } else if (kind == QLatin1String("two entries")) {
            MakeZip(bad, {{"devari.mdb", books}, {"readme.txt", "hello"}});
        } else if (kind == QLatin1String("parent folder")) {
            MakeZip(bad, {{"../devari.mdb", books}});
        } else if (kind == QLatin1String("absolute name")) {
            MakeZip(bad, {{"/tmp/devari.mdb", books}});
        } else if (kind == QLatin1String("entry in a folder")) {
            MakeZip(bad, {{"data/devari.mdb", books}});
        } else if (kind == QLatin1String("symbolic link")) {
            // A link entry whose stored content is the target path /etc/passwd.
            MakeZip(bad, {{"devari.mdb", "/etc/passwd", true}});
        } else if (kind == QLatin1String("not a database")) {
            // 4096 bytes that are not a database.
            MakeZip(bad, {{"devari.mdb", QByteArray(4096, 'x')}});
        } else if (kind == QLatin1String("other shape")) {
            // A valid SQLite file with a table of its own instead of the books' tables.
            const QString other = QDir(newFolder()).filePath(QStringLiteral("other.mdb"));
            Db o;
            o.create(other);
            o.exec(QStringLiteral("create table t(a integer)"));
            // Leaving WAL mode moves everything into the single file before its bytes are packed;
            // the same holds for the changed books below.
            o.exec(QStringLiteral("pragma journal_mode=delete"));
            o.close();
            QFile f(other);
            QVERIFY(f.open(QIODevice::ReadOnly));
            MakeZip(bad, {{"devari.mdb", f.readAll()}});
        } else if (kind == QLatin1String("damaged database")) {
            QByteArray broken = books;
            // Overwrites up to 3000 bytes from the middle of the books with a fixed byte, so the
            // file opens but fails its integrity check.
            for (qsizetype i = broken.size() / 2; i < broken.size() / 2 + 3000 && i < broken.size(); ++i)
                broken[i] = char(0x5a);
            MakeZip(bad, {{"devari.mdb", broken}});
        } else if (kind == QLatin1String("odd size")) {
            // 100 bytes short, so the size is no longer a whole number of pages.
            MakeZip(bad, {{"devari.mdb", books.left(books.size() - 100)}});
        } else if (kind.startsWith(QLatin1String("foreign")) || kind == QLatin1String("our trigger changed")) {
            const QString changed = QDir(newFolder()).filePath(QStringLiteral("changed.mdb"));
            // A snapshot copy changed in one way per row: an extra trigger, view or index, or the
            // books' own trigger replaced by another body.
            QVERIFY(QFile::copy(booksCopy(), changed));
            Db o;
            DbConfig c;
            c.path = changed;
            o.open(c);
            if (kind == QLatin1String("foreign trigger"))
                o.exec(QStringLiteral("create trigger tr_evil after insert on djm begin delete from bala; end"));
            else if (kind == QLatin1String("foreign view"))
                o.exec(QStringLiteral("create view v_evil as select * from bala"));
            else if (kind == QLatin1String("foreign index"))
                o.exec(QStringLiteral("create unique index ux_evil on bala (spno)"));
            else {
                o.exec(QStringLiteral("drop trigger tr_cbqc_djm_i"));
                o.exec(QStringLiteral("create trigger tr_cbqc_djm_i after insert on djm begin delete from bala; end"));
            }
            o.exec(QStringLiteral("pragma journal_mode=delete"));
            o.close();
            MakeZip(bad, {{"devari.mdb", FileBytes(changed)}});
        } else if (kind == QLatin1String("zip bomb")) {
            // 64 MiB that begin as a database, deflated to some 64 KiB
            QByteArray huge(64 << 20, '\0');
            // Starts with the 16-byte SQLite header string, so the entry looks like a database at
            // first sight.
            huge.replace(0, 16, QByteArray("SQLite format 3\0", 16));
            MakeZip(bad, {{"devari.mdb", huge}});
        } else if (kind == QLatin1String("declares 4 GiB")) {
            MakeZip(bad, {{"devari.mdb", books}});
            // 0xFFFFFE00 is 4294966784 bytes, just under 4 GiB, written as the entry's size in
            // both the local header and the central directory.
            DeclareEntrySize(bad, 0xFFFFFE00u);
        } else if (kind == QLatin1String("header of another size")) {
            // the books' header with a page count that is not theirs, then 64 MiB of nothing
            QByteArray huge(64 << 20, '\0');
            // The books' real first 100 bytes, the database header, followed by zeros.
            huge.replace(0, 100, books.left(100));
            // The header keeps its page count at offset 28, big-endian; 32 pages cannot match a 64
            // MiB entry.
            qToBigEndian<quint32>(32, huge.data() + 28);
            MakeZip(bad, {{"devari.mdb", huge}});
        }

        // Files in the books' folder before the attempt, compared again afterwards.
        const QString folder = QFileInfo(booksPath()).absolutePath();
        const QStringList before = filesIn(folder);
        // Set after the good backup, so the marker shows whether the current books were touched.
        setMarker(QStringLiteral("current"));
        prompt.clear();
        prompt.answer(true);
        int unpacked = 0; // per cent of the entry, as the progress bar shows it
        // The callback keeps the highest percentage reported while unpacking.
        QCOMPARE(Backup::Restore(bad, [&](int percent) { unpacked = std::max(unpacked, percent); }), ActionOutcome::Refused);
        if (kind == QLatin1String("zip bomb") || kind.startsWith(QLatin1String("declares")) || kind.startsWith(QLatin1String("header")))
            QVERIFY2(unpacked <= 1, qPrintable(QString::number(unpacked)));
        QVERIFY2(prompt.last().startsWith(QStringLiteral("恢复失败(")), qPrintable(prompt.last()));
        // Every refusal starts with 恢复失败( and ends by saying the current data is unchanged.
        QVERIFY(prompt.last().endsWith(QStringLiteral("当前数据没有改动")));
        QVERIFY2(prompt.last().contains(says), qPrintable(prompt.last()));
        QVERIFY(db().isOpen());
        QCOMPARE(marker(), QStringLiteral("current"));
        // Nothing new in the books' folder: no kept books and no work files.
        QCOMPARE(filesIn(folder), before);
    }

    void restoreRefusals()
    {
        setMarker(QStringLiteral("current"));
        // A path that does not exist is refused with 文件不存在.
        QCOMPARE(Backup::Restore(QDir(newFolder()).filePath(QStringLiteral("missing.bak"))), ActionOutcome::Refused);
        QCOMPARE(prompt.last(), QStringLiteral("文件不存在"));
        const QString archive = backupNow(prompt);
        // No to the question: nothing happens
        prompt.clear();
        QCOMPARE(Backup::Restore(archive), ActionOutcome::Declined);
        // The only prompt is the question, which names the archive with native separators.
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("确认要把文件\n") + QDir::toNativeSeparators(archive) + QStringLiteral("\n恢复到系统中吗？")});
        // another program with the books open: refused, books as they were
        Db other;
        DbConfig c;
        c.path = booksPath();
        // A query on another connection keeps the books open in a second place.
        other.open(c);
        other.query(QStringLiteral("select count(*) from brand"));
        prompt.answer(true);
        QCOMPARE(Backup::Restore(archive), ActionOutcome::Refused);
        // The refusal mentions other programs, and the books stay open with their marker.
        QVERIFY2(prompt.last().contains(QStringLiteral("其他程序")), qPrintable(prompt.last()));
        QVERIFY(db().isOpen());
        QCOMPARE(marker(), QStringLiteral("current"));
    }

    // The system failing midway (the unpacked books gone before the rename) is a failure, not a
    // refusal: said as one, the old books stay, connected.
    void failedRestore()
    {
        setMarker(QStringLiteral("old"));
        const QString archive = backupNow(prompt);
        setMarker(QStringLiteral("current"));
        const QString folder = QFileInfo(booksPath()).absolutePath();
        // At the kept step, removes the unpacked devari.mdb from every .devari- work folder, so
        // the step that follows finds nothing to put in place.
        Backup::SetStepHook([&](const QString& step) {
            if (step == QLatin1String("kept"))
                for (const QString& work : leftovers(folder))
                    QFile::remove(QDir(folder).filePath(work + QStringLiteral("/devari.mdb")));
        });
        prompt.answer(true);
        // Reported as Failed, not Refused, yet the message still says the data is unchanged.
        QCOMPARE(Backup::Restore(archive), ActionOutcome::Failed);
        Backup::SetStepHook({});
        QVERIFY2(prompt.last().startsWith(QStringLiteral("恢复失败(")) && prompt.last().endsWith(QStringLiteral("当前数据没有改动")),
                 qPrintable(prompt.last()));
        QVERIFY(db().isOpen());
        QCOMPARE(marker(), QStringLiteral("current"));
        // The failed restore cleaned up its work folders.
        QCOMPARE(leftovers(folder), QStringList());
    }

    // A failure in the middle of a restore leaves the old books, connected.
    void failureMidwayReconnects()
    {
        setMarker(QStringLiteral("old"));
        const QString archive = backupNow(prompt);
        setMarker(QStringLiteral("current"));
        // Throws at the kept step to stand for a disk that fills up there.
        Backup::SetStepHook([](const QString& step) {
            if (step == QLatin1String("kept"))
                throw DbError(QStringLiteral("磁盘已满"));
        });
        prompt.answer(true);
        // The DbError leaves Restore; afterwards the old books are open again and pass the schema
        // check.
        QVERIFY_THROWS_EXCEPTION(DbError, Backup::Restore(archive));
        Backup::SetStepHook({});
        QVERIFY(db().isOpen());
        QCOMPARE(marker(), QStringLiteral("current"));
        QVERIFY(CheckSchema(db()).isEmpty());
    }

    // The program killed between any two steps of a restore leaves the old books or the new
    // ones, whole and usable.
    void killedRestore_data()
    {
        // Each row names the step at which the CLI is killed and which marker the books must show
        // afterwards.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("expected");
        // Killed at checked, closed or kept, the old books stay; killed after replaced, the new
        // books are in place.
        QTest::newRow("checked") << "checked" << "old";
        QTest::newRow("closed") << "closed" << "old";
        QTest::newRow("kept") << "kept" << "old";
        QTest::newRow("replaced") << "replaced" << "new";
    }
    void killedRestore()
    {
        QFETCH(QString, step);
        QFETCH(QString, expected);
        setMarker(QStringLiteral("new"));
        const QString archive = backupNow(prompt);
        setMarker(QStringLiteral("old"));
        const QString path = booksPath();
        // Closed so that the CLI process is the only one with the books open.
        db().close();
        QString err;
        const int rc = CliExit({QStringLiteral("restore"), archive, QStringLiteral("--yes"), QStringLiteral("--operator"),
                               QStringLiteral("001"), QStringLiteral("--db"), path},
                              &err, {{QStringLiteral("ZOVA_TEST_CRASH_AT"), step}});
        // The crash point ends the CLI with exit code 70, the same code the killed backups below
        // give.
        QCOMPARE(rc, 70);
        DbConfig c;
        c.path = path;
        db().open(c);
        QCOMPARE(marker(), expected);
        QVERIFY(CheckSchema(db()).isEmpty());
        // Whichever books remain are whole: the schema check is clean and the integrity check says
        // ok.
        QCOMPARE(db().scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        // and the next restore goes through, clearing what the killed one left
        db().close();
        const QString folder = QFileInfo(path).absolutePath();
        // The next restore, without a crash, succeeds and removes whatever the killed one left in
        // the folder.
        QCOMPARE(CliExit({QStringLiteral("restore"), archive, QStringLiteral("--yes"), QStringLiteral("--operator"),
                         QStringLiteral("001"), QStringLiteral("--db"), path},
                        &err),
                 0);
        db().open(c);
        QCOMPARE(marker(), QStringLiteral("new"));
        QCOMPARE(leftovers(folder), QStringList());
    }

    // From its check to the reopening a restore holds the books alone: a program that opens them
    // meanwhile waits and is then told that they are being restored, having written nothing; the
    // restored books and the kept ones stay whole.
    void restoreHoldsTheBooks_data()
    {
        QTest::addColumn<QString>("step");
        // The steps between the restore's check and its reopening of the books.
        for (const char* step : {"closed", "kept", "replaced"})
            QTest::newRow(step) << QString::fromLatin1(step);
    }
    void restoreHoldsTheBooks()
    {
        QFETCH(QString, step);
        setMarker(QStringLiteral("new"));
        const QString archive = backupNow(prompt);
        setMarker(QStringLiteral("old"));
        const QString path = booksPath();
        QString refusal;
        bool wrote = false;
        // When the restore reaches the chosen step, another connection tries to open the books and
        // write a 'W' row; it must fail with the restore's message.
        Backup::SetStepHook([&](const QString& reached) {
            if (reached != step)
                return;
            Db other;
            // A short lock timeout so that the attempt gives up instead of waiting for the whole
            // restore.
            other.setLockTimeout(300);
            DbConfig c;
            c.path = path;
            try {
                other.open(c);
                other.exec(QStringLiteral("insert into brand(brandno,brandname) values('W','meanwhile')"));
                wrote = true;
            } catch (const DbError& e) {
                refusal = e.message();
            }
        });
        prompt.answer(true);
        QCOMPARE(Backup::Restore(archive), ActionOutcome::Done);
        Backup::SetStepHook({});
        // Nothing was written, and the refusal says the data is being restored.
        QVERIFY(!wrote);
        QCOMPARE(refusal, QStringLiteral("正在恢复数据，请稍后再试"));
        QCOMPARE(marker(), QStringLiteral("new"));
        const QString kept = keptBooks(path);
        // Both the restored books and the kept ones pass the integrity check and have no 'W' row.
        for (const QString& books : {path, kept}) {
            QCOMPARE(integrityOf(books), QStringLiteral("ok"));
            Db d;
            DbConfig c;
            c.path = books;
            d.open(c);
            QCOMPARE(d.scalar(QStringLiteral("select count(*) from brand where brandno='W'")).toInt(), 0);
        }
    }

    // Another program that writes while a restore runs (paused between its check and its
    // reopening) waits for it and then writes into the restored books, never into the kept ones.
    void writerWaitsForTheRestore()
    {
        setMarker(QStringLiteral("new"));
        const QString archive = backupNow(prompt);
        setMarker(QStringLiteral("old"));
        const QString path = booksPath();
        // Closed so that only the two CLI processes use the books.
        db().close();
        const QString gate = QDir(newFolder()).filePath(QStringLiteral("gate"));
        QProcess restore;
        // The restore pauses at the kept step; the test then waits for the gate file to appear and
        // removes it to let the restore go on.
        StartCli(restore,
                 {QStringLiteral("restore"), archive, QStringLiteral("--yes"), QStringLiteral("--operator"), QStringLiteral("001"),
                  QStringLiteral("--db"), path},
                 {{QStringLiteral("ZOVA_TEST_PAUSE_AT"), QStringLiteral("kept")}, {QStringLiteral("ZOVA_TEST_PAUSE_FILE"), gate}});
        // Allows up to a minute for the restore to reach its pause.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(gate), 60000);
        QProcess writer;
        // A second process that adds operator 201, a write to the books.
        StartCli(writer, {QStringLiteral("operator"), QStringLiteral("add"), QStringLiteral("201"), QStringLiteral("小李"),
                          QStringLiteral("--level"), QStringLiteral("操作员"), QStringLiteral("--site"), QStringLiteral("001"),
                          QStringLiteral("--operator"), QStringLiteral("001"), QStringLiteral("--db"), path});
        QVERIFY(writer.waitForStarted());
        // Still running after one second, because it is waiting for the restore to finish.
        QVERIFY(!writer.waitForFinished(1000)); // it waits for the restore
        // Removing the gate releases the restore; the writer then completes against the restored
        // books.
        QFile::remove(gate);
        QVERIFY(restore.waitForFinished(60000));
        QCOMPARE(restore.exitCode(), 0);
        QVERIFY(writer.waitForFinished(60000));
        QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());

        const QString kept = keptBooks(path);
        QCOMPARE(integrityOf(path), QStringLiteral("ok"));
        QCOMPARE(integrityOf(kept), QStringLiteral("ok"));
        DbConfig c;
        c.path = path;
        db().open(c);
        QCOMPARE(marker(), QStringLiteral("new"));
        // The new operator is in the restored books (marker "new"), and the kept books have
        // neither the operator nor the new marker.
        QCOMPARE(Count(QStringLiteral("select count(*) from operator where operno='201'")), 1);
        Db old;
        c.path = kept;
        old.open(c);
        QCOMPARE(old.scalar(QStringLiteral("select brandname from brand where brandno='M'")).toString(), QStringLiteral("old"));
        QCOMPARE(old.scalar(QStringLiteral("select count(*) from operator where operno='201'")).toInt(), 0);
    }

    // What a killed backup leaves is private (the copy of the books and the archive under way
    // live in folders only their program may enter), and goes at the next start or backup.
    void killedBackupLeavesNothingReadable_data()
    {
        // Each row names the step at which the backup is killed and whether it leaves work in the
        // backup folder as well.
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("inBackupFolder");
        // Killed after copied, one leftover remains, beside the books; killed after packed, there
        // is one in each folder, two in all.
        QTest::newRow("copied") << "copied" << false;
        QTest::newRow("packed") << "packed" << true;
    }
    void killedBackupLeavesNothingReadable()
    {
        QFETCH(QString, step);
        QFETCH(bool, inBackupFolder);
        const QString path = booksPath();
        const QString booksFolder = QFileInfo(path).absolutePath();
        const QString folder = newFolder();
        const QStringList args{QStringLiteral("backup"), folder, QStringLiteral("--operator"), QStringLiteral("001"),
                               QStringLiteral("--db"), path};
        // The killed backup leaves no archive in the backup folder.
        QCOMPARE(CliExit(args, nullptr, {{QStringLiteral("ZOVA_TEST_CRASH_AT"), step}}), 70);
        QCOMPARE(filesIn(folder), QStringList());
        const QStringList left = leftovers(booksFolder) + leftovers(folder);
        QCOMPARE(left.size(), inBackupFolder ? 2 : 1);
        for (const QString& dir : {booksFolder, folder}) {
            for (const QString& name : leftovers(dir)) {
                struct stat st {};
                // lstat, so a link is examined itself and not followed.
                QCOMPARE(::lstat(QFile::encodeName(QDir(dir).filePath(name)).constData(), &st), 0);
                // Each leftover must be a directory whose mode has no group or other bits.
                QVERIFY2(S_ISDIR(st.st_mode), qPrintable(name));
                QCOMPARE(st.st_mode & 077, 0u); // nobody else may enter
            }
        }
        // the next start of a program on the books clears the books' folder; the next backup both
        db().close();
        // Running check on the books clears the books' folder, but not the backup folder.
        QCOMPARE(CliExit({QStringLiteral("check"), QStringLiteral("--db"), path}), 0);
        QCOMPARE(leftovers(booksFolder), QStringList());
        QCOMPARE(leftovers(folder).size(), inBackupFolder ? 1 : 0);
        // The next backup clears the backup folder's leftover and leaves exactly its one new
        // archive.
        QCOMPARE(CliExit(args), 0);
        QCOMPARE(leftovers(folder), QStringList());
        QCOMPARE(filesIn(folder).size(), 1);
    }

    // The archive is as private as the books; the restored books keep the owner, group and
    // permissions of the books they replace (other users of a shared folder keep their access).
    void modesAndOwnersKept()
    {
        const QString path = booksPath();
        // Permission bits of a file, or 07777 when stat fails, a value that no masked mode can
        // equal.
        const auto modeOf = [](const QString& file) {
            struct stat st {};
            return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 0777 : 07777;
        };
        // With the books at 0640 the archive is created with 0640 as well.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        const QString folder = newFolder();
        QString name;
        QCOMPARE(Backup::Run(folder, {}, &name), ActionOutcome::Done);
        QCOMPARE(modeOf(QDir(folder).filePath(name)), 0640u);

        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0664), 0);
        // Changing the owner needs root, so the uid and gid checks only run as root.
        const bool root = ::geteuid() == 0;
        if (root) // a shop's books belong to its own user and group
            QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
        prompt.answer(true);
        QCOMPARE(Backup::Restore(QDir(folder).filePath(name)), ActionOutcome::Done);
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        // A different inode shows that the file was replaced and not rewritten in place.
        QVERIFY(after.st_ino != before.st_ino); // the books were replaced
        // The replacement took over the mode, and under root the owner and group too, of the books
        // it replaced.
        QCOMPARE(after.st_mode, before.st_mode);
        if (root) {
            QCOMPARE(after.st_uid, before.st_uid);
            QCOMPARE(after.st_gid, before.st_gid);
        }
    }

    // The shape check of restore, check and migration finds indexes, triggers, views (and on
    // PostgreSQL rules and functions) that are not ours, and ours changed.
    void foreignSchemaObjects_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("says");
        // One set of rows per available engine; rules and functions exist only on PostgreSQL and
        // get extra rows there.
        for (DbEngine e : Engines()) {
            const bool pg = e == DbEngine::Postgres;
            const QByteArray name = pg ? "postgres " : "sqlite ";
            // The unchanged schema must give no differences at all.
            QTest::newRow(name + "none") << int(e) << QStringList() << QString();
            QTest::newRow(name + "trigger")
                << int(e)
                << (pg ? QStringList{QStringLiteral("create function f_evil() returns trigger language plpgsql as $$ begin delete from bala; return null; end $$"),
                                     QStringLiteral("create trigger tr_evil after insert on djm for each row execute function f_evil()")}
                       : QStringList{QStringLiteral("create trigger tr_evil after insert on djm begin delete from bala; end")})
                << QStringLiteral("多余的触发器 tr_evil（表 djm）");
            QTest::newRow(name + "view") << int(e) << QStringList{QStringLiteral("create view v_evil as select * from bala")}
                                         << QStringLiteral("多余的视图 v_evil");
            QTest::newRow(name + "index") << int(e) << QStringList{QStringLiteral("create index ix_evil on djd (sl)")}
                                          << QStringLiteral("多余的索引 ix_evil（表 djd）");
            QTest::newRow(name + "index of ours changed")
                << int(e) << QStringList{QStringLiteral("drop index ix_djm_date"), QStringLiteral("create index ix_djm_date on djm (djno)")}
                << QStringLiteral("索引 ix_djm_date 与本系统的不符（表 djm）");
            if (pg) {
                QTest::newRow(name + "rule") << int(e)
                                             << QStringList{QStringLiteral("create rule r_evil as on insert to djm do also delete from bala")}
                                             << QStringLiteral("多余的规则 r_evil（表 djm）");
                QTest::newRow(name + "function of ours changed")
                    << int(e)
                    << QStringList{QStringLiteral("create or replace function cbqc_stale() returns trigger language plpgsql as $$ begin delete from bala; return null; end $$")}
                    << QStringLiteral("函数 cbqc_stale 与本系统的不符");
            }
        }
    }
    void foreignSchemaObjects()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, says);
        ZOVA_OPEN_BOOKS();
        for (const QString& sql : statements)
            db().exec(sql);
        // CheckSchema returns one text per difference, and the expected text must be among them.
        const QStringList diffs = CheckSchema(db());
        if (says.isEmpty()) {
            QCOMPARE(diffs, QStringList());
            return;
        }
        QVERIFY2(diffs.contains(says), qPrintable(diffs.join(u'\n')));
        // The config is saved before closing, so the CLI can be pointed at the same books.
        const DbConfig books = db().config();
        db().close();
        // The CLI's check command reports the same difference as a line of its standard output and
        // exits with code 1.
        const ProgramResult r = RunCli({QStringLiteral("check"), QStringLiteral("--db"),
                                        BooksArg(books)});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.split(u'\n').contains(says), qPrintable(r.out + r.err));
    }

    void cliBackupAndRights()
    {
        // A plain operator with the same password as 001, so the empty ZOVA_PASSWORD logs both in
        // and only their rights differ.
        db().exec(QStringLiteral("insert into operator(operno,opername,operlevel,siteno,pwd) values('102','小张','操作员','001',:p)"),
                  {{"p", db().scalar(QStringLiteral("select pwd from operator where operno='001'"))}});
        const QString folder = newFolder();
        QString err;
        QCOMPARE(CliExit({QStringLiteral("backup"), folder, QStringLiteral("--operator"), QStringLiteral("102"), QStringLiteral("--db"), booksPath()}, &err), 1);
        // Without the backup right the CLI refuses with exit code 1 and writes nothing.
        QCOMPARE(err, QStringLiteral("无此功能权限"));
        QVERIFY(filesIn(folder).isEmpty());
        // A folder that does not exist is refused with 目录不正确.
        QCOMPARE(CliExit({QStringLiteral("backup"), QStringLiteral("/nonexistent/x"), QStringLiteral("--operator"), QStringLiteral("001"),
                         QStringLiteral("--db"), booksPath()},
                        &err),
                 1);
        QCOMPARE(err, QStringLiteral("目录不正确"));
        QCOMPARE(CliExit({QStringLiteral("backup"), folder, QStringLiteral("--operator"), QStringLiteral("001"), QStringLiteral("--db"), booksPath()}, &err), 0);
        QCOMPARE(filesIn(folder).size(), 1);
        // restore asks; without --yes it is refused with the question
        QCOMPARE(CliExit({QStringLiteral("restore"), QDir(folder).filePath(filesIn(folder).first()), QStringLiteral("--operator"),
                         QStringLiteral("001"), QStringLiteral("--db"), booksPath()},
                        &err),
                 1);
        // Without --yes the restore stops at its question, which is printed on standard error.
        QVERIFY(err.contains(QStringLiteral("恢复到系统中吗？")));
    }

    // A disk that fills up while the backup is written (a limit on the size of files the
    // program may write): the backup fails with its reason and leaves no part of an archive or
    // of its copy of the books, in either folder.
    void fullDisk()
    {
        const QString folder = newFolder();
        const QString booksFolder = QFileInfo(booksPath()).absolutePath();
        const QStringList before = filesIn(booksFolder);
        // A limit of half the books' size in KiB, at least 64; for example, 1 MiB of books gives
        // 1048576 / 2048 = 512.
        const qint64 limitKb = std::max<qint64>(64, QFileInfo(booksPath()).size() / 2048);
        // ulimit -f caps the size of files the shell and its children may write, in 1024-byte
        // blocks. Ignoring SIGXFSZ makes a write past the limit fail with an error instead of
        // killing the process, and exec runs the CLI, passed as $0, with the remaining arguments.
        const QString script = QStringLiteral("ulimit -f %1; trap '' XFSZ; exec \"$0\" \"$@\"").arg(limitKb);
        const ProgramResult r = RunProgram(QStringLiteral("/bin/bash"),
                                           {QStringLiteral("-c"), script, CliPath(), QStringLiteral("backup"), folder,
                                            QStringLiteral("--operator"), QStringLiteral("001"), QStringLiteral("--db"), booksPath()},
                                           {{QStringLiteral("ZOVA_PASSWORD"), QString()}});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("备份失败(")), qPrintable(r.err));
        QVERIFY2(filesIn(folder).isEmpty(), qPrintable(filesIn(folder).join(u' ')));
        // No archive and no part of one in the backup folder, the books' folder as it was, and the
        // books still pass the integrity check.
        QCOMPARE(filesIn(booksFolder), before);
        QCOMPARE(db().scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    }

    void windows()
    {
        // the first folder is one that exists: "备份" beside the books
        const QString beside = QDir(QFileInfo(booksPath()).absolutePath()).filePath(QStringLiteral("备份"));
        {
            TfrmBackup w;
            // The proposed folder ends with the native separator and is created if it did not
            // exist.
            QCOMPARE(w.folderBox()->text(), QDir::toNativeSeparators(beside) + QDir::separator());
            QVERIFY(QFileInfo(beside).isDir());
        }
        // a folder typed into the box is remembered as a chosen one is
        const QString typed = newFolder();
        {
            TfrmBackup w;
            w.folderBox()->setText(typed);
            // Clicking the window's yes button performs the backup into the typed folder.
            w.findChild<QPushButton*>(QStringLiteral("btnYes"))->click();
            QCOMPARE(filesIn(typed).size(), 1);
        }
        // A new window proposes the typed folder exactly as it was typed.
        QCOMPARE(TfrmBackup().folderBox()->text(), typed);
        // the folder chosen with the browser gets its separator and is remembered
        const QString folder = newFolder();
        {
            TfrmBackup w;
            // Replaces the folder browser with a function that returns the chosen folder.
            w.setFolderChooser([&] { return folder; });
            w.chooseFolder();
            QCOMPARE(w.folderBox()->text(), QDir::toNativeSeparators(folder) + QDir::separator());
            // The text gets a trailing separator, and the cursor is placed at its end.
            QCOMPARE(w.folderBox()->cursorPosition(), int(w.folderBox()->text().size()));
            w.findChild<QPushButton*>(QStringLiteral("btnYes"))->click();
            QVERIFY2(prompt.last().startsWith(QStringLiteral("备份成功，文件名为：\n")), qPrintable(prompt.last()));
            // The progress bar ends at 100 after a successful backup.
            QCOMPARE(w.progress()->value(), 100);
            QVERIFY(w.isVisible() || !w.result()); // the dialog stays open after a backup
        }
        TfrmBackup again;
        QCOMPARE(again.folderBox()->text(), QDir::toNativeSeparators(folder) + QDir::separator());

        // restore through its window: cancelling the file dialog does nothing
        setMarker(QStringLiteral("later"));
        TfrmRestore r;
        // An empty answer to the file question stands for cancelling the dialog, so no message or
        // question follows.
        prompt.answerFile(QString());
        prompt.clear();
        r.findChild<QPushButton*>(QStringLiteral("btnYes"))->click();
        QVERIFY(prompt.entries().isEmpty());
        const QString archive = QDir(folder).filePath(filesIn(folder).first());
        // Then the archive is chosen and the confirmation answered yes.
        prompt.answerFile(archive);
        prompt.answer(true);
        r.findChild<QPushButton*>(QStringLiteral("btnYes"))->click();
        // the file dialog opens in the backup folder
        QCOMPARE(prompt.fileQuestions().last().folder, QDir::toNativeSeparators(folder) + QDir::separator());
        QCOMPARE(prompt.last(), QStringLiteral("恢复完毕"));
        QCOMPARE(r.progress()->value(), 100);
        // The archive was taken before any marker was set, so the restored books have no 'M' row,
        // and the marker set just before is gone.
        QCOMPARE(Count(QStringLiteral("select count(*) from brand where brandno='M'")), 0);
    }
};

// The backup and restore windows are widgets, so this test needs a full application object.
QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
