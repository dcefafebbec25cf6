/*
 * Covers storing, listing and validating an operator's health plans. A plan is keyed by operator,
 * plan type and plan number, and the tests keep several neighbouring rows in the table so that an
 * operation reaching too far would show. Rules are run through Check, which returns the messages,
 * while the storage tests compare the table's contents after each change. Both the data access and
 * the rules are built with a working pair, whose operator limits what they see.
 */
#include <gtest/gtest.h>

#include "DomainTestDatabase.h"
#include "Plano.Entity.h"

#include <tuple>

namespace {

class PlanoTest : public DomainDatabaseTest
{
protected:
    static TPlanoModel Modelo(const QString& operadora, const QString& tipo, const QString& numero)
    {
        TPlanoModel m;
        m.ID_OPERADORA = operadora;
        m.TIPO_PLANO = tipo;
        m.ID_PLANO = numero;
        m.ID_TIPO_CONTRATACAO = 2;
        return m;
    }
    // The pair defaults to the usual operator. A test for another operator must pass its own pair,
    // since the duplicate rule searches among the plans of the pair's operator and not only by the
    // model's fields.
    static QStringList Check(const TPlanoModel& m, bool inserting, const TParTrabalho& par = kPar)
    {
        TPlanoBLL bll{par};
        // A leftover message is planted before validation. None of the expected lists contains it,
        // so IsValid has to empty the list before it starts; otherwise messages of an earlier
        // check would pile up.
        bll.GetAlertList().AddError(QStringLiteral("antiga"));
        bll.IsValid(m, inserting);
        QStringList t;
        for (int i = 0; i < bll.GetAlertList().Count(); ++i)
            t << bll.GetAlertList().GetAlert(i).Text;
        return t;
    }
};

} // namespace

TEST_F(PlanoTest, InsertFindCountDelete)
{
    TPlano p{kPar};
    p.BLL().GetDefaultValues(p.Model());
    EXPECT_EQ(p.Model().ID_TIPO_CONTRATACAO, 0);
    // Plan numbers are text, so leading zeros are part of the key.
    ASSERT_TRUE(p.DAL().Insert(Modelo(QStringLiteral("005711"), QStringLiteral("RPS"), QStringLiteral("123456789"))));
    ASSERT_TRUE(p.DAL().Insert(Modelo(QStringLiteral("005711"), QStringLiteral("SCPA"), QStringLiteral("0001"))));
    EXPECT_EQ(p.DAL().RecordCount(), 2);
    EXPECT_TRUE(p.DAL().PlanoExists(QStringLiteral("SCPA"), 1) == false);   // "0001" is not "1"
    ASSERT_TRUE(p.DAL().Insert(Modelo(QStringLiteral("005711"), QStringLiteral("SCPA"), QStringLiteral("77"))));
    EXPECT_TRUE(p.DAL().PlanoExists(QStringLiteral("SCPA"), 77));
    TPlanoModel lido;
    ASSERT_TRUE(p.DAL().Find(lido, QVariantList{QStringLiteral("005711"), QStringLiteral("SCPA"), QStringLiteral("77")}));
    EXPECT_EQ(lido.ID_TIPO_CONTRATACAO, 2);
    // The rules class takes the number as text, whereas the data access call above takes an
    // integer.
    EXPECT_TRUE(p.BLL().PlanoExists(QStringLiteral("RPS"), QStringLiteral("123456789")));
    // The same type and number under another operator's pair is not found, because the lookup
    // includes the operator.
    EXPECT_FALSE(TPlanoBLL(TParTrabalho{QStringLiteral("300001"), QStringLiteral("202401")})
                     .PlanoExists(QStringLiteral("RPS"), QStringLiteral("123456789")));
    ASSERT_TRUE(p.DAL().DeleteAll());
    EXPECT_TRUE(p.DAL().IsEmpty());
}

// Editing or deleting one plan touches that plan only, never the operator's others.
TEST_F(PlanoTest, UpdateAndDeleteOnePlan)
{
    TPlanoDAL dal{kPar};
    ASSERT_TRUE(dal.Insert(Modelo(QStringLiteral("005711"), QStringLiteral("RPS"), QStringLiteral("123456789"))));
    ASSERT_TRUE(dal.Insert(Modelo(QStringLiteral("005711"), QStringLiteral("SCPA"), QStringLiteral("0001"))));
    // The model carries the full key of the stored row, and only the contract type differs. Update
    // with one argument finds the row by that key.
    TPlanoModel m = Modelo(QStringLiteral("005711"), QStringLiteral("SCPA"), QStringLiteral("0001"));
    m.ID_TIPO_CONTRATACAO = 3;
    ASSERT_TRUE(dal.Update(m));
    // Both rows are read back: the SCPA plan goes from 2 to 3 while the RPS plan keeps its 2.
    EXPECT_EQ(Rows(QStringLiteral("select TIPO_PLANO, ID_PLANO, ID_TIPO_CONTRATACAO from Plano order by TIPO_PLANO")),
              QStringList({QStringLiteral("RPS|123456789|2"), QStringLiteral("SCPA|0001|3")}));
    ASSERT_TRUE(dal.Delete(QVariantList{QStringLiteral("005711"), QStringLiteral("SCPA"), QStringLiteral("0001")}));
    EXPECT_EQ(Rows(QStringLiteral("select TIPO_PLANO, ID_PLANO from Plano")), QStringList({QStringLiteral("RPS|123456789")}));
    EXPECT_THROW(dal.Delete(QStringLiteral("005711")), EKVException);   // the operator alone names many plans
    EXPECT_EQ(dal.RecordCount(), 1);
}

TEST_F(PlanoTest, Rules)
{
    TPlanoDAL(kPar).Insert(Modelo(QStringLiteral("005711"), QStringLiteral("RPS"), QStringLiteral("123456789")));
    // The placeholder takes the number of characters found, so the text for 12345678 ends with 8.
    const QString nove = QStringLiteral("Número do Plano RPS deve conter 9 dígitos.\r\nContém: %1 digitos");
    EXPECT_EQ(Check(Modelo(QStringLiteral("005711"), QStringLiteral("RPS"), QStringLiteral("12345678")), true),
              QStringList{nove.arg(8)});
    // Blanks around the type and lower case do not escape the rule: " rps " is still treated as
    // RPS, and ten digits are refused. The rule applies when editing too.
    EXPECT_EQ(Check(Modelo(QStringLiteral("005711"), QStringLiteral(" rps "), QStringLiteral("1234567890")), false),
              QStringList{nove.arg(10)});
    EXPECT_EQ(Check(Modelo(QStringLiteral("005711"), QStringLiteral("RPS"), QStringLiteral("987654321")), true), QStringList());
    // The nine-digit rule is for RPS only. An SCPA number of 15 characters passes, and only the
    // general limit of 20 stops the one of 21 below.
    EXPECT_EQ(Check(Modelo(QStringLiteral("005711"), QStringLiteral("SCPA"), QString(15, '1')), true), QStringList());
    EXPECT_EQ(Check(Modelo(QStringLiteral("005711"), QStringLiteral("SCPA"), QString(21, '1')), true),
              QStringList{QStringLiteral("O tamanho máximo para o campo \"Código Plano\" deve ser 20 caracteres.")});
    // An empty number breaks two rules at once. The required-field message comes first, then the
    // digit count with 0.
    EXPECT_EQ(Check(Modelo(QStringLiteral("005711"), QStringLiteral("RPS"), QString()), false),
              (QStringList{QStringLiteral("O campo \"Código Plano\" deve ser preenchido."), nove.arg(0)}));
    // the same plan: refused when inserting, accepted when saved unchanged
    EXPECT_EQ(Check(Modelo(QStringLiteral("005711"), QStringLiteral("RPS"), QStringLiteral("123456789")), true),
              QStringList{QStringLiteral("Tipo de Plano e Código/Número de Plano já cadastrado.\r\n"
                                         "Tipo Plano: RPS    Código/Número plano: 123456789")});
    EXPECT_EQ(Check(Modelo(QStringLiteral("005711"), QStringLiteral("RPS"), QStringLiteral("123456789")), false), QStringList());
    // The stored plan belongs to 005711, so 300001 may insert the same type and number.
    EXPECT_EQ(Check(Modelo(QStringLiteral("300001"), QStringLiteral("RPS"), QStringLiteral("123456789")), true,
                    TParTrabalho{QStringLiteral("300001"), QStringLiteral("202401")}),
              QStringList());
}

TEST(TPlanoBLLTest, Clear)
{
    TPlanoBLL bll{kPar};
    TPlanoModel m;
    m.ID_OPERADORA = QStringLiteral("005711");
    m.TIPO_PLANO = QStringLiteral("RPS");
    m.ID_PLANO = QStringLiteral("1");
    m.ID_TIPO_CONTRATACAO = 3;
    bll.Clear(m);
    EXPECT_TRUE(m.ID_OPERADORA.isEmpty() && m.TIPO_PLANO.isEmpty() && m.ID_PLANO.isEmpty());
    EXPECT_EQ(m.ID_TIPO_CONTRATACAO, 0);
}

// A plan read and saved under another type or number: the one plan is rewritten, and the new
// key is checked against the operator's other plans.
TEST_F(PlanoTest, AKeyChangeRewritesTheOnePlanReadAndIsChecked)
{
    TPlanoDAL dal{kPar};
    // Both operators get the same two plans, so a statement that left the operator out of its
    // condition would alter four rows instead of two and be caught.
    for (const char* op : {"005711", "300001"}) {
        ASSERT_TRUE(dal.Insert(Modelo(QString::fromLatin1(op), QStringLiteral("RPS"), QStringLiteral("123456789"))));
        ASSERT_TRUE(dal.Insert(Modelo(QString::fromLatin1(op), QStringLiteral("SCPA"), QStringLiteral("0001"))));
    }
    // lido is the plan as it was read and novo the plan as it is to be saved. The old key finds
    // the row, and the new key is what gets written.
    const TPlanoModel lido = Modelo(QStringLiteral("005711"), QStringLiteral("SCPA"), QStringLiteral("0001"));
    TPlanoModel novo = lido;
    novo.TIPO_PLANO = QStringLiteral("RPS");
    novo.ID_PLANO = QStringLiteral("123456789");
    TPlanoBLL bll{kPar};
    // RPS 123456789 already belongs to another plan of this operator, so moving the SCPA plan onto
    // that key is refused.
    EXPECT_FALSE(bll.IsValid(novo, lido));
    EXPECT_TRUE(bll.GetAlertList().GetAlert(0).Text.startsWith(QStringLiteral("Tipo de Plano e Código/Número de Plano")));
    // With the key unchanged, the only match in the table is the plan itself, and that must not
    // count as a duplicate.
    EXPECT_TRUE(TPlanoBLL(kPar).IsValid(lido, lido));
    novo.ID_PLANO = QStringLiteral("987654321");
    EXPECT_TRUE(TPlanoBLL(kPar).IsValid(novo, lido));
    ASSERT_TRUE(dal.Update(novo, lido));
    // The SCPA plan of 005711 has become RPS 987654321, still one row, and both plans of 300001
    // are as they were.
    EXPECT_EQ(Rows(QStringLiteral("select ID_OPERADORA, TIPO_PLANO, ID_PLANO from Plano order by 1, 2, 3")),
              QStringList({QStringLiteral("005711|RPS|123456789"), QStringLiteral("005711|RPS|987654321"),
                           QStringLiteral("300001|RPS|123456789"), QStringLiteral("300001|SCPA|0001")}));
    // The plan is no longer stored under the key read: nothing is written.
    EXPECT_FALSE(dal.Update(novo, lido));
    // The first call removes the row and the second finds none and returns false, so the result
    // tells whether a plan was really deleted. Three of the four remain.
    EXPECT_TRUE(dal.Delete(novo));
    EXPECT_FALSE(dal.Delete(novo));
    EXPECT_EQ(dal.RecordCount(), 3);
}

// The plan page's list: the working operator's plans only, by type and then number, each read
// from the database as it is now.
TEST_F(PlanoTest, TheOperatorsPlansAreListedByTypeAndNumber)
{
    TPlanoDAL dal{kPar};
    // The rows go in out of order and mixed with another operator's, so neither the sorting nor
    // the selection can come out right by accident of insertion.
    for (const auto& [operadora, tipo, numero] :
         {std::tuple{"005711", "SCPA", "B2"}, std::tuple{"005711", "RPS", "223456789"}, std::tuple{"300001", "RPS", "000000001"},
          std::tuple{"005711", "SCPA", "A1"}, std::tuple{"005711", "RPS", "123456789"}})
        ASSERT_TRUE(dal.Insert(Modelo(QString::fromLatin1(operadora), QString::fromLatin1(tipo), QString::fromLatin1(numero))));
    // Builds a new DAL for each call and turns its rows into "operator|type|number" texts.
    const auto planos = [](const char* de) {
        const TKVLinhas linhas = TPlanoDAL(TParTrabalho{QString::fromLatin1(de), QStringLiteral("202401")})
                                     .ListarDaOperadora();
        // Columns are located by name, so the test does not depend on their position in the
        // result.
        const int operadora = linhas.Estrutura.indexOf(QStringLiteral("ID_OPERADORA"));
        const int tipo = linhas.Estrutura.indexOf(QStringLiteral("TIPO_PLANO"));
        const int numero = linhas.Estrutura.indexOf(QStringLiteral("ID_PLANO"));
        // Every column of the table comes with the rows.
        EXPECT_GE(linhas.Estrutura.indexOf(QStringLiteral("ID_TIPO_CONTRATACAO")), 0);
        QStringList out;
        for (const auto& l : linhas.Valores)
            out << l.value(operadora).toString() + QLatin1Char('|') + l.value(tipo).toString().trimmed() + QLatin1Char('|')
                       + l.value(numero).toString();
        return out;
    };
    // The selection is another operator's: the DAL keeps to the pair it was given.
    SetWorking(QStringLiteral("300001"), QStringLiteral("202401"));
    EXPECT_EQ(planos("005711"), (QStringList{"005711|RPS|123456789", "005711|RPS|223456789", "005711|SCPA|A1", "005711|SCPA|B2"}));
    // Added after the first listing, this number sorts before 123456789 and must come first in the
    // next one. A list kept from the earlier call would miss it.
    ASSERT_TRUE(dal.Insert(Modelo(QStringLiteral("005711"), QStringLiteral("RPS"), QStringLiteral("000000002"))));
    EXPECT_EQ(planos("005711").first(), QStringLiteral("005711|RPS|000000002"));
    EXPECT_EQ(planos("300001"), QStringList{"300001|RPS|000000001"});
    // An operator without plans gets an empty list. The column check inside planos still runs
    // here, so the structure has to be filled even when there are no rows.
    EXPECT_TRUE(planos("300009").isEmpty());
}
