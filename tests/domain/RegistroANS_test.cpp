/*
 * Tests the check digit of six-digit registration numbers. The first five digits are weighted 6 to
 * 2 and summed, and the remainder r of the sum by 11 gives the last digit of 11 - r.
 */
#include <gtest/gtest.h>

#include "RegistroANS.h"

namespace {

struct RegistroCase { const char* numero; bool valido; };

// 34567: 3*6+4*5+5*4+6*3+7*2 = 90, 90 mod 11 = 2, digit 9.
// 00571: 20+21+2 = 43, remainder 10, digit 1.
// 00000: remainder 0, digit 1.  10000: 6 mod 11 = 6, digit 5.  00006: 12 mod 11 = 1, digit 0.
const RegistroCase kCases[] = {
    {"345679", true},     {"345678", false},  {"345670", false},  {"345679 ", true},
    {" 345679", false},   {" 345679 ", false}, {"\t345679", false},
    {"000001", true},     {"000000", false},  {"000060", true},   {"000061", false},
    {"100005", true},     {"005711", true},   {"005712", false},  {"", false},        {"34567", false},
    {"3456790", false},   {"ABCDE1", false},  {"34567X", false},
};

} // namespace

TEST(TRegistroANSTest, ChecksTheDigitOfTheFirstFive)
{
    for (const RegistroCase& c : kCases) {
        // Adds the number to a failure message, since all cases share one assertion.
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(TRegistroANS::Validar(QString::fromUtf8(c.numero)), c.valido);
    }
}

TEST(TRegistroANSTest, CheckDigitRemainders)
{
    EXPECT_EQ(TRegistroANS::DigitoVerificador(QStringLiteral("34567")), QChar(u'9'));
    EXPECT_EQ(TRegistroANS::DigitoVerificador(QStringLiteral("00000")), QChar(u'1'));   // r = 0
    EXPECT_EQ(TRegistroANS::DigitoVerificador(QStringLiteral("00006")), QChar(u'0'));   // r = 1
    // One letter turns the whole text into zeros. Counting only the A as 0 would give 38,
    // remainder 5, digit 6.
    EXPECT_EQ(TRegistroANS::DigitoVerificador(QStringLiteral("12A45")), QChar(u'1'));   // as 00000
}
