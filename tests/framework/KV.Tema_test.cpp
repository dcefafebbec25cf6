/*
 * Pins down the theme table of a default-built TKVTema, whose entries read "description;skin": its
 * order, the lookups in both directions and the copy into a caller's list.
 */
#include <gtest/gtest.h>

#include "KV.Tema.h"

TEST(KVTema, ListHoldsTheSevenThemesInOrder)
{
    const TKVTema tema;
    // Order matters as well as content: an entry's position is the index GetItemIndex gives, so
    // Office2010blue, third here, is 2 below.
    const QStringList expected{QStringLiteral("Verde;Office2007Green"),      QStringLiteral("Azul Claro;Office2007Blue"),
                               QStringLiteral("Azul Escuro;Office2010blue"), QStringLiteral("Preto;Office2010Black"),
                               QStringLiteral("Prateado;Office2007Silver"),  QStringLiteral("Marrom;Coffee"),
                               QStringLiteral("Windows 7;Seven")};
    EXPECT_EQ(tema.GetSLTema(), expected);
}

TEST(KVTema, LookUpsIgnoreCaseAndBlanks)
{
    const TKVTema tema;
    struct Case { const char* skin; int index; const char* descricao; };
    // A skin that is unknown or empty gives index -1 and an empty description.
    const Case cases[] = {
        {"Office2010Blue", 2, "Azul Escuro"}, {"Coffee", 5, "Marrom"}, {"seven", 6, "Windows 7"},
        {" office2007green ", 0, "Verde"},    {"Unknown", -1, ""},     {"", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        EXPECT_EQ(tema.GetItemIndex(QString::fromUtf8(c.skin)), c.index);
        EXPECT_EQ(tema.GetDescricao(QString::fromUtf8(c.skin)), QString::fromUtf8(c.descricao));
    }
    // The comparison is case-sensitive, so the skin must come back as the table spells it, with a
    // small b.
    EXPECT_EQ(tema.GetNome(QStringLiteral("azul escuro")), QStringLiteral("Office2010blue"));
    EXPECT_EQ(tema.GetNome(QStringLiteral("Windows 7")), QStringLiteral("Seven"));
    EXPECT_EQ(tema.GetNome(QStringLiteral("Roxo")), QString());
}

TEST(KVTema, GetListaAppends)
{
    const TKVTema tema;
    QStringList sl{QStringLiteral("um"), QStringLiteral("dois")};
    tema.GetLista(sl);
    // The two strings already there plus seven themes make nine, the first theme landing at index
    // 2.
    ASSERT_EQ(sl.size(), 9);
    EXPECT_EQ(sl.at(0), QStringLiteral("um"));
    EXPECT_EQ(sl.at(2), QStringLiteral("Verde;Office2007Green"));
}
