#pragma once

#include "documents/goodsdocument.h"

namespace zova {

/// The customer box of the sales window ("客户余额"), as shown for the document's customer.
struct CustomerBox {
    double advance = 0;     ///< "预  收："
    double rebate = 0;      ///< "返  利："
    double creditLimit = 0; ///< "信用额度："
    double discount = 0;    ///< the customer's default discount, given to new lines
    bool found = false;     ///< a customer row has the document's code
};

/// A sales document ("201" 销售单) or an issue that is no sale ("202" 非销单).
class SalesDocument : public GoodsDocument {
public:
    /// djtype "201" or "202"; the caption follows the type.
    explicit SalesDocument(const QString& djtype = QStringLiteral("201"));

    const CustomerBox& customer() const { return m_customer; }

    /// The goods of a line chosen in a picker: the code and its texts (the price follows).
    bool chooseGoods(int row, const QString& spno, const QString& name, const QString& model, const QString& unit);
    /// The invoice type of a line ("票据类型"); an empty code clears it.
    bool chooseInvoiceType(int row, const QString& code, const QString& name);
    /// Whether the batch of a line may be chosen now; says why not ("请选择仓库", "请选择商品").
    /// Silently false when batches are not kept.
    bool canChooseBatch(int row);
    /// The batch chosen in the batch picker for a line.
    bool chooseBatch(int row, const QString& pccode, qint64 pid2, qint64 xh2);

    /// "改折扣(F3)": spreads a discount of x over all lines as one rate; the rest of at least half
    /// a unit goes on the last line. False when nothing was changed or a line was refused.
    bool changeDiscount(double x);
    /// "改差价(F4)" may be used on the current line (its quantity is 0); says why not.
    bool canChangeDifference();
    /// "改差价(F4)": the current line's amount becomes v.
    bool changeDifference(double v);

    /// Line amounts from quantity, price, discount and tax: je, taxje, zhje.
    struct LineAmounts {
        double je = 0;
        double taxje = 0;
        double zhje = 0;
    };
    /// The stored amounts of a line when one of its four inputs changes (je and zhje are kept,
    /// as given, for a quantity of 0).
    static LineAmounts Amounts(double sl, double price, double zkd, double tax, double je, double zhje);
    /// The display columns: amount, discount and discount tax without tax.
    struct LineDisplay {
        double nje = 0;
        double nzkje = 0;
        double taxzkje = 0;
    };
    static LineDisplay Display(double sl, double price, double zkd, double tax, double zhje);

protected:
    bool siteRestricted() const override { return true; }
    QStringList calculatedColumns() const override;
    void newMasterDefaults() override;
    void newLineDefaults(int row) override;
    void fieldChanged(const QString& column) override;
    void masterShown() override;
    void lineChanged(int row, const QString& column) override;
    void computeLine(int row) override;
    bool lineAccepted(int row) override;
    void recomputeTotals() override;
    QList<QPair<QString, QString>> requiredFields() const override;
    bool masterAccepted() override;
    bool stockAndBatchesAccepted() override;
    QString saveSummary() const override;
    QList<QPair<QString, QString>> printVariables() const override;
    QString lineLogText(int row) const override;

private:
    CustomerBox m_customer;
    void refreshCustomer();
};

} // namespace zova
