/*
 * Registers the print commands: print fills a .fr3 template, print doc prints a saved goods
 * document, and print make-templates writes the default layouts. Print builds a ReportData in a
 * fixed order: the sample document, then a JSON variables file, then a CSV detail dataset, then
 * system variables when --db opens the books. renderToPdf then lays the filled template out and
 * writes the PDF. Input files pass through readFile, which refuses anything over MaxInputBytes.
 * All three commands are marked draws, so main starts a GUI application, offscreen when no display
 * is set.
 */
#include "cli/cli.h"
#include "documents/documentkinds.h"
#include "cli/commands.h"

#include "print/doctemplates.h"
#include "print/reportdata.h"
#include "print/reportrender.h"

#include "data/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace zova::cli {

namespace {

using namespace zova::print;

// 64 MiB: the limit on a variables or CSV file.
constexpr qint64 MaxInputBytes = 64 * 1024 * 1024;

bool readFile(const QString& path, QByteArray* out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Err(QStringLiteral("无法读取 %1（%2）").arg(QDir::toNativeSeparators(path), f.errorString()));
        return false;
    }
    // The size is checked after opening, so an over-large file is refused without being read.
    if (f.size() > MaxInputBytes) {
        Err(QStringLiteral("文件过大：%1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    *out = f.readAll();
    return true;
}

// Turns a JSON scalar into template text: numbers use 15 significant digits (12.5 gives "12.5",
// 1e20 gives "1e+20"), booleans give "1" or "0", and null, arrays and objects give an empty text.
QString jsonText(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

/// {"单据编号": "000128", …}: texts of " 主表数据"; an object value is a category of its own.
bool readVariables(const QString& path, ReportData* data)
{
    QByteArray bytes;
    if (!readFile(path, &bytes))
        return false;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    // A document that parses but whose top level is an array is refused too; pe then reports no
    // parse error.
    if (!doc.isObject()) {
        Err(QStringLiteral("变量文件不是 JSON 对象：%1（%2）").arg(QDir::toNativeSeparators(path), pe.errorString()));
        return false;
    }
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        // A nested object becomes variables of the category named by its key, each value in single
        // quotes: {"c":{"n":"x"}} calls setVariable("c", "n", "'x'").
        if (it->isObject()) {
            const QJsonObject cat = it->toObject();
            for (auto v = cat.begin(); v != cat.end(); ++v)
                data->setVariable(it.key(), v.key(), u'\'' + jsonText(*v) + u'\'');
        } else {
            data->setText(it.key(), jsonText(*it));
        }
    }
    return true;
}

/// A CSV file (UTF-8, first row the column names, fields in double quotes may hold commas,
/// doubled quotes and line breaks) as the dataset "单据明细".
bool readCsv(const QString& path, ReportDataset* out)
{
    QByteArray bytes;
    if (!readFile(path, &bytes))
        return false;
    QString text = QString::fromUtf8(bytes);
    // A leading UTF-8 byte order mark would otherwise become part of the first column name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> records;
    QStringList record;
    QString field;
    // quoted means inside a quoted field. any means the current record has started, so a blank
    // line adds no record while a line holding only "," gives two empty fields.
    bool quoted = false, any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes, "" stands for one quote; a single quote ends the quoted part, and
                // any later characters are appended to the same field.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens quoting only at the start of a field; a quote in the middle, as in ab"c,
        // is kept as a character.
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            any = true;
        } else if (c == u',') {
            record << field;
            field.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            // CR LF counts as one break, and a lone CR also ends a record.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            if (any || !field.isEmpty())
                records << (record << field);
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // An unterminated quote refuses the whole file instead of producing a truncated last field.
    if (quoted) {
        Err(QStringLiteral("数据文件格式错误：%1 中有未结束的引号").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // Keeps the last record when the file does not end in a line break.
    if (any || !field.isEmpty())
        records << (record << field);
    if (records.isEmpty()) {
        Err(QStringLiteral("数据文件没有列名：%1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    out->name = LinesDataset();
    out->columns = records.takeFirst();
    for (QString& c : out->columns)
        c = c.trimmed();
    for (const QStringList& r : records) {
        QVariantList row;
        // Every row gets exactly as many cells as there are columns: with columns a,b,c the row
        // 1,2 becomes 1, 2 and an empty text, and extra fields are dropped.
        for (int c = 0; c < out->columns.size(); ++c)
            row << r.value(c);
        out->rows << row;
    }
    return true;
}

/// Renders a filled template into a PDF file and says so; false (the reason said) when it cannot be written.
bool renderToPdf(const ReportTemplate& t, const ReportData& data, const QString& out)
{
    // Warnings go to stderr but do not stop the PDF.
    const RenderedReport r = RenderReport(t, data);
    for (const QString& w : r.warnings)
        Err(w);
    QString error;
    ProgressLine progress;
    // The progress line is shown only for more than one page.
    if (!WritePdf(r, out, &error, r.pages.size() > 1 ? progress.percent(QStringLiteral("正在生成 PDF")) : ProgressFn{})) {
        Err(error);
        return false;
    }
    Out(QStringLiteral("已生成 %1（%2 页）").arg(QDir::toNativeSeparators(out)).arg(r.pages.size()));
    return true;
}

int print(const Args& a)
{
    // a file, or the caption of a window (rep/<caption>.fr3 beside the program)
    QString path = a.words.first();
    // The word is looked up as a window caption only when it is not an existing file, has no '/'
    // and does not end in .fr3. So 销售单 goes through TemplatePath, while a missing x/y.fr3 is
    // reported as given.
    if (!QFileInfo::exists(path) && !path.contains(u'/') && !path.endsWith(QLatin1String(".fr3")))
        path = TemplatePath(path);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        // An empty TemplatePath result is reported under the word that was typed.
        Err(QStringLiteral("模板文件不存在：%1").arg(QDir::toNativeSeparators(path.isEmpty() ? a.words.first() : path)));
        return Refused;
    }
    ReportTemplate t;
    QString error;
    if (LoadTemplate(path, &t, &error) != LoadResult::Loaded) {
        Err(error);
        return Refused;
    }
    // --sample fills the template with the sample document of its caption
    ReportData data = a.flag(QStringLiteral("sample")) ? SampleData(QFileInfo(path).completeBaseName()) : ReportData();
    // Variables from --vars are set after the sample data.
    if (a.options.contains(QStringLiteral("vars")) && !readVariables(a.option(QStringLiteral("vars")), &data))
        return Refused;
    if (a.options.contains(QStringLiteral("data"))) {
        ReportDataset ds;
        if (!readCsv(a.option(QStringLiteral("data")), &ds))
            return Refused;
        data.setDataset(ds);
    }
    // Only with --db are the books opened, and only then are system variables added.
    if (!a.db.isEmpty()) {
        if (!OpenBooks(a))
            return Refused;
        data.addSystemVariables();
    }
    if (!renderToPdf(t, data, a.option(QStringLiteral("pdf"))))
        return Refused;
    return Done;
}

/// Prints a saved goods document to PDF through its window's template, as "打印" does, and counts
/// the print.
int printDocument(const Args& a)
{
    // The id is parsed with toLongLong, so a non-numeric operand becomes 0 and is looked up as
    // that.
    std::unique_ptr<GoodsDocument> doc = OpenGoodsDocument(a.words.first().toLongLong());
    if (!doc) {
        Err(QStringLiteral("单据不存在"));
        return Refused;
    }
    ReportTemplate t;
    QString error;
    const QString path = TemplatePath(doc->caption());
    // a missing template prints an empty page, as the preview shows one
    if (QFileInfo::exists(path) && LoadTemplate(path, &t, &error) != LoadResult::Loaded) {
        Err(error);
        return Refused;
    }
    ReportData data = doc->printData();
    data.addSystemVariables();
    if (!renderToPdf(t, data, a.option(QStringLiteral("pdf"))))
        return Refused;
    // The print is counted only after the PDF was written, so a failed write leaves the count
    // unchanged.
    doc->countPrint();
    return Done;
}

/// Writes the shipped layout of every document's template into a folder (for the source tree's rep/).
int makeTemplates(const Args& a)
{
    const QDir dir(a.words.first());
    // mkpath also succeeds when the folder already exists; existing template files are written
    // over by SaveTemplate.
    if (!QDir().mkpath(dir.absolutePath())) {
        Err(QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(dir.absolutePath())));
        return Refused;
    }
    // Stops at the first template that cannot be saved; the files written before it stay in place.
    for (const QString& caption : DocumentCaptions()) {
        QString error;
        if (!SaveTemplate(dir.filePath(caption + QStringLiteral(".fr3")), DefaultTemplate(caption), &error)) {
            Err(error);
            return Refused;
        }
    }
    Out(QStringLiteral("已写出 %1 个模板").arg(DocumentCaptions().size()));
    return Done;
}

} // namespace

void RegisterPrintCommands()
{
    // One required --pdf option, shared by print and print doc.
    const Option pdf{QStringLiteral("pdf"), Form::File, QStringLiteral("输出的 PDF 文件"), true};
    Commands() << Command{.words = {QStringLiteral("print")},
                          .summary = QStringLiteral("填写打印模板（文件，或窗口标题如“销售单”）并写成 PDF，无须屏幕"),
                          .operands = {{QStringLiteral("模板"), Form::File}},
                          .options = {{QStringLiteral("vars"), Form::File, QStringLiteral("变量：JSON 对象")},
                                      {QStringLiteral("data"), Form::File, QStringLiteral("明细：UTF-8 CSV 文件，第一行为列名")},
                                      {QStringLiteral("sample"), Form::Flag, QStringLiteral("用模板窗口的示例单据填写")},
                                      pdf},
                          .login = Login::None,
                          .draws = true,
                          .run = print};
    Commands() << Command{.words = {QStringLiteral("print"), QStringLiteral("doc")},
                          .summary = QStringLiteral("用单据窗口的模板把一张已保存的货物单据打印成 PDF，如“打印”，并计打印次数"),
                          .operands = {{QStringLiteral("单据ID"), Form::Id}},
                          .options = {pdf},
                          .draws = true,
                          .entryOf = DocumentEntry,
                          .run = printDocument};
    // Works without a login or books: the layouts come from DefaultTemplate alone.
    Commands() << Command{.words = {QStringLiteral("print"), QStringLiteral("make-templates")},
                          .summary = QStringLiteral("把各单据模板的出厂版式写到文件夹（源码的 rep/）"),
                          .operands = {{QStringLiteral("文件夹"), Form::File}},
                          .login = Login::None,
                          .books = false,
                          .draws = true,
                          .run = makeTemplates};
}

} // namespace zova::cli
