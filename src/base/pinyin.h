#pragma once

#include <QString>

namespace zova {

/// The help code proposed for a name: the first letter of the pinyin of each Chinese character,
/// then Latin letters (upper case) and digits as they stand; spaces, punctuation and any other
/// sign are left out. Full-width letters and digits count as their plain forms.
/// "海尔BCD-216冰箱" gives "HEBCD216BX". The reading of a character is the common one (ICU's
/// Han-Latin transliteration, which also knows a few place names), except in the words of a short
/// list that a shop types every day, which are read as words: 空调 KT, 商行 SH, 银行 YH, 重量 ZL,
/// 长虹 CH.
QString PinyinInitials(const QString& name);

} // namespace zova
