/*
 * Checks the input masks written as up to three parts split by semicolons: the mask, a 0 or 1
 * telling whether the literals are stored with the value, and the blank character. ParaQt rewrites
 * a mask for Qt, Valor takes the stored value out of the shown text, and Exibir builds the shown
 * text from the value.
 */
#include "KV.Mascara.h"

#include <gtest/gtest.h>

TEST(KVMascara, ParaQt)
{
    // The middle part is dropped, since Qt has no place for it, and a mask without parts gets the
    // underscore as its blank. The digit codes trade places: # (optional) becomes Qt's 0, and 0
    // (required) becomes Qt's 9.
    const struct
    {
        const char* mascara;
        const char* qt;
    } cases[] = {
        {"###.###.###-##;0; ", "000.000.000-00; "},
        {"############;0; ", "000000000000; "},
        {"#####-#;0; ", "00000-0; "},
        {"##.###.###/####-##;0;_", "00.000.000/0000-00;_"},
        {"00/00/0000;1;_", "99/99/9999;_"},
        // Literals that Qt reads as codes are escaped; '\' in the source makes a literal.
        {">LLL-####;0; ", ">AAA-0000; "},
        {"\\A#;0; ", "\\A0; "},
        {"(##) ####-####", "(00) 0000-0000;_"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mascara);
        EXPECT_EQ(KVMascara::ParaQt(QString::fromLatin1(c.mascara)), QString::fromLatin1(c.qt));
    }
}

TEST(KVMascara, ValorAndExibirAreTheReverseOfEachOther)
{
    // The 0 means the dots and the dash are not stored, so 123.456.789-09 gives 12345678909.
    const QString cpf = QStringLiteral("###.###.###-##;0; ");
    const struct
    {
        QString mostrado;
        QString valor;
    } cases[] = {
        {QStringLiteral("123.456.789-09"), QStringLiteral("12345678909")},
        {QStringLiteral("123.   .   -  "), QStringLiteral("123")},   // partly typed
        {QStringLiteral("   .   .   -  "), QString()},
        {QStringLiteral("123.."), QStringLiteral("123")},            // a text without its blanks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mostrado.toStdString());
        EXPECT_EQ(KVMascara::Valor(c.mostrado, cpf), c.valor);
    }
    EXPECT_EQ(KVMascara::Exibir(QStringLiteral("12345678909"), cpf), QStringLiteral("123.456.789-09"));
    // Positions not yet filled are shown as blanks, with the literals in place, so the text keeps
    // its full width.
    EXPECT_EQ(KVMascara::Exibir(QStringLiteral("123"), cpf), QStringLiteral("123.   .   -  "));
    // An empty value shows nothing (a grid cell stays blank).
    EXPECT_EQ(KVMascara::Exibir(QString(), cpf), QString());
    // Stored with its literals: shown as it is.
    EXPECT_EQ(KVMascara::Exibir(QStringLiteral("12/05/2024"), QStringLiteral("00/00/0000;1;_")), QStringLiteral("12/05/2024"));
    EXPECT_EQ(KVMascara::Valor(QStringLiteral("12/05/2024"), QStringLiteral("00/00/0000;1;_")), QStringLiteral("12/05/2024"));
    // Without a mask the value passes through unchanged.
    EXPECT_EQ(KVMascara::Exibir(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
}
