#include "app/appwindows.h"
#include "app/frmmain.h"
#include "base/navigator.h"
#include "base/session.h"
#include "common/promptfixture.h"
#include "common/testdb.h"
#include "ui/windowregistry.h"

#include <QTest>

using namespace zova;

namespace {
/// The navigator entries whose windows the program does not have yet, as "roleid rolename". A
/// window added to the program leaves this list; an entry whose window goes missing joins it, and
/// the test says which.
const QStringList kNotBuiltYet{};
} // namespace

/// Every navigator entry of the shipped books either opens its window (or document window, or
/// action) in the program as it starts, or says that its window is not there yet.
class TestNavigator : public QObject {
    Q_OBJECT
    test::PromptFixture prompt;

private slots:
    void initTestCase() { RegisterAllWindows(); }
    void init()
    {
        test::OpenFreshBooks(DbEngine::Sqlite);
        test::LogInAs(QStringLiteral("chief"));
        QVERIFY(LoadSystemParams());
        prompt.start();
        // nothing is opened for real: a window found is enough
        SetModalRunner([](QWidget*) {});
    }
    void cleanup() { prompt.finish(); }

    void everyEntryOpensOrSaysSo()
    {
        QStringList missing;
        QList<QPair<int, NavEntry>> entries;
        for (const NavTab& t : NavigatorTabs())
            if (t.group > 0)
                for (const NavEntry& e : NavigatorEntries(t.group))
                    if (!TfrmMain::CanOpen(e)) {
                        missing << e.roleid + u' ' + e.rolename;
                        entries << qMakePair(t.group, e);
                    }
        if (missing != kNotBuiltYet)
            qWarning().noquote() << "entries without a window:" << missing.join(QStringLiteral(", "));
        QCOMPARE(missing, kNotBuiltYet);

        TfrmMain w;
        for (const auto& [group, e] : entries) {
            prompt->clear();
            w.openEntry(group, e);
            QCOMPARE(prompt->texts(), QStringList{TfrmMain::NotBuiltText(e)});
        }
    }
};

QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
