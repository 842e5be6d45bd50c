#pragma once

// Names of windows, tables and columns (TfrmDjXs, djm, hjje …) are abbreviations: GLOSSARY.md says what each means.

#include "data/rowset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace zova {

/// A column of another table that holds codes of a list: while a row there has the code, the
/// code may not be deleted. condition narrows the rows (":djtype" is the kind's document type).
struct CodeUse {
    QString table;
    QString column;
    QString condition;
};

/// A column whose value is chosen from a list: the values in order, each shown as display gives it.
struct PickColumn {
    QString column;
    QVariantList values;
    QString (*display)(const QVariant& value) = nullptr;
};

/// Codes of fixed length and digits only, the length a system parameter.
enum class CodeRule { Free, BuyerTypeLen, SellerTypeLen };

/// One member of the code-list family: its table, grid and rules. Members are written with
/// designated initializers (.className = …, .table = …) and leave out what they do not need.
struct CodeListDef {
    QString className;
    QString caption;
    QString groupCaption;      ///< the caption of the box around the grid
    QString table;
    QString codeColumn;
    QString nameColumn;
    QStringList columns;       ///< the grid's columns in order
    QStringList titles;
    QString logWord;           ///< empty: the list writes no log lines
    QString kindColumn;        ///< a table of several kinds: the window shows one
    CodeRule rule = CodeRule::Free;
    QVariantMap newRow;        ///< values of a new row
    QStringList amountColumns; ///< numbers shown as "0.00"
    QList<CodeUse> usedBy;
    bool postOnClose = false;  ///< posts pending changes on closing without asking
    bool codeUniqueInKind = true; ///< false: a code is unique over all kinds (persons over departments)
    QStringList flagColumns;   ///< yes/no columns, shown as check boxes
    QList<PickColumn> pickColumns;
    /// Rows of other tables that name the code and go with it when it is deleted.
    QList<CodeUse> ownedBy;
    /// Where a row is still used beyond usedBy (persons are named on documents by name); empty when nowhere.
    std::function<QString(const QString& code, const QString& name)> inUse;
    /// The log line of a saved row, verb "新增" or "修改"; unset: verb + log word + "[" + code + "]" + name.
    std::function<QString(const QString& verb, const QVariantMap& row)> logLine;
};

/// Column names or titles given as one "|"-separated text ("bmno|hlpcode|bmname").
QStringList NameList(const char16_t* list);

/// A code and its name (a category, a department).
struct CodeName {
    QString code;
    QString name;
};
/// The codes and names of a table ordered by code.
QList<CodeName> CodeNames(const QString& table, const QString& codeColumn, const QString& nameColumn);

/// No rows, with the columns of a table of the books (a list that lists nothing yet).
RowSet NoRows(const QString& table);

/// The nine code lists (TfrmDepart, TfrmBrand, TfrmStore, TfrmAccount, TfrmFeeType, TfrmJsType,
/// TfrmFpType, TfrmBuyerType, TfrmSellerType).
const QList<CodeListDef>& CodeListDefs();
const CodeListDef* FindCodeList(const QString& className);

/// The kind of income/expense items an entry caption selects: "费用支出项目" → "1", otherwise "0".
QString FeeKindOf(const QString& caption);

/// The rows of one code list, edited one row at a time: browse, edit, insert.
class CodeListModel {
public:
    enum class State { Browse, Edit, Insert };

    explicit CodeListModel(const CodeListDef& def, const QString& kind = {});

    const CodeListDef& def() const { return m_def; }
    const QString& kind() const { return m_kind; }
    RowSet& rows() { return m_rows; }
    State state() const { return m_state; }
    /// The row being edited or inserted (-1 in browse state).
    int activeRow() const { return m_active; }

    /// Reads the rows ordered by code (of the window's kind only). A list of kinds without a kind
    /// lists nothing (the persons before a department is chosen).
    void open();
    /// Lists another kind from the next open() on (persons of another department).
    void setKind(const QString& kind) { m_kind = kind; }
    /// Whether rows can be listed and appended: a list of kinds needs its kind.
    bool isOpen() const { return m_def.kindColumn.isEmpty() || !m_kind.isEmpty(); }

    /// Appends an empty row (a category gets the next free code) and returns its index; -1 when
    /// the list is not open.
    int append();
    /// Puts a row into edit state (typing in the grid does the same).
    void edit(int row);
    /// Sets a value; a row in browse state goes into edit state first (grids write through this).
    void setValue(int row, const QString& column, const QVariant& value);
    /// The checks of the active row in order; empty when they pass.
    QString check() const;
    /// Checks and writes the active row with its log line; the refusal text, or empty. Database
    /// errors are thrown as DbError and leave the row in edit.
    QString post();
    void cancel();
    /// Deletes a row unless documents or other rows still use its code ("删除失败，正在使用！").
    QString remove(int row);
    /// Whether the code (or the name) of a row is still used elsewhere.
    bool isInUse(const QString& code, const QString& name = {}) const;

    /// The code a new category row gets: the largest code + 1, padded to the configured length.
    QString nextCategoryCode() const;
    /// The configured code length of a category list (0 for free codes).
    int codeLength() const;

    /// A row's values by column.
    QVariantMap rowValues(int row) const;

private:
    Params kindParams() const;
    CodeListDef m_def;
    QString m_kind;
    RowSet m_rows;
    State m_state = State::Browse;
    int m_active = -1;
    QString m_originalCode;
};

} // namespace zova
