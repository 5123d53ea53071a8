#pragma once

#include "Money.h"

// The amount in Chinese capital numerals, as printed on vouchers and cheques:
// 10010 -> "壹万零壹拾元整", -12.3 -> "负壹拾贰元叁角整". Up to 13 integer digits.
QString MoneyToChinese(Money amount);
