#include "cli/cli.h"
#include "cli/commands.h"

#include "masterdata/goods.h"

namespace zova::cli {

namespace {

const QString kImportUsage = QStringLiteral("goods import 文件(.xls/.xlsx) --operator 编码");

/// Imports the first worksheet of a workbook into the goods catalogue, as "从 Excel导入" does:
/// the summary on standard output, an unreadable file refused with nothing changed.
int import(const Args& a)
{
    return RunCommand(a, a.words.size() == 1, kImportUsage, true, [&] {
        Goods::ImportResult result;
        QString error;
        if (!Goods::ImportFile(a.words.first(), &result, &error)) {
            Err(error);
            return int(Refused);
        }
        Out(result.message());
        return int(Done);
    });
}

} // namespace

void RegisterGoodsCommands()
{
    Commands() << Command{{QStringLiteral("goods"), QStringLiteral("import")}, kImportUsage, import};
}

} // namespace zova::cli
