#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>
#include <zip.h>

namespace zova::test {

/// Writes a zip archive of (member name, content) pairs; false when libzip refuses.
inline bool WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& members)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return false;
    for (const auto& [name, content] : members) {
        // libzip reads the buffers when the archive is closed, while members still holds them
        zip_source_t* src = zip_source_buffer(z, content.constData(), zip_uint64_t(content.size()), 0);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

/// The parts of a minimal workbook around a sheet's <sheetData> content.
inline QList<QPair<QString, QByteArray>> XlsxParts(const QByteArray& sheetData, const QByteArray& sharedStrings = {},
                                                  const QByteArray& styles = {}, const QByteArray& workbookPr = {})
{
    QList<QPair<QString, QByteArray>> parts;
    parts.append({QStringLiteral("[Content_Types].xml"),
                  "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"});
    parts.append({QStringLiteral("_rels/.rels"),
                  "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                  "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                  "</Relationships>"});
    parts.append({QStringLiteral("xl/workbook.xml"),
                  "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" + workbookPr +
                  "<sheets><sheet name=\"数据\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"});
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (!sharedStrings.isEmpty()) {
        rels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.append({QStringLiteral("xl/sharedStrings.xml"),
                      "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + sharedStrings + "</sst>"});
    }
    if (!styles.isEmpty()) {
        rels += "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
        parts.append({QStringLiteral("xl/styles.xml"),
                      "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + styles + "</styleSheet>"});
    }
    parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>"});
    parts.append({QStringLiteral("xl/worksheets/sheet1.xml"),
                  "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                  + sheetData + "</sheetData></worksheet>"});
    return parts;
}

/// parts with the member of that name given other content.
inline QList<QPair<QString, QByteArray>> WithPart(QList<QPair<QString, QByteArray>> parts, const QString& name,
                                                  const QByteArray& content)
{
    for (auto& part : parts)
        if (part.first == name)
            part.second = content;
    return parts;
}

/// One BIFF record: type, length, body.
inline QByteArray BiffRecord(quint16 type, const QByteArray& body)
{
    QByteArray r(4, '\0');
    qToLittleEndian(type, r.data());
    qToLittleEndian(quint16(body.size()), r.data() + 2);
    return r + body;
}

/// Offset in stream of the first record of that type, or -1.
inline qsizetype FindRecord(const QByteArray& stream, quint16 type)
{
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 t = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 n = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        if (t == type)
            return at;
        if (t == 0 && n == 0)
            break;
        at += 4 + n;
    }
    return -1;
}

} // namespace zova::test
