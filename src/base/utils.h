#pragma once

#include <QString>
#include <QVariant>
#include <stdexcept>

namespace zova {

/// A text that is not the number it should be; message() is shown to the operator.
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }
private:
    QString m_message;
};

/// Trimmed text to integer; empty gives 0; anything else that is not an integer throws ConvertError.
int StrToIntSafe(const QString& text);
/// The plain conversion: empty or malformed text throws ConvertError.
int StrToIntStrict(const QString& text);
/// Trimmed text to double; empty gives 0; malformed text throws ConvertError.
double StrToFloatSafe(const QString& text);
/// NULL gives 0; otherwise the value as a number (throws ConvertError when it is none).
double VariantToFloat(const QVariant& v);
/// Digits of n with leading zeros up to width.
QString PadNumber(qint64 n, int width);
/// Rounds on the 18-significant-digit decimal expansion, halves away from zero.
double RoundAmount(double value, int decimals = 2);
/// The price of an amount made of cents (a sum of line amounts) over a quantity, to the cent,
/// worked out in whole cents (a half cent away from zero): an amount summed in another order, or
/// on another engine, that came out a hair off its cents gives the same price. 0 for no quantity.
double CentPrice(double amount, double quantity);
/// The same, always worked out on the decimal expansion (RoundAmount takes a shorter way where it
/// gives the same).
double RoundAmountByDigits(double value, int decimals = 2);
/// True when every character is 0-9 (true for empty text).
bool IsAllDigits(const QString& text);
/// Replaces the first occurrence of oldPart.
QString ReplaceFirst(const QString& text, const QString& oldPart, const QString& newPart);
/// Shortest decimal text of a number (2.5 → "2.5", 3 → "3").
QString FloatToText(double value);
/// An amount in Chinese capital figures (of its value to 4 decimals).
QString AmountToChinese(double amount);

} // namespace zova
