#pragma once

#include <QString>

namespace zova {

/// The help code proposed for a name: the first letter of the pinyin of each Chinese character,
/// then Latin letters (upper case) and digits as they stand; spaces, punctuation and any other
/// sign are left out. Full-width letters and digits count as their plain forms.
/// "海尔BCD-216冰箱" gives "HEBCD216BX". The reading of a character is the common one (ICU's
/// Han-Latin transliteration, which also knows a few place names such as 重庆).
QString PinyinInitials(const QString& name);

} // namespace zova
