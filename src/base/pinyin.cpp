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
            out += hanInitials(run);
            run.clear();
        }
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += QChar(char16_t(c)).toUpper();
    }
    if (!run.isEmpty())
        out += hanInitials(run);
    return out;
}

} // namespace zova
