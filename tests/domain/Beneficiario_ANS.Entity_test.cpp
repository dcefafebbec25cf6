/*
 * Exercises the regulator's beneficiary register from three sides: the DAL against a real
 * database, the generated length and required checks, and the model's field list and element
 * mapping. Novo supplies nearly identical rows that differ in id, operator, CCO and situation, so
 * each lookup can be traced to the one property that decides it. The database tests work for the
 * operator in kPar and add a row of a second operator to show which queries stay inside that
 * operator and which look across all of them. The remaining tests need no database fixture.
 */
#include <gtest/gtest.h>

#include "Beneficiario_ANS.Entity.h"
#include "DomainTestDatabase.h"
#include "KVScreenTestSupport.h"

namespace {

// Builds a filled row in which the id also shapes other values: id 2 gives the code COD2 and the
// joining date 2 March 2021. The id must therefore be a valid day of March. Name, CPF and plan
// data are the same for every row, so a lookup by those alone can match several.
TBeneficiario_ANSModel Novo(int id, const QString& operadora, const QString& cco, const QString& situacao = QStringLiteral("1"))
{
    TBeneficiario_ANSModel m;
    m.BeneficiarioID = id;
    m.ID_Operadora = operadora;
    m.ID_Beneficiario = QStringLiteral("COD%1").arg(id);
    m.Nome = QStringLiteral("ANA");
    m.CPF = QStringLiteral("12345678909");
    m.CCO = cco;
    m.RPS = QStringLiteral("123456789");
    m.SCPA = QStringLiteral("PLANO-A");
    m.CNPJ_Plano_Coletivo = QStringLiteral("11222333000181");
    m.Situacao = situacao;
    m.ID_Relacao_Dependencia = 1;
    m.Data_Adesao = KVDate::FromQDate(QDate(2021, 3, id));
    return m;
}

class BeneficiarioANSTest : public DomainDatabaseTest
{
};

} // namespace

TEST_F(BeneficiarioANSTest, InsertFindUpdateDeleteCount)
{
    TBeneficiario_ANS b{kPar};
    b.model() = Novo(1, QStringLiteral("005711"), QStringLiteral("000000000001"));
    ASSERT_TRUE(b.DAL().Insert(b.model()));
    TBeneficiario_ANSModel lido;
    ASSERT_TRUE(b.DAL().Find(lido, 1));
    EXPECT_EQ(lido.CCO, QStringLiteral("000000000001"));
    lido.Nome = QStringLiteral("ANA MARIA");
    ASSERT_TRUE(b.DAL().Update(lido));
    // Read with plain SQL, so the check does not depend on the DAL's own Find.
    EXPECT_EQ(Scalar(QStringLiteral("select NOME from Beneficiario_ANS where BENEFICIARIOID = 1")), QStringLiteral("ANA MARIA"));
    EXPECT_EQ(b.DAL().RecordCount(), 1);
    ASSERT_TRUE(b.DAL().Delete(1));
    EXPECT_TRUE(b.DAL().IsEmpty());
}

TEST_F(BeneficiarioANSTest, LookupsOfTheWorkingOperator)
{
    // Rows 1 and 2 belong to the working operator, with situations 1 and 3; row 3 belongs to
    // another one. The update then gives row 2 relationship 4 while row 1 keeps 1. The
    // expectations below rest on these differences.
    TBeneficiario_ANSDAL dal{kPar};
    dal.Insert(Novo(1, QStringLiteral("005711"), QStringLiteral("000000000001")));
    dal.Insert(Novo(2, QStringLiteral("005711"), QStringLiteral("000000000002"), QStringLiteral("3")));
    dal.Insert(Novo(3, QStringLiteral("300001"), QStringLiteral("000000000003")));
    Exec(QStringLiteral("update Beneficiario_ANS set ID_RELACAO_DEPENDENCIA = 4 where BENEFICIARIOID = 2"));

    TBeneficiario_ANSModel m;
    // With an operator given, the CCO must belong to it; without one, the search covers every
    // operator and finds row 3. FindByID takes no operator and stays within the working one, so
    // COD3 is not found.
    EXPECT_FALSE(dal.FindCCO(m, QStringLiteral("000000000003"), QStringLiteral("005711")));
    EXPECT_TRUE(dal.FindCCO(m, QStringLiteral("000000000003")));
    EXPECT_EQ(m.ID_Operadora, QStringLiteral("300001"));
    EXPECT_TRUE(dal.FindByID(m, QStringLiteral("COD1")));
    EXPECT_FALSE(dal.FindByID(m, QStringLiteral("COD3")));

    // An empty situation means no filter, which counts rows 1 and 2. Situation 3 leaves only row
    // 2, and the date 1 March leaves only row 1. Row 3 is not counted in any of them.
    EXPECT_EQ(dal.GetTotalBeneficiario(QString()), 2);
    EXPECT_EQ(dal.GetTotalBeneficiario(QStringLiteral("3")), 1);
    EXPECT_EQ(dal.GetTotalBeneficiario(KVDate::FromQDate(QDate(2021, 3, 1)), QString()), 1);

    // The plan argument may match either the SCPA or the RPS. The CNPJ is compared only in the
    // calls that pass one, and a different number then makes the answer false.
    EXPECT_TRUE(dal.BeneficiarioAtivo(QStringLiteral("12345678909"), QStringLiteral("PLANO-A")));
    EXPECT_TRUE(dal.BeneficiarioAtivo(QStringLiteral("12345678909"), QStringLiteral("123456789")));
    EXPECT_TRUE(dal.BeneficiarioAtivo(QStringLiteral("12345678909"), QStringLiteral("123456789"), QStringLiteral("11222333000181")));
    EXPECT_FALSE(dal.BeneficiarioAtivo(QStringLiteral("12345678909"), QStringLiteral("123456789"), QStringLiteral("00000000000000")));
    // Row 1 was the working operator's last row in situation 1. Row 3 still has the same CPF, plan
    // and situation 1, but belongs to the other operator and so does not count.
    Exec(QStringLiteral("update Beneficiario_ANS set SITUACAO = '3' where BENEFICIARIOID = 1"));
    EXPECT_FALSE(dal.BeneficiarioAtivo(QStringLiteral("12345678909"), QStringLiteral("PLANO-A")));

    // The code is trimmed before the comparison.
    EXPECT_TRUE(dal.IDBeneficiarioPertenceOperadora(QStringLiteral("  COD1 ")));
    EXPECT_FALSE(dal.IDBeneficiarioPertenceOperadora(QStringLiteral("COD3")));
    // The answer is true for row 2, whose relationship is 4, and false for row 1, whose
    // relationship is 1. Callers should go by this result and not by how the name reads.
    EXPECT_TRUE(dal.BeneficiarioIDPertenceTitular(QStringLiteral("COD2")));
    EXPECT_FALSE(dal.BeneficiarioIDPertenceTitular(QStringLiteral("COD1")));
    EXPECT_TRUE(dal.ExistsIDBeneficiario(QStringLiteral("COD1")));
    // Unlike the code lookups above, this one sees the other operator's row. The next check asks
    // whether the CCO is held by an operator different from the one passed in.
    EXPECT_TRUE(dal.CCOExists(QStringLiteral("000000000003")));
    EXPECT_TRUE(dal.CCOPertenceOutraOperadora(QStringLiteral("000000000003"), QStringLiteral("005711")));
    EXPECT_FALSE(dal.CCOPertenceOutraOperadora(QStringLiteral("000000000001"), QStringLiteral("005711")));
    // The second argument names the plan column to compare. Text that is not such a column name
    // yields false instead of reaching the database as SQL.
    EXPECT_TRUE(dal.PlanoExists(QStringLiteral("000000000001"), QStringLiteral("RPS"), 123456789));
    EXPECT_FALSE(dal.PlanoExists(QStringLiteral("000000000001"), QStringLiteral("RPS; drop table x"), 123456789));
    // Row 1 has both plan numbers, so the answer is false. A CCO with no row at all counts as
    // having neither, so 999 gives true.
    EXPECT_FALSE(dal.PlanoRPSeSCPAVazio(QStringLiteral("000000000001")));
    EXPECT_TRUE(dal.PlanoRPSeSCPAVazio(QStringLiteral("999")));
    // What counts as a clash depends on the procedure. An inclusion clashes with any row using the
    // code; a rectification clashes only when the code sits under a different CCO, since a record
    // may keep its own; a cancellation does not clash.
    EXPECT_TRUE(dal.IDBeneficiarioExists(QStringLiteral("COD1"), QString(), ptInclusao));
    EXPECT_TRUE(dal.IDBeneficiarioExists(QStringLiteral("COD1"), QStringLiteral("000000000009"), ptRetificacao));
    EXPECT_FALSE(dal.IDBeneficiarioExists(QStringLiteral("COD1"), QStringLiteral("000000000001"), ptRetificacao));
    EXPECT_FALSE(dal.IDBeneficiarioExists(QStringLiteral("COD1"), QString(), ptCancelamento));

    dal.SetTemErro(2, true);
    EXPECT_EQ(Scalar(QStringLiteral("select TEMERRO from Beneficiario_ANS where BENEFICIARIOID = 2")), QStringLiteral("S"));
    // The batch form takes the ids as text and sets the same S mark as the single call.
    EXPECT_TRUE(dal.SalvarListaTemErro({QStringLiteral("1")}));
    EXPECT_EQ(Scalar(QStringLiteral("select TEMERRO from Beneficiario_ANS where BENEFICIARIOID = 1")), QStringLiteral("S"));
    dal.DeleteAllOperadora(QStringLiteral("005711"));
    // Only the named operator's rows go; row 3 survives.
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID from Beneficiario_ANS")), QVariantList{3});
}

TEST_F(BeneficiarioANSTest, SalvarListaBeneficiario)
{
    // Records message boxes, so the test can show that a failed save is reported through the
    // return value alone.
    kvtest::TMessageRecorder caixas;
    TBeneficiario_ANSDAL dal{kPar};
    EXPECT_TRUE(dal.SalvarListaBeneficiario({}));
    // A row with little more than its key and operator, to show that an unset date, held as 0 in
    // the model, is stored as NULL and not as a day.
    TBeneficiario_ANSModel vazio;
    vazio.BeneficiarioID = 3;
    vazio.ID_Operadora = QStringLiteral("005711");
    EXPECT_TRUE(dal.SalvarListaBeneficiario({Novo(1, QStringLiteral("005711"), QStringLiteral("1")),
                                             Novo(2, QStringLiteral("005711"), QStringLiteral("2")), vazio}));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario_ANS")).toInt(), 3);
    EXPECT_TRUE(Scalar(QStringLiteral("select DATA_ADESAO from Beneficiario_ANS where BENEFICIARIOID = 3")).isNull());
    // a duplicate key rolls the whole list back; the error comes back to the caller
    const TKVGravacaoLote falha = dal.SalvarListaBeneficiario({Novo(4, QStringLiteral("005711"), QStringLiteral("4")),
                                                               Novo(1, QStringLiteral("005711"), QStringLiteral("1"))});
    EXPECT_FALSE(falha);
    EXPECT_TRUE(falha.Erro.startsWith(QStringLiteral("Erro.\r\n\r\nEKVDatabaseError\r\n"))) << falha.Erro.toStdString();
    EXPECT_TRUE(caixas.requests.isEmpty());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario_ANS")).toInt(), 3);
}

TEST(TBeneficiario_ANSBaseBLLTest, GeneratedChecksNameTheRowLabels)
{
    // The texts quote the row label, not the member name. Tipo_Endereco and Endereco share the
    // label Endereco, so only the limits, 255 and 50, tell their alerts apart. Each value is one
    // character over its limit, while the 30 characters in caepfempresacontratante raise no alert.
    TBeneficiario_ANSBaseBLL bll;
    TBeneficiario_ANSModel m;
    m.ID_Operadora = QStringLiteral("005711");
    m.Nome_Mae_beneficiario = QString(71, 'M');
    m.Tipo_Endereco = QString(256, '1');
    m.Endereco = QString(51, 'R');
    m.caepfempresacontratante = QString(30, '9');
    EXPECT_FALSE(bll.IsValid(m, false));
    ASSERT_EQ(bll.GetAlertList().Count(), 3);
    EXPECT_EQ(bll.GetAlertList().GetAlert(0).Text, QStringLiteral("O tamanho máximo para o campo \"Nome Mãe\" deve ser 70 caracteres."));
    EXPECT_EQ(bll.GetAlertList().GetAlert(1).Text, QStringLiteral("O tamanho máximo para o campo \"Endereco\" deve ser 255 caracteres."));
    EXPECT_EQ(bll.GetAlertList().GetAlert(2).Text, QStringLiteral("O tamanho máximo para o campo \"Endereco\" deve ser 50 caracteres."));
    m.ID_Operadora.clear();
    m.Nome_Mae_beneficiario.clear();
    m.Tipo_Endereco.clear();
    m.Endereco.clear();
    // Each call starts a fresh alert list: the three earlier alerts are gone and only the missing
    // operator is reported.
    EXPECT_FALSE(bll.IsValid(m, false));
    ASSERT_EQ(bll.GetAlertList().Count(), 1);
    EXPECT_EQ(bll.GetAlertList().GetAlert(0).Text, QStringLiteral("O campo \"ID_Operadora\" deve ser preenchido."));
}

TEST(TBeneficiario_ANSModelTest, FieldListLeavesOutTheCAEPF)
{
    TBeneficiario_ANSModel m;
    TKVFieldList& l = m.GetFieldList();
    // The count and the positions are part of what is checked: adding, removing or moving a field
    // in the model changes the results here.
    ASSERT_EQ(l.Count(), 38);
    EXPECT_EQ(l.GetField(0)->ColumnLabel, QStringLiteral("ID#"));
    EXPECT_TRUE(l.GetField(0)->IsRequired);
    EXPECT_TRUE(l.GetField(1)->IsRequired);
    EXPECT_FALSE(l.GetField(2)->IsRequired);
    EXPECT_EQ(l.GetField(2)->ColumnLabel, QStringLiteral("Código Beneficiário"));
    EXPECT_EQ(l.GetField(2)->RowLabel, QStringLiteral("ID_Beneficiario"));
    // The member exists in the model but has no entry in the field list, and asking for an
    // unlisted name throws instead of returning null.
    EXPECT_THROW(l.FindField(QStringLiteral("caepfempresacontratante")), EKVException);
}

TEST(TBeneficiario_ANSBLLTest, ClearAndElements)
{
    TBeneficiario_ANSBLL bll{kPar};
    TBeneficiario_ANSModel m = Novo(5, QStringLiteral("005711"), QStringLiteral("5"));
    m.TEMERRO = QStringLiteral("N");
    // The element name differs from the member it fills: ceiEmpresaContratante lands in
    // CEI_Plano_Coletivo.
    bll.AtribuirValorModel(m, QStringLiteral("ceiEmpresaContratante"), QStringLiteral("12345678901234"));
    EXPECT_EQ(m.CEI_Plano_Coletivo, QStringLiteral("12345678901234"));
    // Clearing keeps the operator and the error mark, and resets the rest checked here, including
    // the key and the date, which go back to 0.
    bll.clear(m);
    EXPECT_EQ(m.ID_Operadora, QStringLiteral("005711"));
    EXPECT_EQ(m.TEMERRO, QStringLiteral("N"));
    EXPECT_TRUE(m.Nome.isEmpty());
    EXPECT_TRUE(m.CEI_Plano_Coletivo.isEmpty());
    EXPECT_EQ(m.BeneficiarioID, 0);
    EXPECT_EQ(m.Data_Adesao, 0);
}
