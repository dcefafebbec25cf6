/*
 * Runs the reads of TErroBeneficiario against a seeded database: the list of beneficiaries with
 * critiques, the critiques of one of them, and the yes-or-no check for one code. Every object is
 * built from a working pair (operator and competence) and a register, obOPS or obANS, and the
 * expected ids show that both narrow the result. The list method returns a statement, so the tests
 * pass it through a keyset reader before comparing.
 */
#include "ErroBeneficiario.h"

#include "CriticasTestSupport.h"
#include "KV.Data.Field.h"
#include "KV.LeitorKeyset.h"
#include "KV.System.Exceptions.h"

namespace {

class ErroBeneficiarioTest : public CriticasDatabaseTest
{
protected:
    void SetUp() override
    {
        CriticasDatabaseTest::SetUp();
        BeneficiariosComCriticas();
        // Id 4 carries the "S" flag but has no critique row, and is still expected in the list.
        // Ids 5 and 6 must stay out of it, one for its operator and the other for its register.
        Beneficiario(4, "ANA", "1", "S");
        Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", "009999"}, {"ID_TRIMESTRE", kTrimestre}});
        Beneficiario(5, "OUTRA OPERADORA", "1", "S", obOPS, "009999");
        Beneficiario(6, "DA COPIA", "1", "S", obANS);
    }
    static QVariantList ids(const TKVConsulta& c)
    {
        // A single ascending read of at most 100 rows. A fixture with more rows than that would
        // come back cut short.
        const TKVLinhas l = TKVLeitorKeyset(c).Ler(TKVLeitorKeyset::TSentido::Crescente, nullptr, false, 100);
        QVariantList v;
        for (const auto& r : l.Valores)
            v << r.value(l.Estrutura.indexOf(QStringLiteral("BENEFICIARIOID")));
        return v;
    }
};

} // namespace

TEST_F(ErroBeneficiarioTest, ListsTheOperatorsBeneficiariesWithCritiquesByName)
{
    const TErroBeneficiario ops(kPar, obOPS);
    EXPECT_EQ(ids(ops.ConsultaBeneficiarios()), (QVariantList{2, 4, 1}));
    EXPECT_EQ(ids(ops.ConsultaBeneficiarios(QStringLiteral("1"))), (QVariantList{4, 1}));
    EXPECT_EQ(ids(ops.ConsultaBeneficiarios(QString(), 2)), (QVariantList{2}));
    // The situation travels bound: a quote in it finds nothing and breaks nothing.
    EXPECT_TRUE(ids(ops.ConsultaBeneficiarios(QStringLiteral("1' or '1'='1"))).isEmpty());
    EXPECT_EQ(ids(TErroBeneficiario(kPar, obANS).ConsultaBeneficiarios()), (QVariantList{6}));
    EXPECT_THROW((TErroBeneficiario{kPar, obDesconhecido}), EKVException);
    // Given its pair, that operator's list.
    EXPECT_EQ(ids(TErroBeneficiario(TParTrabalho{QStringLiteral("009999"), kTrimestre}, obOPS).ConsultaBeneficiarios()),
              (QVariantList{5}));
}

TEST_F(ErroBeneficiarioTest, CritiquesOfOneBeneficiary)
{
    TKVMemTable t;
    // No count can be -1, so an output the call leaves unset fails the comparisons below.
    int erros = -1, avisos = -1;
    TErroBeneficiario(kPar, obOPS).CarregarErros(1, t, erros, avisos);
    ASSERT_EQ(t.RowCount(), 3);
    EXPECT_EQ(erros, 1);
    EXPECT_EQ(avisos, 2);
    const int d = t.IndexOf(QStringLiteral("DescricaoCampo"));
    EXPECT_EQ(t.Value(0, d).toString(), QStringLiteral("Nome de beneficiário é obrigatório\r\n"));
    // Catalogue message, line break, then the content read. With empty content the break stays, as
    // in row 0; a code without a catalogue entry, 9999, shows its content alone.
    EXPECT_EQ(t.Value(1, d).toString(), QStringLiteral("Data de nascimento é obrigatória\r\n31/02/1990"));
    EXPECT_EQ(t.Value(2, d).toString(), QStringLiteral("sem catálogo"));
    EXPECT_EQ(t.Value(2, t.IndexOf(QStringLiteral("ErroID"))).toString(), QStringLiteral("9999"));
    // Loading another one replaces the rows and the counts.
    TErroBeneficiario(kPar, obOPS).CarregarErros(4, t, erros, avisos);
    EXPECT_EQ(t.RowCount(), 0);
    EXPECT_EQ(erros + avisos, 0);
}

// The check behind the situation comparison: a critique of that code of that beneficiary in that
// register, and no other.
TEST_F(ErroBeneficiarioTest, WhetherABeneficiaryHasACritiqueOfACode)
{
    CriticaBeneficiario(4, 6, "0301", "", "Erro", obANS);
    struct Caso
    {
        TOrigemBeneficiario origem;
        int beneficiario;
        const char* erro;
        bool tem;
    };
    // The two rows for beneficiary 6 differ only in the register, and the last row carries a quote
    // that must be matched as plain text.
    for (const Caso& c : {Caso{obOPS, 1, "0101", true}, Caso{obOPS, 1, "0201", true}, Caso{obOPS, 1, "0301", false},
                          Caso{obOPS, 2, "0101", false}, Caso{obOPS, 6, "0301", false}, Caso{obANS, 6, "0301", true},
                          Caso{obANS, 1, "0101", false}, Caso{obOPS, 1, "0101' or '1'='1", false}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(int(c.origem)).arg(c.beneficiario).arg(c.erro).toStdString());
        EXPECT_EQ(TErroBeneficiario(kPar, c.origem).TemCritica(c.beneficiario, QString::fromLatin1(c.erro)), c.tem);
    }
}
