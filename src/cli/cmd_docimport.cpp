#include "cli/cli.h"
#include "cli/commands.h"

#include "documents/docimport.h"
#include "masterdata/openingbalances.h"

#include <QFile>
#include <QJsonDocument>

namespace zova::cli {

namespace {

const QString kImportUsage = QStringLiteral("doc import 文件.json [--yes] --operator 编码");
const QString kShowUsage = QStringLiteral("doc show 单据ID [--cash]");
const QString kOpeningUsage = QStringLiteral("opening import 文件.json --operator 编码");

/// Reads the array of documents; a file that cannot be read or is not well formed is a usage
/// error that names the document and the key, before anything is saved.
bool readDocuments(const QString& path, QJsonArray* docs)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Err(QStringLiteral("无法读取文件 ") + path);
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError) {
        Err(QStringLiteral("文件不是有效的 JSON（位置 %1：%2）").arg(error.offset).arg(error.errorString()));
        return false;
    }
    if (!json.isArray()) {
        Err(QStringLiteral("文件应为单据数组"));
        return false;
    }
    *docs = json.array();
    if (const QString problem = CheckDocumentsShape(*docs); !problem.isEmpty()) {
        Err(problem);
        return false;
    }
    return true;
}

/// Saves the documents one by one, each in its own transaction; the first refusal stops.
int import(const Args& a)
{
    if (a.words.size() != 1) {
        Err(QStringLiteral("用法: zova-cli ") + kImportUsage);
        return Usage;
    }
    QJsonArray docs;
    if (!readDocuments(a.words.first(), &docs))
        return Usage;
    return RunCommand(a, true, kImportUsage, true, [&] {
        for (int i = 0; i < docs.size(); ++i) {
            const ImportOutcome r = ImportDocument(docs[i].toObject());
            for (const QString& w : r.warnings)
                Err(w);
            if (!r.saved) {
                Err(QStringLiteral("第%1张单据: ").arg(i + 1) + r.refusal);
                return int(Refused);
            }
            Out(QString::number(r.pid) + u' ' + r.djno);
        }
        return int(Done);
    });
}

int show(const Args& a)
{
    bool ok = a.words.size() == 1;
    const qint64 pid = ok ? a.words.first().toLongLong(&ok) : 0;
    return RunCommand(a, ok, kShowUsage, false, [&] {
        const QJsonObject doc = ShowDocument(pid, a.flag(QStringLiteral("cash")));
        if (doc.isEmpty()) {
            Err(QStringLiteral("单据不存在"));
            return int(Refused);
        }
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
    if (error.error != QJsonParseError::NoError || !json.isArray()) {
        Err(error.error != QJsonParseError::NoError
                ? QStringLiteral("文件不是有效的 JSON（位置 %1：%2）").arg(error.offset).arg(error.errorString())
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
        for (auto it = o.begin(); it != o.end(); ++it) {
            const bool text = it.key() == QLatin1String("ckno") || it.key() == QLatin1String("spno");
            if (!text && it.key() != QLatin1String("qcsl") && it.key() != QLatin1String("qcje")) {
                Err(where + QStringLiteral("未知的键 \"%1\"").arg(it.key()));
                return false;
            }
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
    if (a.words.size() != 1) {
        Err(QStringLiteral("用法: zova-cli ") + kOpeningUsage);
        return Usage;
    }
    QList<OpeningBalances::Entry> entries;
    if (!readOpening(a.words.first(), &entries))
        return Usage;
    return RunCommand(a, true, kOpeningUsage, true, [&] {
        int failedAt = -1;
        QString refusal;
        if (!OpeningBalances::Import(entries, &failedAt, &refusal)) {
            Err(QStringLiteral("第%1行: ").arg(failedAt + 1) + refusal);
            return int(Refused);
        }
        Out(QStringLiteral("已导入期初余额 %1 行").arg(entries.size()));
        return int(Done);
    });
}

} // namespace

void RegisterDocImportCommands()
{
    Commands() << Command{{QStringLiteral("doc"), QStringLiteral("import")}, kImportUsage, import};
    Commands() << Command{{QStringLiteral("doc"), QStringLiteral("show")}, kShowUsage, show};
    Commands() << Command{{QStringLiteral("opening"), QStringLiteral("import")}, kOpeningUsage, openingImport};
}

} // namespace zova::cli
