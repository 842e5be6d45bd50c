#include "base/pinyin.h"

#include <QStringList>

#include <memory>
#include <mutex>
#include <unicode/translit.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

namespace zova {

namespace {

/// The transliterator is made once per process; ICU's transliterate() is not safe to call
/// from two threads on one instance, so calls take the lock.
struct Transliteration {
    Transliteration()
    {
        UErrorCode status = U_ZERO_ERROR;
        hanToAscii.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            hanToAscii.reset();
    }
    std::unique_ptr<icu::Transliterator> hanToAscii;
    std::mutex lock;
};

Transliteration& transliteration()
{
    static Transliteration t;
    return t;
}

bool isHan(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    return uscript_getScript(UChar32(c), &status) == USCRIPT_HAN && U_SUCCESS(status);
}

/// The initials of a run of Chinese characters: the run is read as a whole (so that a phrase
/// the transliteration knows gets its reading), one syllable per character.
QString hanInitials(const QString& run)
{
    Transliteration& t = transliteration();
    if (!t.hanToAscii)
        return {};
    icu::UnicodeString text(reinterpret_cast<const UChar*>(run.utf16()), int32_t(run.size()));
    {
        std::lock_guard<std::mutex> guard(t.lock);
        t.hanToAscii->transliterate(text);
    }
    const QString latin = QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
    QString out;
    for (const QString& syllable : latin.split(u' ', Qt::SkipEmptyParts))
        if (syllable.at(0).isLetter() && syllable.at(0).unicode() < 128)
            out += syllable.at(0).toUpper();
    return out;
}

/// Words an appliance shop types every day whose characters read otherwise alone (调 tiao in
/// 空调, 行 hang in 商行); they take precedence over the readings of their characters.
struct Phrase {
    const char16_t* word;
    const char* initials;
};
const Phrase kPhrases[] = {
    {u"空调", "KT"},   {u"调温", "TW"},   {u"调节", "TJ"},   {u"变调", "BT"},   {u"调价", "TJ"},
    {u"商行", "SH"},   {u"银行", "YH"},   {u"车行", "CH"},   {u"电器行", "DQH"}, {u"五金行", "WJH"},
    {u"行业", "HY"},   {u"重量", "ZL"},   {u"重庆", "CQ"},   {u"长虹", "CH"},   {u"长城", "CC"},
    {u"长安", "CA"},   {u"长沙", "CS"},   {u"长春", "CC"},   {u"美的", "MD"},   {u"乐视", "LS"},
    {u"音乐", "YY"},   {u"冷藏", "LC"},   {u"储藏", "CC"},   {u"会计", "KJ"},   {u"差价", "CJ"},
    {u"厦门", "XM"},   {u"数量", "SL"},   {u"干衣", "GY"},   {u"烘干", "HG"},   {u"卷发", "JF"},
    {u"熨斗", "YD"},   {u"功率", "GL"},   {u"曲面", "QM"},   {u"风扇", "FS"},   {u"茶几", "CJ"},
    {u"系列", "XL"},   {u"给水", "JS"},   {u"单据", "DJ"},   {u"单价", "DJ"},   {u"便携", "BX"},
};

/// The initials of a run of Chinese characters with the phrases of the list read as the list says.
QString runInitials(const QString& run)
{
    QString out;
    QString rest;
    for (int i = 0; i < run.size();) {
        const Phrase* best = nullptr;
        int bestLength = 0;
        for (const Phrase& p : kPhrases) {
            const QString word = QString::fromUtf16(p.word);
            if (word.size() > bestLength && QStringView(run).mid(i).startsWith(word)) {
                best = &p;
                bestLength = int(word.size());
            }
        }
        if (!best) {
            rest += run.at(i++);
            continue;
        }
        out += hanInitials(rest) + QLatin1String(best->initials);
        rest.clear();
        i += bestLength;
    }
    return out + hanInitials(rest);
}

} // namespace

QString PinyinInitials(const QString& name)
{
    const QString text = name.normalized(QString::NormalizationForm_KC);
    QString out;
    QString run;
    for (char32_t c : text.toUcs4()) {
        if (isHan(c)) {
            run += QString::fromUcs4(&c, 1);
            continue;
        }
        if (!run.isEmpty()) {
            out += runInitials(run);
            run.clear();
        }
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += QChar(char16_t(c)).toUpper();
    }
    if (!run.isEmpty())
        out += runInitials(run);
    return out;
}

} // namespace zova
