#pragma once

#include "data/db.h"
#include "data/rowset.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QPair>
#include <optional>
#include <vector>

class QTimer;

namespace zova {

/// The entries of "单据类型" of the document list and their document types; "全部" (first) has
/// none and means the goods documents 101, 102, 201, 202, 301 and 302 (not retail).
const QList<QPair<QString, QString>>& DocListTypes();
/// The entries of "类 型" of the voided-document query and their types; "全部" (first): every type.
const QList<QPair<QString, QString>>& VoidedListTypes();

/// The conditions of the document list ("请选择查询条件"). Empty texts are not in force; all text
/// conditions compare exactly (number ranges as texts), every value bound.
struct DocListFilter {
    enum class Verified { All, Yes, No };
    QDate from;
    QDate to;
    QString type;             ///< an entry of DocListTypes(); empty or "全部": the goods documents
    QString djno, djno2;      ///< number from, to
    QString fpno, fpno2;      ///< invoice number from, to
    QString fptype, jstype, buyerno, sellerno, bmno, ckno1, ckno2;
    /// The goods condition: a code (an empty code matches no line); none: not in force.
    std::optional<QString> spno;
    QString brandno;
    QString psn1, psn2, psn3, psn4;
    Verified verified = Verified::All;
    QString mm;
    QString pccode;
};

/// The code of a goods box text "[code]name": from the second character up to the first "]"; a
/// text without "]" gives an empty code.
QString GoodsCodeOfBoxText(const QString& text);

/// The statement of the document list with its bound values: one row per line, ordered by date,
/// document and line, within the operator's sites.
QString DocListStatement(const DocListFilter& filter, Params* params);

/// The columns of the document list, in order: fields and titles.
const QStringList& DocListFields();
const QStringList& DocListTitles();

/// The document list as a grid reads it: rows are read from the statement as they are asked for
/// (canFetchMore/fetchMore, a chunk at a time), the type shown as its title and the verification
/// as "已审核"/"未审核". Nothing is written back.
class DocListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DocListModel(QObject* parent = nullptr);

    /// Runs the statement and reads its first chunk; a database error is thrown with the list empty.
    void open(const DocListFilter& filter);
    /// Empties the list.
    void close();
    bool isOpen() const { return m_open; }
    /// Reads the rest of the result (before printing, exporting or a count).
    void fetchAll();
    /// Keeps reading the rest a chunk at a time whenever the program is idle, so that the
    /// statement is done soon and the grid never waits when it scrolls.
    void setFillWhenIdle(bool on) { m_fillWhenIdle = on; }

    /// The document of a row and its type code.
    qint64 pid(int row) const;
    QString djtype(int row) const;
    /// A value by field name (raw, before display).
    QVariant value(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    static constexpr int kChunk = 500;

private:
    void readChunk(int rows);
    void scheduleFill();
    struct Row {
        qint64 pid = 0;
        QString djtype;
        QVariantList values; ///< DocListFields() in order
    };
    std::vector<Row> m_rows;
    Query m_query;
    bool m_open = false;
    bool m_more = false;
    bool m_fillWhenIdle = false;
    QTimer* m_timer = nullptr;
    std::vector<int> m_at; ///< positions of DocListFields() in the statement
    int m_pidAt = -1, m_typeAt = -1, m_verifiedAt = -1;
};

/// The voided documents (archive "djm11") of a range, of a type of VoidedListTypes() and a
/// warehouse, with the names of their parties; within the operator's sites. The type column
/// shows the title (the code stays in "djtypecode").
RowSet VoidedDocuments(const QDate& from, const QDate& to, const QString& type, const QString& ckno);
/// The columns of the voided-document list and of its lines: fields and titles.
const QStringList& VoidedListFields();
const QStringList& VoidedListTitles();
const QStringList& VoidedLineFields();
const QStringList& VoidedLineTitles();
/// The lines of a voided document as they were entered.
RowSet VoidedLines(qint64 pid);

/// A live document by type and number: its pid, or 0.
qint64 FindDocument(const QString& djtype, const QString& djno);
/// The document pid is in the archive (it was voided).
bool DocumentVoided(qint64 pid, bool cash = false);
/// A voided document by type and number: its pid, or 0.
qint64 FindVoidedDocument(const QString& djtype, const QString& djno);

/// "单据已作废"
QString VoidedDocumentText();
/// Why a document id finds no document: voided since ("单据已作废") or not there ("单据不存在").
QString MissingDocumentText(qint64 pid, bool cash = false);
/// Whether the goods document pid is in the books (not voided, not removed).
bool GoodsDocumentExists(qint64 pid);

} // namespace zova
