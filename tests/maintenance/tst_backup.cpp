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

#include <unistd.h>

using namespace zova;
using namespace zova::test;

namespace {

QString booksPath() { return db().config().path; }

void setMarker(const QString& name)
{
    db().exec(QStringLiteral("delete from brand where brandno='M'"));
    db().exec(QStringLiteral("insert into brand(brandno,brandname) values('M',:n)"), {{"n", name}});
}
QString marker() { return db().scalar(QStringLiteral("select brandname from brand where brandno='M'")).toString(); }

/// A folder of its own for each backup test.
QString newFolder()
{
    static int n = 0;
    const QString dir = QDir(ScratchDir()).filePath(QStringLiteral("bak_%1").arg(++n));
    QDir().mkpath(dir);
    return dir;
}

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

/// A backup of the open books (marker as it is now); returns the archive's path.
QString backupNow(ScriptedPrompt& prompt)
{
    const QString folder = newFolder();
    const QString name = Backup::Run(folder);
    if (name.isEmpty())
        qWarning() << prompt.texts();
    return name.isEmpty() ? QString() : QDir(folder).filePath(name);
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

    ScriptedPrompt prompt;

private slots:
    void init()
    {
        Prompt::install(&prompt);
        prompt.clear();
        OpenFreshBooks(DbEngine::Sqlite);
        LogInAs(QStringLiteral("chief"));
        Backup::SetStepHook({});
    }
    void cleanup() { Prompt::install(nullptr); }

    // A backup taken while another program holds an open transaction and the WAL holds committed
    // pages gives exactly the committed books; restoring it brings them back.
    void backupWhileOthersWorkThenRestore()
    {
        setMarker(QStringLiteral("committed"));
        QVERIFY(QFileInfo(booksPath() + QStringLiteral("-wal")).size() > 0);
        Db other;
        DbConfig c;
        c.path = booksPath();
        other.open(c);
        other.begin();
        other.exec(QStringLiteral("insert into brand(brandno,brandname) values('U','uncommitted')"));

        const QString archive = backupNow(prompt);
        QVERIFY(!archive.isEmpty());
        QVERIFY(prompt.last().startsWith(QStringLiteral("备份成功，文件名为：\n") + QFileInfo(archive).fileName()));
        QVERIFY(QFileInfo(archive).fileName().contains(QRegularExpression(QStringLiteral("^devari_\\d{8}_\\d{6}\\.bak$"))));
        int method = -1;
        QCOMPARE(ZipNames(archive, &method), QStringList{QStringLiteral("devari.mdb")});
        QCOMPARE(method, int(ZIP_CM_DEFLATE));
        other.rollback();
        other.close();

        setMarker(QStringLiteral("changed later"));
        const QString before = LoginState.OperName;
        prompt.answer(true);
        QVERIFY(Backup::Restore(archive));
        QVERIFY(prompt.texts().contains(QStringLiteral("恢复完毕")));
        QVERIFY(db().isOpen());
        QCOMPARE(marker(), QStringLiteral("committed"));
        QCOMPARE(Count(QStringLiteral("select count(*) from brand where brandno='U'")), 0);
        QCOMPARE(LoginState.OperName, before);
        // the books of before the restore stay beside them
        const QStringList kept = QDir(QFileInfo(booksPath()).absolutePath()).entryList({QStringLiteral("devari_恢复前_*.mdb")});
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
        const QDateTime now = QDateTime::currentDateTime();
        QStringList decoys;
        for (int s = 0; s < 3; ++s) {
            const QString path = QDir(folder).filePath(Backup::ArchiveName(now.addSecs(s)));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("someone else's");
            decoys << path;
        }
        const QString a = Backup::Run(folder);
        const QString b = Backup::Run(folder);
        QVERIFY(!a.isEmpty() && !b.isEmpty() && a != b);
        for (const QString& d : decoys) {
            QFile f(d);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("someone else's"));
        }
        QCOMPARE(filesIn(folder).size(), 5);
    }

    void badFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << QStringLiteral("请选择备份文件存放的目录");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/zova/") << QStringLiteral("目录不正确");
        QTest::newRow("a file") << QStringLiteral("<file>") << QStringLiteral("目录不正确");
    }
    void badFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, message);
        if (folder == QLatin1String("<file>")) {
            folder = QDir(newFolder()).filePath(QStringLiteral("plain.txt"));
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QStringList before = filesIn(QFileInfo(booksPath()).absolutePath());
        QVERIFY(Backup::Run(folder).isEmpty());
        QVERIFY2(prompt.last().startsWith(message), qPrintable(prompt.last()));
        QCOMPARE(prompt.entries().last().caption, QStringLiteral("提示"));
        QCOMPARE(filesIn(QFileInfo(booksPath()).absolutePath()), before);
    }

    // Every archive that is not a backup of these books is refused before anything is touched.
    void badArchives_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* k : {"text file", "empty file", "truncated", "two entries", "parent folder", "absolute name",
                              "entry in a folder", "symbolic link", "not a database", "other shape", "damaged database",
                              "odd size"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }
    void badArchives()
    {
        QFETCH(QString, kind);
        setMarker(QStringLiteral("good"));
        const QString good = backupNow(prompt);
        QVERIFY(!good.isEmpty());
        QByteArray books;
        {
            const QString snap = QDir(newFolder()).filePath(QStringLiteral("snap.mdb"));
            SnapshotSqlite(db(), snap);
            QFile f(snap);
            QVERIFY(f.open(QIODevice::ReadOnly));
            books = f.readAll();
        }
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
            MakeZip(bad, {{"devari.mdb", "/etc/passwd", true}});
        } else if (kind == QLatin1String("not a database")) {
            MakeZip(bad, {{"devari.mdb", QByteArray(4096, 'x')}});
        } else if (kind == QLatin1String("other shape")) {
            const QString other = QDir(newFolder()).filePath(QStringLiteral("other.mdb"));
            Db o;
            o.create(other);
            o.exec(QStringLiteral("create table t(a integer)"));
            o.exec(QStringLiteral("pragma journal_mode=delete"));
            o.close();
            QFile f(other);
            QVERIFY(f.open(QIODevice::ReadOnly));
            MakeZip(bad, {{"devari.mdb", f.readAll()}});
        } else if (kind == QLatin1String("damaged database")) {
            QByteArray broken = books;
            for (qsizetype i = broken.size() / 2; i < broken.size() / 2 + 3000 && i < broken.size(); ++i)
                broken[i] = char(0x5a);
            MakeZip(bad, {{"devari.mdb", broken}});
        } else if (kind == QLatin1String("odd size")) {
            MakeZip(bad, {{"devari.mdb", books.left(books.size() - 100)}});
        }

        const QString folder = QFileInfo(booksPath()).absolutePath();
        const QStringList before = filesIn(folder);
        setMarker(QStringLiteral("current"));
        prompt.clear();
        prompt.answer(true);
        QVERIFY(!Backup::Restore(bad));
        QVERIFY2(prompt.last().startsWith(QStringLiteral("恢复失败(")), qPrintable(prompt.last()));
        QVERIFY(prompt.last().endsWith(QStringLiteral("当前数据没有改动")));
        QVERIFY(db().isOpen());
        QCOMPARE(marker(), QStringLiteral("current"));
        QCOMPARE(filesIn(folder), before);
    }

    void restoreRefusals()
    {
        setMarker(QStringLiteral("current"));
        QVERIFY(!Backup::Restore(QDir(newFolder()).filePath(QStringLiteral("missing.bak"))));
        QCOMPARE(prompt.last(), QStringLiteral("文件不存在"));
        const QString archive = backupNow(prompt);
        // No to the question: nothing happens
        prompt.clear();
        QVERIFY(!Backup::Restore(archive));
        QCOMPARE(prompt.texts(), QStringList{QStringLiteral("确认要把文件\n") + QDir::toNativeSeparators(archive) + QStringLiteral("\n恢复到系统中吗？")});
        // another program with the books open: refused, books as they were
        Db other;
        DbConfig c;
        c.path = booksPath();
        other.open(c);
        other.query(QStringLiteral("select count(*) from brand"));
        prompt.answer(true);
        QVERIFY(!Backup::Restore(archive));
        QVERIFY2(prompt.last().contains(QStringLiteral("其他程序")), qPrintable(prompt.last()));
        QVERIFY(db().isOpen());
        QCOMPARE(marker(), QStringLiteral("current"));
    }

    // A failure in the middle of a restore leaves the old books, connected.
    void failureMidwayReconnects()
    {
        setMarker(QStringLiteral("old"));
        const QString archive = backupNow(prompt);
        setMarker(QStringLiteral("current"));
        Backup::SetStepHook([](const QString& step) {
            if (step == QLatin1String("kept"))
                throw DbError(QStringLiteral("磁盘已满"));
        });
        prompt.answer(true);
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
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("expected");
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
        db().close();
        QString err;
        const int rc = CliExit({QStringLiteral("restore"), archive, QStringLiteral("--yes"), QStringLiteral("--operator"),
                               QStringLiteral("001"), QStringLiteral("--db"), path},
                              &err, {{QStringLiteral("ZOVA_TEST_CRASH_AT"), step}});
        QCOMPARE(rc, 70);
        DbConfig c;
        c.path = path;
        db().open(c);
        QCOMPARE(marker(), expected);
        QVERIFY(CheckSchema(db()).isEmpty());
        QCOMPARE(db().scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        // and the next restore goes through, clearing what the killed one left long ago
        db().close();
        const QDir folder = QFileInfo(path).absoluteDir();
        for (const QFileInfo& f : folder.entryInfoList({QStringLiteral(".devari-*")}, QDir::Files | QDir::Hidden)) {
            QFile leftover(f.absoluteFilePath());
            QVERIFY(leftover.open(QIODevice::ReadWrite));
            QVERIFY(leftover.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        QCOMPARE(CliExit({QStringLiteral("restore"), archive, QStringLiteral("--yes"), QStringLiteral("--operator"),
                         QStringLiteral("001"), QStringLiteral("--db"), path},
                        &err),
                 0);
        db().open(c);
        QCOMPARE(marker(), QStringLiteral("new"));
        QCOMPARE(folder.entryList({QStringLiteral(".devari-*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    void cliBackupAndRights()
    {
        db().exec(QStringLiteral("insert into operator(operno,opername,operlevel,siteno,pwd) values('102','小张','操作员','001',:p)"),
                  {{"p", db().scalar(QStringLiteral("select pwd from operator where operno='001'"))}});
        const QString folder = newFolder();
        QString err;
        QCOMPARE(CliExit({QStringLiteral("backup"), folder, QStringLiteral("--operator"), QStringLiteral("102"), QStringLiteral("--db"), booksPath()}, &err), 1);
        QCOMPARE(err, QStringLiteral("无此功能权限"));
        QVERIFY(filesIn(folder).isEmpty());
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
        const qint64 limitKb = std::max<qint64>(64, QFileInfo(booksPath()).size() / 2048);
        const QString script = QStringLiteral("ulimit -f %1; trap '' XFSZ; exec \"$0\" \"$@\"").arg(limitKb);
        const ProgramResult r = RunProgram(QStringLiteral("/bin/bash"),
                                           {QStringLiteral("-c"), script, CliPath(), QStringLiteral("backup"), folder,
                                            QStringLiteral("--operator"), QStringLiteral("001"), QStringLiteral("--db"), booksPath()},
                                           {{QStringLiteral("ZOVA_PASSWORD"), QString()}});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("备份失败(")), qPrintable(r.err));
        QVERIFY2(filesIn(folder).isEmpty(), qPrintable(filesIn(folder).join(u' ')));
        QCOMPARE(filesIn(booksFolder), before);
        QCOMPARE(db().scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    }

    void windows()
    {
        // the first folder is one that exists: "备份" beside the books
        const QString beside = QDir(QFileInfo(booksPath()).absolutePath()).filePath(QStringLiteral("备份"));
        {
            TfrmBackup w;
            QCOMPARE(w.folderBox()->text(), QDir::toNativeSeparators(beside) + QDir::separator());
            QVERIFY(QFileInfo(beside).isDir());
        }
        // a folder typed into the box is remembered as a chosen one is
        const QString typed = newFolder();
        {
            TfrmBackup w;
            w.folderBox()->setText(typed);
            w.findChild<QPushButton*>(QStringLiteral("btnYes"))->click();
            QCOMPARE(filesIn(typed).size(), 1);
        }
        QCOMPARE(TfrmBackup().folderBox()->text(), typed);
        // the folder chosen with the browser gets its separator and is remembered
        const QString folder = newFolder();
        {
            TfrmBackup w;
            w.setFolderChooser([&] { return folder; });
            w.chooseFolder();
            QCOMPARE(w.folderBox()->text(), QDir::toNativeSeparators(folder) + QDir::separator());
            QCOMPARE(w.folderBox()->cursorPosition(), int(w.folderBox()->text().size()));
            w.findChild<QPushButton*>(QStringLiteral("btnYes"))->click();
            QVERIFY2(prompt.last().startsWith(QStringLiteral("备份成功，文件名为：\n")), qPrintable(prompt.last()));
            QCOMPARE(w.progress()->value(), 100);
            QVERIFY(w.isVisible() || !w.result()); // the dialog stays open after a backup
        }
        TfrmBackup again;
        QCOMPARE(again.folderBox()->text(), QDir::toNativeSeparators(folder) + QDir::separator());

        // restore through its window: cancelling the file dialog does nothing
        setMarker(QStringLiteral("later"));
        TfrmRestore r;
        prompt.answerFile(QString());
        prompt.clear();
        r.findChild<QPushButton*>(QStringLiteral("btnYes"))->click();
        QVERIFY(prompt.entries().isEmpty());
        const QString archive = QDir(folder).filePath(filesIn(folder).first());
        prompt.answerFile(archive);
        prompt.answer(true);
        r.findChild<QPushButton*>(QStringLiteral("btnYes"))->click();
        // the file dialog opens in the backup folder
        QCOMPARE(prompt.fileQuestions().last().folder, QDir::toNativeSeparators(folder) + QDir::separator());
        QCOMPARE(prompt.last(), QStringLiteral("恢复完毕"));
        QCOMPARE(r.progress()->value(), 100);
        QCOMPARE(Count(QStringLiteral("select count(*) from brand where brandno='M'")), 0);
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
