/*
 * Registers doc import, doc show and opening import. Each command reads and checks its input file
 * or options before calling RunAsOperator, so a bad file or a bad combination of options exits as
 * Usage with nothing saved. doc import asks the right of every document type in the file before it
 * saves any document, then saves them one at a time. doc show finds the document inside its entry
 * function, so the right asked is that of the document actually found. opening import hands all
 * rows to OpeningBalances::Import under the fixed opening-balances right.
 */
#include "cli/cli.h"
#include "cli/commands.h"

#include "base/navigator.h"
#include "base/rights.h"
#include "documents/docimport.h"
#include "masterdata/openingbalances.h"
#include "reports/doclist.h"

#include <QFile>
#include <QJsonDocument>
#include <QSet>

namespace zova::cli {

namespace {

/// Reads the array of documents; a file that cannot be read or is not well formed is a usage
/// error that names the document and the key, before anything is saved.
bool readDocuments(const QString& path, QJsonArray* docs)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Err(QStringLiteral("无法读取文件 ") + path);
        return false;
    }
    // fromJson fills this with the parse result; NoError means the bytes were well formed.
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        Err(JsonErrorText(error));
        return false;
    }
    // Well-formed JSON is still refused unless its top level is an array.
    if (!json.isArray()) {
        Err(QStringLiteral("文件应为单据数组"));
        return false;
    }
    *docs = json.array();
    // CheckDocumentsShape returns an empty string when every document is well formed. *docs is
    // already filled at this point, but the caller drops it when false is returned.
    if (const QString problem = CheckDocumentsShape(*docs); !problem.isEmpty()) {
        Err(problem);
        return false;
    }
    return true;
}

/// The windows of the documents' types: an operator without the right of one of them is refused
/// before anything is saved.
Result<> requireDocumentRights(const QJsonArray& docs)
{
    // Each distinct djtype is asked only once, and the first document of that type is the one
    // named in a refusal. For example, with types 201, 201, 101 the right for 201 is asked at the
    // first document and the right for 101 at the third. A refusal of 101 is then reported as
    // "第3张单据".
    QSet<QString> asked;
    for (int i = 0; i < docs.size(); ++i) {
        const QString djtype = docs[i].toObject().value(QStringLiteral("djtype")).toString();
        if (asked.contains(djtype))
            continue;
        asked.insert(djtype);
        if (const Result<> right = RequireRight(DocTypeEntry(djtype)); !right)
            return Refuse(QStringLiteral("第%1张单据: ").arg(i + 1) + right.refusal());
    }
    return {};
}

/// Saves the documents one by one, each in its own transaction, and prints each one's line as
/// soon as it is committed; the first refusal stops.
int import(const Args& a)
{
    QJsonArray docs;
    if (!readDocuments(a.words.first(), &docs))
        return Usage;
    // The entry asks nothing, because the rights depend on the types in the file and are asked per
    // type just below.
    return RunAsOperator(a, [](const Args&) { return Result<int>(kNothingToAsk); }, [&] {
        // Said reports a refusal and turns it into an exit code; anything but Done stops before
        // the first save.
        if (Said(requireDocumentRights(docs)) != Done)
            return int(Refused);
        ProgressLine progress;
        for (int i = 0; i < docs.size(); ++i) {
            progress.show(QStringLiteral("正在导入第%1张单据，共%2张").arg(i + 1).arg(docs.size()));
            // The line is printed from the callback, so documents committed before a later refusal
            // are still on standard output.
            const ImportOutcome r = ImportDocument(docs[i].toObject(), [](qint64 pid, const QString& djno) {
                Out(QString::number(pid) + u' ' + djno);
            });
            // Warnings go to the error stream whether or not the document was saved.
            for (const QString& w : r.warnings)
                Err(w);
            // Documents saved before this one stay saved; the loop ends at the first document that
            // is not saved.
            if (!r.saved) {
                Err(QStringLiteral("第%1张单据: ").arg(i + 1) + r.refusal);
                return int(Refused);
            }
        }
        return int(Done);
    });
}

/// doc show: by id, or by type and number (--type 201 --no 000001). An id written with leading
/// zeros looks like a number and is refused, so that nobody reads the document with id 1 for
/// number 000001.
int show(const Args& a)
{
    // Giving either --type or --no alone is enough to choose lookup by number, so a missing
    // partner is caught just below.
    const bool byNumber = a.options.contains(QStringLiteral("type")) || a.options.contains(QStringLiteral("no"));
    // Exactly one way must be used. For example, "doc show 12 --no 5" has both an id and a number
    // option and is refused. "doc show" with neither is refused too.
    if (byNumber == !a.words.isEmpty()) {
        Err(byNumber ? QStringLiteral("单据ID 与 --type/--no 只能给一种") : QStringLiteral("缺少参数 单据ID（或 --type 类型 --no 单号）"));
        return Usage;
    }
    if (byNumber && (!a.options.contains(QStringLiteral("type")) || !a.options.contains(QStringLiteral("no")))) {
        Err(QStringLiteral("--type 与 --no 须一起给出"));
        return Usage;
    }
    if (byNumber && a.flag(QStringLiteral("cash"))) {
        Err(QStringLiteral("--cash 只与单据ID 一起用"));
        return Usage;
    }
    // This check also refuses the id "0", since it starts with '0'.
    if (!byNumber && a.words.first().startsWith(u'0')) {
        Err(QStringLiteral("单据ID 不以 0 开头；按单号查看：doc show --type 类型 --no ") + a.words.first());
        return Usage;
    }
    // For a lookup by number this is 0 until the entry lambda stores the id it finds.
    qint64 pid = byNumber ? 0 : a.words.first().toLongLong();
    const bool cash = a.flag(QStringLiteral("cash"));
    // pid is captured by reference, so the id the lookup finds here is the one the run body below
    // reads.
    auto entry = [&](const Args& args) -> Result<int> {
        if (byNumber) {
            const QString type = a.option(QStringLiteral("type")), no = a.option(QStringLiteral("no"));
            pid = FindDocument(type, no);
            if (!pid)
                return Refuse(FindVoidedDocument(type, no) ? VoidedDocumentText() : QStringLiteral("单据不存在"));
            // DocumentEntry reads the id from the first word, so the found id is put into a copy
            // of the args. --cash has been refused with --type/--no, so the header is read from
            // djm.
            Args withPid = args;
            withPid.words = QStringList{QString::number(pid)};
            return DocumentEntry(withPid);
        }
        return DocumentEntry(args);
    };
    return RunAsOperator(a, entry, [&] {
        const QJsonObject doc = ShowDocument(pid, cash);
        // An empty object from ShowDocument is reported as a missing document.
        if (doc.isEmpty()) {
            Err(MissingDocumentText(pid, cash));
            return int(Refused);
        }
        // Indented JSON ends in a newline, and trimmed() removes it before Out prints.
        Out(QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented)).trimmed());
        return int(Done);
    });
}

/// Reads the opening rows: an array of {"ckno","spno","qcsl","qcje"}.
bool readOpening(const QString& path, QList<OpeningBalances::Entry>* entries)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Err(QStringLiteral("无法读取文件 ") + path);
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(f.readAll(), &error);
    // Both a parse error and a top level that is not an array are refused, each with its own
    // message.
    if (error.error != QJsonParseError::NoError || !json.isArray()) {
        Err(error.error != QJsonParseError::NoError
                ? JsonErrorText(error)
                : QStringLiteral("文件应为期初余额数组"));
        return false;
    }
    const QJsonArray rows = json.array();
    for (int i = 0; i < rows.size(); ++i) {
        const QString where = QStringLiteral("第%1行: ").arg(i + 1);
        if (!rows[i].isObject()) {
            Err(where + QStringLiteral("应为对象"));
            return false;
        }
        const QJsonObject o = rows[i].toObject();
        // Any key other than ckno, spno, qcsl or qcje is refused. ckno and spno must be strings;
        // qcsl and qcje must be JSON numbers.
        for (auto it = o.begin(); it != o.end(); ++it) {
            const bool text = it.key() == QLatin1String("ckno") || it.key() == QLatin1String("spno");
            if (!text && it.key() != QLatin1String("qcsl") && it.key() != QLatin1String("qcje")) {
                Err(where + QStringLiteral("未知的键 \"%1\"").arg(it.key()));
                return false;
            }
            // None of the keys is required. For example, {"ckno":"01","spno":"A1","qcsl":5}
            // passes, and the entry below gets qcje 0 from the missing key.
            if (text ? !it->isString() : !it->isDouble()) {
                Err(where + QStringLiteral("键 \"%1\" 应为%2").arg(it.key(), text ? QStringLiteral("文本") : QStringLiteral("数字")));
                return false;
            }
        }
        *entries << OpeningBalances::Entry{o.value(QStringLiteral("ckno")).toString(), o.value(QStringLiteral("spno")).toString(),
                                           o.value(QStringLiteral("qcsl")).toDouble(), o.value(QStringLiteral("qcje")).toDouble()};
    }
    return true;
}

/// Enters the opening rows as the opening-balance window would: all of them, or none.
int openingImport(const Args& a)
{
    QList<OpeningBalances::Entry> entries;
    if (!readOpening(a.words.first(), &entries))
        return Usage;
    // This command asks the fixed opening-balances right, whatever the rows hold.
    return RunAsOperator(a, [](const Args&) { return Result<int>(RoleId::OpeningBalances); }, [&] {
        // failedAt stays -1 when the refusal is not tied to a row, and then no row prefix is
        // printed. A row index is 0-based, so index 2 is reported as "第3行".
        int failedAt = -1;
        QString refusal;
        ProgressLine progress;
        if (!OpeningBalances::Import(entries, &failedAt, &refusal, progress.percent(QStringLiteral("正在导入期初余额")))) {
            Err((failedAt >= 0 ? QStringLiteral("第%1行: ").arg(failedAt + 1) : QString()) + refusal);
            return int(Refused);
        }
        Out(QStringLiteral("已导入期初余额 %1 行").arg(entries.size()));
        return int(Done);
    });
}

} // namespace

void RegisterDocImportCommands()
{
    // The same file operand is used by doc import and opening import.
    const Operand file{QStringLiteral("文件.json"), Form::File};
    Commands() << Command{.words = {QStringLiteral("doc"), QStringLiteral("import")},
                          .summary = QStringLiteral("按单据窗口的规则逐张保存文件中的单据（各单据类型窗口的权限），每张提交后立即输出“ID 单号”"),
                          .operands = {file},
                          .login = Login::Own,
                          .asks = true,
                          .run = import};
    // The id operand carries a third field of true. show itself refuses an id given together with
    // --type/--no, and refuses when neither is given.
    Commands() << Command{.words = {QStringLiteral("doc"), QStringLiteral("show")},
                          .summary = QStringLiteral("以 doc import 的格式输出一张单据（单据所属窗口的权限）；按单号：--type 类型 --no 单号"),
                          .operands = {{QStringLiteral("单据ID"), Form::Id, true}},
                          .options = {{QStringLiteral("cash"), Form::Flag, QStringLiteral("单据ID 是现金单据的")},
                                      {QStringLiteral("type"), Form::Code, QStringLiteral("单据类型（201 销售单 …），与 --no 一起")},
                                      {QStringLiteral("no"), Form::Code, QStringLiteral("单据编号，与 --type 一起")}},
                          .login = Login::Own,
                          .run = show};
    Commands() << Command{.words = {QStringLiteral("opening"), QStringLiteral("import")},
                          .summary = QStringLiteral("按“期初余额”窗口的规则录入期初余额，全部或全不"),
                          .operands = {file},
                          .login = Login::Own,
                          .run = openingImport};
}

} // namespace zova::cli
