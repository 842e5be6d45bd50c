#pragma once

#include "data/rowset.h"
#include "engine/docrules.h"
#include "print/reportdata.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace zova {

/// What a document window says after a successful save: "已保存：" + title + "[" + number + "]".
QString SavedText(const QString& title, const QString& number);

/// One goods document being entered, corrected or browsed: its master row of djm, its lines of
/// djd held in memory, the edit state, the change list and the save in one transaction. A
/// document window shows it and hands it the operator's actions; every message goes through
/// Prompt, so the same model runs under a window, a test or a script.
///
/// A kind of document (sales, purchase, retail, transfer, stocktake) derives from it and gives
/// its defaults, line arithmetic, checks, totals and log texts through the protected hooks.
class GoodsDocument {
public:
    enum class State { None, Append, Modify, Browse };
    enum class Move { First, Prior, Next, Last };

    /// The caption is the type's title ("销售单", "非销单" ...).
    explicit GoodsDocument(QString djtype);
    virtual ~GoodsDocument();
    GoodsDocument(const GoodsDocument&) = delete;
    GoodsDocument& operator=(const GoodsDocument&) = delete;

    const QString& djtype() const { return m_djtype; }
    /// The window caption: the document's title in log texts and the name of its print template.
    const QString& caption() const { return m_caption; }
    /// The spaced title of the title panel ("销 售 单").
    QString titlePanel() const;
    State state() const { return m_state; }
    bool editing() const { return m_state == State::Append || m_state == State::Modify; }

    // ---- the master

    /// A master row is shown (an empty master, after navigating into nothing, has none).
    bool hasMaster() const { return m_master.rowCount() > 0; }
    qint64 pid() const;
    QString djno() const;
    QVariant field(const QString& column) const;
    QString text(const QString& column) const;
    double amount(const QString& column) const;
    /// Sets a master field while editing; false (and nothing changes) otherwise.
    bool setField(const QString& column, const QVariant& value);

    // ---- the lines

    const RowSet& lines() const { return m_lines; }
    /// The lines that count: a line appended and never filled in does not.
    int lineCount() const;
    int currentLine() const { return m_current; }
    /// Makes a line current. A changed line that is left is posted first; false when its checks
    /// refuse (it then stays current).
    bool setCurrentLine(int row);
    /// Appends a line with the document's defaults and makes it current (the line left is
    /// posted first, an untouched new one dropped). -1 when the lines cannot be edited or the
    /// line left was refused.
    int appendLine();
    /// Changes a value of a line while editing, with the document's change handlers; the line
    /// becomes current (posting the one left). False when nothing was changed.
    bool setLineValue(int row, const QString& column, const QVariant& value);
    /// The current line has changes not yet posted.
    bool lineModified() const { return m_edit.row >= 0 && m_edit.modified; }
    /// Posts the current line when it was changed: the line checks, the change list, the totals.
    bool postLine();
    /// Calls off the current line's unposted changes (a new line goes away).
    void cancelLine();
    /// The goods of a line chosen in a picker: the code and its texts (the price follows).
    bool chooseGoods(int row, const QString& spno, const QString& name, const QString& model, const QString& unit);
    /// Whether the batch of a line may be chosen now; says why not. Silently false when batches
    /// are not kept or the document takes none.
    virtual bool canChooseBatch(int row) { Q_UNUSED(row) return false; }
    /// The invoice type of a line ("票据类型"); an empty code clears it.
    bool chooseInvoiceType(int row, const QString& code, const QString& name);
    /// The batch chosen in the batch picker for a line.
    bool chooseBatch(int row, const QString& pccode, qint64 pid2, qint64 xh2);
    /// "删除行(F2)": asks, then deletes the current line.
    bool deleteLine();
    /// The next line number.
    int nextLineNo() const { return m_nextXh; }

    // ---- the actions of the toolbar

    /// Opens a document by id and browses it; 0 starts a new document as "增加" does.
    void open(qint64 pid);
    /// "增加"
    void add() { open(0); }
    /// "修改"
    bool modify();
    /// "保存": true when the document was saved.
    bool save();
    /// "取消"
    void cancel();
    /// "开始", "向前", "向后", "最后"
    void move(Move to);
    /// "定位": asks for a number and opens the document found. False when none was found or
    /// the operator gave no number.
    bool locate();
    /// "作废"
    ActionOutcome voidDocument();
    /// "红冲"
    ActionOutcome redReverse();
    /// Unsaved work: the operator typed or chose something since "增加" or "修改" (a new
    /// document left as it came has none).
    bool hasUnsavedChanges() const { return editing() && m_touched; }
    /// Runs show with the master totals as they will be once the line being edited is posted
    /// (the totals panel follows the line as it is typed); afterwards the master is as before.
    void withShownTotals(const std::function<void()>& show);
    /// What the window says after a successful save: "已保存：销售单[000003]".
    QString savedText() const;
    /// "退出": asks about unsaved work. True when the window may close (work discarded);
    /// false when the operator chose to save (the window stays open).
    bool confirmClose();

    /// Texts of the lines added, changed or deleted since "增加" or "修改".
    const QStringList& changeList() const { return m_changes; }

    /// The stock on hand of the current line's goods in the document's warehouse.
    double currentStock() const;

    /// What "打印" fills into the template rep/<caption>.fr3: the document's variables and its
    /// lines as "单据明细".
    print::ReportData printData() const;
    /// After the preview of "打印" was shown: one more print of the document is counted.
    void countPrint();


protected:
    // ---- what each kind of document gives

    /// Sales, purchase and retail documents are restricted to the operator's sites.
    virtual bool siteRestricted() const { return false; }
    /// "定位" also finds a document by its invoice number.
    virtual bool locateByInvoice() const { return true; }
    /// The warehouse whose stock the goods box shows.
    virtual QString stockWarehouse() const;
    /// Columns the document works out for display (they are never stored).
    virtual QStringList calculatedColumns() const { return {}; }
    /// Master fields of a new document beyond the common ones.
    virtual void newMasterDefaults() {}
    /// A master field was changed by the operator.
    virtual void fieldChanged(const QString& column) { Q_UNUSED(column) }
    /// A master row (or none) was loaded or started: boxes that follow it are refreshed.
    virtual void masterShown() {}
    /// Fields of a new line beyond pid and xh (setting them is no change of the line).
    virtual void newLineDefaults(int row) { Q_UNUSED(row) }
    /// A field of a line was changed by the operator (or by the document on his behalf).
    virtual void lineChanged(int row, const QString& column) { Q_UNUSED(row) Q_UNUSED(column) }
    /// Works out the display columns of a line.
    virtual void computeLine(int row) { Q_UNUSED(row) }
    /// The document's own line checks; a refusal shows its message and returns false.
    virtual bool lineAccepted(int row) { Q_UNUSED(row) return true; }
    /// Under the batch method a line must name its batch.
    virtual bool batchRequired(int row) const;
    /// Writes the master totals from the lines.
    virtual void recomputeTotals() {}
    /// The required master fields in the order they are checked: field and message.
    virtual QList<QPair<QString, QString>> requiredFields() const { return {}; }
    /// Checks of the fields themselves, right after the required ones (two warehouses that must differ).
    virtual bool fieldsAccepted() { return true; }
    /// The document's own master checks, after the common ones.
    virtual bool masterAccepted() { return true; }
    /// The stock and batch checks over all lines when saving (inside the transaction); draws on
    /// batches as it goes.
    virtual bool stockAndBatchesAccepted() { return true; }
    /// "修改" may start (a verified receipt may not be corrected); says why not.
    virtual bool modifyAccepted() { return true; }
    /// Gives an appended document the next number of its type (numbering lock until the commit).
    void takeNumber();
    /// The new id and number were written into the master and the lines, inside the save.
    virtual void numbered() {}
    /// Saving moves the stock (purchase receipts under verification do not).
    virtual bool postsStockOnSave() const { return true; }
    /// The template variables of the document (" 主表数据"), as texts.
    virtual QList<QPair<QString, QString>> printVariables() const { return {}; }
    /// The operation-log summary of a save; the common head is "新增单据:" or "修改单据:",
    /// the caption and the number in brackets.
    virtual QString saveSummary() const { return summaryHead(); }
    /// What the change list says of a line after "新增明细:", "修改明细:" or "删除明细:".
    virtual QString lineLogText(int row) const;
    // ---- for the kinds

    QString summaryHead() const;
    /// A master field as its text is stored: dates "yyyy-MM-dd", numbers in their shortest form.
    QString storedText(const QString& column) const;
    /// A print variable: the stored text of a master column, or, given a code table ("buyer",
    /// "seller", "store", "depart", "jstype", "account"), the name of the column's code there.
    struct PrintField {
        const char* variable;
        const char* column;
        const char* table = nullptr;
    };
    QList<QPair<QString, QString>> printFields(std::initializer_list<PrintField> fields) const;
    /// Shows a refusal (error icon) and returns false; a refusal during a save aborts it with
    /// this text.
    bool refused(const QString& text, const QString& caption = QStringLiteral("错误"));
    /// The operator called the save off (answered No); the text goes into the failure message.
    bool declined(const QString& text);
    /// A master field as read from the books (null for a new document).
    QVariant masterOriginal(const QString& column) const { return hasMaster() ? m_master.originalValue(0, column) : QVariant(); }

    RowSet& lineSet() { return m_lines; }
    /// Writes a master field on the document's own behalf (totals, looked-up values).
    void writeField(const QString& column, const QVariant& value);
    /// Writes a line field without running the change handlers.
    void writeLine(int row, const QString& column, const QVariant& value);
    /// The lines that count, in order.
    QList<int> countedLines() const;
    /// The line was read from the books (a corrected document), not added since.
    bool lineWasStored(int row) const;
    /// A batch may be chosen for a line: batches are kept, the document is being edited, and the
    /// warehouse and the goods are known (else "请选择仓库" or "请选择商品").
    bool batchPickable(int row, const QString& noWarehouse = QStringLiteral("请选择仓库"));

    // ---- receipts, stocktake gains and transfers make batches of their own lines

    /// The batch code of a line that makes a batch: type, the number as an integer, the line
    /// number in two digits ("101" "12" "03").
    static QString BatchCode(const QString& djtype, const QString& djno, qint64 xh);
    /// Under the batch method the lines of positive quantity are named batches after the
    /// document's number: all of them (a new document, numbered anew at each try), or those
    /// without a code (lines added while correcting).
    void nameOwnBatches(bool all);
    /// The save's batch work of a document whose gains are batches: its new gain lines are
    /// named, its losses drawn from the batches they name. False when a batch runs short.
    bool receiptBatchesAccepted();
    /// Under the batch method a line draws BatchDraw of its quantity from the batch it names (a
    /// return gives back), exactly what releasing the document gives back. False when the batch
    /// runs short.
    bool drawFromLineBatch(int row);
    /// A line of positive quantity may not go below what was already issued from it as a batch
    /// ("商品已出库").
    bool notBelowIssued(int row);

    /// What a line adds to its movement, in whole units (halves to even): its quantity, or for a
    /// line read from the books the change of it.
    double addedUnits(int row) const;
    /// A line's goods are short in the warehouse: "商品：[code]name 库存不足！". Refuses (false)
    /// under the batch method or when strict, otherwise only warns.
    bool stockShort(int row, bool strict = false);
    /// The save's stock and batch checks of a document that issues goods from its first
    /// warehouse: a line taking more than the stock is short (a return never is), and each
    /// issuing line draws on its batch.
    bool issuesAccepted(bool strict = false);

    /// The caption of a number column of the lines or the master, as the windows title it
    /// ("数量", "冲预付"); empty for other columns.
    QString numberCaption(const QString& column) const;
    /// A value of a number column that the books can hold (any value of another column).
    Result<> checkNumber(const QString& column, double value) const;
    /// Every number column of columns holds a number the books can hold; else shows the refusal.
    bool numbersAccepted(const RowSet& rows, int row, const QStringList& columns);

    /// True while the document itself rewrites lines: checks, change list and totals wait.
    bool internalUpdate() const { return m_internal; }

private:
    struct LineEdit {
        int row = -1;
        bool isNew = false;
        bool modified = false;
        QVariantList before;
        RowSet::State stateBefore = RowSet::State::Unchanged;
    };

    QString m_djtype;
    QString m_caption;
    State m_state = State::None;
    RowSet m_master;
    RowSet m_lines;
    bool m_masterChanged = false;
    bool m_touched = false; ///< the operator changed something since the editing began
    QDate m_dateAsRead;
    int m_current = -1;
    int m_nextXh = 1;
    LineEdit m_edit;
    QStringList m_changes;
    bool m_internal = false;
    QString m_refusal;
    bool m_refusalShown = false; ///< the refusal was said already (a declined question was not)

    void loadMaster(qint64 pid);
    void loadLines(qint64 pid);
    void startNew();
    void resetLines();
    int newLine();
    bool leaveLine();
    void beginLineEdit(int row);
    bool linePassesChecks(int row);
    void afterLineChange();
    void touch();
    void recompute();
    bool masterPassesChecks();
    /// Inside the save of a correction: the document's rows are locked and still as they were
    /// read; otherwise refuses (someone changed or voided it meanwhile).
    bool storedAsRead(qint64 id);
    QString siteCondition(Params* p) const;
    qint64 findPid(Move to) const;
    ActionOutcome onShownDocument(const std::function<ActionOutcome(qint64)>& action);
};

} // namespace zova
