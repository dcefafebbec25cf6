/*
 * Checks the chunked deletion of an operator's beneficiaries together with their critiques, for
 * both register origins. SetUp fills the origin's two tables with rows of two operators; a test
 * then runs the deletion with an observer that counts notifications and can ask to stop. The row
 * counts afterwards show that the work is all or nothing and leaves the other operator alone.
 */
#include <gtest/gtest.h>

#include "Beneficiario.Exclusao.h"
#include "DomainTestDatabase.h"
#include "KVListaTestSupport.h"

#include <QSet>

namespace {

// Answers "cancel" from the n-th notification on.
class TCancelaNa : public IObserver
{
public:
    explicit TCancelaNa(int n) : FN(n) {}
    void Update(TSubject* s) override
    {
        ++FVistas;
        Fases.insert(s->SubjectInfo().Fase);
    }
    // Stays true once the nth notification has been seen; a large n such as 1000 therefore never
    // cancels and only counts.
    bool UserCanceled() const override { return FVistas >= FN; }
    int Vistas() const { return FVistas; }

    // The step names the notifications carried.
    QSet<QString> Fases;

private:
    int FN;
    int FVistas = 0;
};

class ExclusaoBeneficiarioTest : public DomainDatabaseTest, public ::testing::WithParamInterface<TOrigemBeneficiario>
{
protected:
    void SetUp() override
    {
        // The base has to run first, as the tables filled below need its database.
        DomainDatabaseTest::SetUp();
        const TExclusaoBeneficiario e(GetParam());
        tabela = e.NomeTabela();
        erros = e.NomeTabelaErro();
        kvlista::Preencher(tabela, 95, QStringLiteral("005711"));
        // The second operator's ids start at 1001, which lets a test tell its critiques from the
        // others by id alone.
        kvlista::Preencher(tabela, 5, QStringLiteral("300001"), 1001);
        // Two critiques of every beneficiary, of both operators.
        Exec(QStringLiteral("insert into %1 (%1ID, BENEFICIARIOID, ERROID) select BeneficiarioID * 2, BeneficiarioID, "
                            "'1001' from %2")
                 .arg(erros, tabela));
        // Ids 2n and 2n + 1 keep the two inserts from clashing: beneficiary 7 gets critiques 14
        // and 15.
        Exec(QStringLiteral("insert into %1 (%1ID, BENEFICIARIOID, ERROID) select BeneficiarioID * 2 + 1, "
                            "BeneficiarioID, '1002' from %2")
                 .arg(erros, tabela));
    }

    // Takes the text by value because replace() changes it in place; %1 stands for the register
    // and %2 for its critiques.
    int Contar(QString sql) { return Scalar(sql.replace(QStringLiteral("%1"), tabela).replace(QStringLiteral("%2"), erros)).toInt(); }
    int Registros() { return Contar(QStringLiteral("select count(*) from %1")); }
    int Criticas() { return Contar(QStringLiteral("select count(*) from %2")); }

    QString tabela;
    QString erros;
};

} // namespace

TEST_P(ExclusaoBeneficiarioTest, TheOperatorsRegisterGoesWithItsCritiquesAndNothingElse)
{
    TExclusaoBeneficiario e(GetParam());
    e.TamanhoLote = 20;
    TCancelaNa nunca(1000);
    e.AddObserver(&nunca);
    EXPECT_TRUE(e.Executar(QStringLiteral("005711")));
    EXPECT_EQ(e.Resultado(), TKVResultadoProcesso::rpSucesso);
    EXPECT_EQ(e.Excluidos(), 95);
    EXPECT_EQ(Registros(), 5);
    EXPECT_EQ(Criticas(), 10);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from %2 where BeneficiarioID < 1001")), 0);
    // One notification before the work, one per chunk (190 critiques and 95 rows in chunks of 20)
    // and the full bar once it is committed.
    EXPECT_EQ(nunca.Vistas(), 1 + 10 + 5 + 1);
    // The chunks are told as the delete's step, never under the counting's name; the end names none.
    EXPECT_EQ(nunca.Fases, (QSet<QString>{QStringLiteral("Excluindo os beneficiários"), QString()}));
    // The bar counts rows and not chunks: 190 critiques plus 95 beneficiaries.
    EXPECT_EQ(e.SubjectInfo().Max, 285);
    EXPECT_EQ(e.SubjectInfo().Position, 285);
}

TEST_P(ExclusaoBeneficiarioTest, ACancelHalfwayDeletesNothing)
{
    // 16: a stop at the last chunk is still a stop
    for (const int n : {1, 4, 13, 16}) {
        // A full run notifies 17 times: once before the work, 2 to 16 for the chunks, and 17 after
        // the commit. So 1 stops before any delete and 16 when every chunk is done but not
        // committed.
        SCOPED_TRACE(n);
        TExclusaoBeneficiario e(GetParam());
        e.TamanhoLote = 20;
        TCancelaNa cancela(n);
        e.AddObserver(&cancela);
        EXPECT_FALSE(e.Executar(QStringLiteral("005711")));
        EXPECT_EQ(e.Resultado(), TKVResultadoProcesso::rpCancelado);
        EXPECT_EQ(Registros(), 100);
        EXPECT_EQ(Criticas(), 200);
    }
}

TEST_P(ExclusaoBeneficiarioTest, OneRowGoesWithItsCritiques)
{
    TExclusaoBeneficiario e(GetParam());
    EXPECT_TRUE(e.ExcluirBeneficiario(7));
    EXPECT_EQ(Registros(), 99);
    EXPECT_EQ(Criticas(), 198);
    EXPECT_EQ(Contar(QStringLiteral("select count(*) from %2 where BeneficiarioID = 7")), 0);
    // The row is already gone, so a second delete returns false.
    EXPECT_FALSE(e.ExcluirBeneficiario(7));
}

INSTANTIATE_TEST_SUITE_P(Registros, ExclusaoBeneficiarioTest, ::testing::Values(obOPS, obANS),
                         [](const auto& info) { return info.param == obOPS ? std::string("OPS") : std::string("ANS"); });
