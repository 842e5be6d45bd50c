/*
 * Writes a table of cells to an .xls or .xlsx file and turns refusals into messages for the
 * operator. WriteSheetFile first refuses targets that exist but are not regular files, and tables
 * beyond the chosen format's row and column limits. It then hands off to writeXls, which wraps the
 * BIFF workbook stream in a compound file and saves it through QSaveFile, or to writeXlsx, which
 * has libxlsxwriter write a temporary file in the target's folder and renames it over the target.
 * In both paths the target is replaced only after the whole file has been written.
 */
#include "sheet/sheetwriter.h"

#include "sheet/biffwriter.h"
#include "sheet/compoundfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cmath>
#include <filesystem>
#include <xlsxwriter.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace zova {

namespace {

QString writeError(const QString& path, const QString& reason)
{
    return QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
}

QString cannotWrite()
{
    return QStringLiteral("请检查文件夹是否存在、是否有写入权限，以及文件是否正被其他程序打开");
}

bool writeXls(const QString& path, const SheetContent& content, QString* reason)
{
    const QByteArray file = WriteCompoundFile(QStringLiteral("Workbook"), BuildBiffWorkbook(content));
    QSaveFile out(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit()) {
        *reason = cannotWrite();
        return false;
    }
    return true;
}

// Closes a workbook that is still open when writeXlsx returns early.
struct WorkbookGuard {
    lxw_workbook* book = nullptr;
    ~WorkbookGuard()
    {
        if (book)
            workbook_close(book);
    }
};

/// The text as the spreadsheet XML keeps it: a literal "_x0041_" would read back as an escaped
/// character, so its underscore is escaped itself.
QByteArray xlsxText(const QString& text)
{
    // For example, "_x0041_" becomes "_x005F_x0041_". The contains test lets most texts skip the
    // regular expression.
    static const QRegularExpression escapeLike(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QString t = text.left(kMaxCellText);
    if (t.contains(QLatin1String("_x")))
        t.replace(escapeLike, QStringLiteral("_x005F_\\1"));
    return t.toUtf8();
}

bool writeXlsx(const QString& path, const SheetContent& content, QString* reason)
{
    // the library writes the file itself: it writes a temporary file beside the target
    const QFileInfo target(path);
    // The temporary file sits in the same folder, hidden by a leading dot, and QTemporaryFile
    // fills in the X's. It is closed so the library can open it by name. Every failure return
    // before the rename lets QTemporaryFile's destructor delete it.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        *reason = cannotWrite();
        return false;
    }
    temp.close();
    const QByteArray tempName = QFile::encodeName(temp.fileName());

    WorkbookGuard guard;
    guard.book = workbook_new(tempName.constData());
    if (!guard.book) {
        *reason = cannotWrite();
        return false;
    }
    const QByteArray sheetName = ValidSheetName(content.sheetName).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(guard.book, sheetName.constData());
    if (!sheet) {
        *reason = QStringLiteral("工作表名称无效");
        return false;
    }
    QHash<QString, lxw_format*> formats;   // by bold flag and number format
    // Creates one format per combination and shares it, keyed for example as "B0.00" or
    // "-yyyy-mm-dd". Cells that are neither bold nor number-formatted get nullptr, the library's
    // default format.
    auto formatFor = [&](bool bold, const QString& numberFormat) -> lxw_format* {
        if (!bold && numberFormat.isEmpty())
            return nullptr;
        const QString key = (bold ? u'B' : u'-') + numberFormat;
        lxw_format*& f = formats[key];
        if (!f) {
            f = workbook_add_format(guard.book);
            if (bold)
                format_set_bold(f);
            if (!numberFormat.isEmpty())
                format_set_num_format(f, numberFormat.toUtf8().constData());
        }
        return f;
    };
    // Widths of 0 or less keep the default width, and larger widths are capped at 255.
    for (qsizetype c = 0; c < content.columnWidths.size(); ++c)
        if (content.columnWidths[c] > 0)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qMin(255.0, content.columnWidths[c]), nullptr);
    lxw_error status = LXW_NO_ERROR;
    // Writing stops at the first error. Empty texts and non-finite numbers are skipped, which
    // leaves those cells blank.
    for (qsizetype r = 0; r < content.rows.size() && status == LXW_NO_ERROR; ++r) {
        const bool bold = content.boldFirstRow && r == 0;
        const QList<SheetCell>& row = content.rows[r];
        for (qsizetype c = 0; c < row.size() && status == LXW_NO_ERROR; ++c) {
            const SheetCell& cell = row[c];
            if (cell.kind == SheetCell::Kind::Text && !cell.text.isEmpty())
                status = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                                xlsxText(cell.text).constData(), formatFor(bold, {}));
            else if (cell.kind == SheetCell::Kind::Number && std::isfinite(cell.number))
                status = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.number, formatFor(bold, cell.format));
        }
    }
    // The guard is emptied before closing so the workbook is not closed twice; workbook_close is
    // the step that writes the file.
    lxw_workbook* book = guard.book;
    guard.book = nullptr;
    const lxw_error closed = workbook_close(book);
    // An error from writing cells is reported ahead of one from closing. Failures to create the
    // file or its temporaries get the folder-and-permission message.
    if (status != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
        *reason = closed == LXW_ERROR_CREATING_XLSX_FILE || closed == LXW_ERROR_CREATING_TMPFILE
            ? cannotWrite()
            : QStringLiteral("表格内容无法写入（%1）").arg(QString::fromUtf8(lxw_strerror(status ? status : closed)));
        return false;
    }
    // a new file gets the usual permissions, not the temporary file's private ones
    QFile::setPermissions(temp.fileName(), QFileInfo::exists(path) ? QFile::permissions(path)
                                                                   : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    std::error_code ec;
    // Because both paths are in the same folder, the rename moves the written file into place and
    // replaces an existing file at path.
    std::filesystem::rename(std::filesystem::path(tempName.toStdString()), std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec) {
        *reason = cannotWrite();
        return false;
    }
    // The file now lives under the target's name, so the temporary-file object must not remove it.
    temp.setAutoRemove(false);
    return true;
}

} // namespace

// Returns empty text when the path may be written, that is, when nothing is there or it is a
// regular file; otherwise it returns a reason naming what is there. lstat does not follow links,
// so a symbolic link is refused even when it points to a regular file.
QString ExportTargetRefusal(const QString& path)
{
    QString kind;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {}; // nothing there yet
    if (S_ISREG(st.st_mode))
        return {};
    kind = S_ISLNK(st.st_mode)                            ? QStringLiteral("符号链接")
        : S_ISDIR(st.st_mode)                             ? QStringLiteral("文件夹")
        : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)      ? QStringLiteral("设备文件")
        : S_ISFIFO(st.st_mode)                            ? QStringLiteral("管道")
                                                          : QStringLiteral("特殊文件");
#else
    const QFileInfo info(path);
    // The link test comes first because isFile follows links.
    if (info.isSymLink())
        kind = QStringLiteral("符号链接");
    else if (!info.exists() || info.isFile())
        return {};
    else
        kind = info.isDir() ? QStringLiteral("文件夹") : QStringLiteral("特殊文件");
#endif
    return QStringLiteral("它是%1，导出只写入普通文件").arg(kind);
}

SheetFileType SheetFileTypeFor(const QString& path)
{
    // Only a name ending in ".xlsx" (any case) gives Xlsx; every other name, including one without
    // an extension, gives Xls.
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? SheetFileType::Xlsx : SheetFileType::Xls;
}

bool WriteSheetFile(const QString& path, const SheetContent& content, SheetFileType type, QString* error)
{
    const bool xls = type == SheetFileType::Xls;
    const qsizetype maxRows = xls ? 65536 : 1048576;
    const qsizetype maxColumns = xls ? 256 : 16384;
    // The column count is the length of the widest row. For example, 70000 rows sent to .xls are
    // refused with a suggestion to save as .xlsx.
    qsizetype columns = 0;
    for (const QList<SheetCell>& row : content.rows)
        columns = qMax(columns, row.size());
    QString reason = ExportTargetRefusal(path);
    // A refusal of the target takes priority; the size limits are checked only when the target is
    // acceptable.
    if (reason.isEmpty() && (content.rows.size() > maxRows || columns > maxColumns)) {
        reason = QStringLiteral("表格有 %1 行 %2 列，超出 %3 文件的上限（%4 行 %5 列）")
                     .arg(content.rows.size()).arg(columns).arg(xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx"))
                     .arg(maxRows).arg(maxColumns);
        if (xls)
            reason += QStringLiteral("，请改存为 .xlsx 文件");
    }
    if (reason.isEmpty() && (xls ? writeXls(path, content, &reason) : writeXlsx(path, content, &reason)))
        return true;
    if (error)
        *error = writeError(path, reason);
    return false;
}

} // namespace zova
