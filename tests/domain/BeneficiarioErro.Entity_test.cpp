/*
 * Runs one shared scenario over two critique tables, the operator's own and the regulator's copy,
 * so both DALs are held to the same behaviour. Critica builds a row for either model, and
 * Exercitar drives the DAL through batch save, failed batch, find, update, delete and emptying.
 * Its steps build on one another: each expected key list or count depends on the rows the earlier
 * steps left behind. The fixture supplies the database and the raw SQL reader that checks results
 * without going through the DAL.
 */
#include <gtest/gtest.h>

#include "BeneficiarioANSErro.Entity.h"
#include "BeneficiarioErro.Entity.h"
#include "DomainTestDatabase.h"
#include "KVScreenTestSupport.h"

namespace {

template <class M>
M Critica(int id, const QString& conteudo)
{
    // The two models differ in the name of their key member, so the choice must be made at compile
    // time: the discarded branch would not compile for the other type.
    M m;
    if constexpr (std::is_same_v<M, TBeneficiarioErroModel>)
        m.BeneficiarioErroID = id;
    else
        m.BeneficiarioANSErroID = id;
    // The beneficiary id is offset from the row's own key, so a DAL that mixed up the two columns
    // would show: row 2 belongs to beneficiary 12.
    m.BeneficiarioID = 10 + id;
    m.ErroID = QStringLiteral("0101");
    m.ConteudoCampo = conteudo;
    m.TIPOALERTA = QStringLiteral("Erro");
    return m;
}

template <class DAL, class M>
void Exercitar(DomainDatabaseTest* t, const QString& tabela, const QString& chave,
               const std::function<QVariantList(const QString&)>& column)
{
    kvtest::TMessageRecorder caixas;
    DAL dal;
    // An empty list counts as a successful save and stores nothing.
    EXPECT_TRUE(dal.SalvarLista({}));
    EXPECT_TRUE(dal.IsEmpty());

    // ConteudoCampo keeps 100 characters: the 150 given here are cut on saving rather than
    // refused. The apostrophe in the second row must come back unchanged.
    const QString longo = QString(150, 'x');
    EXPECT_TRUE(dal.SalvarLista({Critica<M>(1, longo), Critica<M>(2, QStringLiteral("D'AVILA"))}));
    EXPECT_EQ(column(QStringLiteral("select ConteudoCampo from %1 order by %2").arg(tabela, chave)),
              (QVariantList{QString(100, 'x'), QStringLiteral("D'AVILA")}));

    // the third of five fails (its key exists): none of the five is stored, and the error comes
    // back to the caller instead of a box from below the windows
    const TKVGravacaoLote falha = dal.SalvarLista({Critica<M>(3, QStringLiteral("a")), Critica<M>(4, QStringLiteral("b")),
                                                   Critica<M>(1, QStringLiteral("c")), Critica<M>(5, QStringLiteral("d")),
                                                   Critica<M>(6, QStringLiteral("e"))});
    EXPECT_FALSE(falha);
    EXPECT_TRUE(falha.Erro.startsWith(QStringLiteral("Erro ao tentar salvar a lista.\r\n\r\nEKVDatabaseError\r\n")))
        << falha.Erro.toStdString();
    EXPECT_TRUE(caixas.requests.isEmpty());
    EXPECT_EQ(column(QStringLiteral("select %2 from %1 order by 1").arg(tabela, chave)), (QVariantList{1, 2}));
    // Keys 3 and 4 were already sent in the failed batch; that they can be stored now shows
    // nothing of it remained.
    EXPECT_TRUE(dal.SalvarLista({Critica<M>(3, QStringLiteral("a")), Critica<M>(4, QStringLiteral("b"))}));

    M lido;
    ASSERT_TRUE(dal.Find(lido, 2));
    EXPECT_EQ(lido.ErroID, QStringLiteral("0101"));
    EXPECT_EQ(lido.BeneficiarioID, 12);
    lido.TIPOALERTA = QStringLiteral("Aviso");
    EXPECT_TRUE(dal.Update(lido));
    EXPECT_TRUE(dal.Delete(3));
    // Rows 1 to 4 were stored and 3 was deleted, which leaves 1, 2 and 4.
    EXPECT_EQ(dal.RecordCount(), 3);
    EXPECT_TRUE(dal.DeleteAll());   // every operator's critiques
    EXPECT_TRUE(dal.IsEmpty());
    (void)t;
}

class BeneficiarioErroTest : public DomainDatabaseTest
{
};

} // namespace

TEST_F(BeneficiarioErroTest, OperatorsRegister)
{
    Exercitar<TBeneficiarioErroDAL, TBeneficiarioErroModel>(this, QStringLiteral("BeneficiarioErro"),
                                                            QStringLiteral("BeneficiarioErroID"),
                                                            [this](const QString& s) { return Column(s); });
}

TEST_F(BeneficiarioErroTest, RegulatorsCopy)
{
    Exercitar<TBeneficiarioANSErroDAL, TBeneficiarioANSErroModel>(this, QStringLiteral("BeneficiarioANSErro"),
                                                                  QStringLiteral("BeneficiarioANSErroID"),
                                                                  [this](const QString& s) { return Column(s); });
    TBeneficiarioANSErroModel m;
    // The same field position is labelled differently in the two models: the regulator's copy has
    // a shortened column heading.
    EXPECT_EQ(m.GetFieldList().GetField(3)->ColumnLabel, QStringLiteral("Conteudo"));
    TBeneficiarioErroModel e;
    EXPECT_EQ(e.GetFieldList().GetField(3)->RowLabel, QStringLiteral("ConteudoCampo"));
}
