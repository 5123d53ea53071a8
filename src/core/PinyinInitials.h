#pragma once

#include <QString>

// Pinyin initials of a text, for quick search codes: "中国Abc" -> "ZGABC".
// Works on the GBK form of each character. Options bits:
//   1 - whole syllables ("ZHONGGUO") instead of first letters;
//   2 - "?" for a character without a reading instead of nothing;
//   4 - keep every single-byte character, not only letters and digits.
// Negative options give an empty result; the result is cut to maxLength.
QString PinyinInitials(const QString &text, int options = 0, int maxLength = 255);

// Whether what a picker's search box holds finds this name: part of the name,
// or part of its pinyin initials, case ignored. Empty finds every name.
bool MatchesNameOrInitials(const QString &name, const QString &typed);
