/*
 * Checks the operator's data access and its validation rules against the test database. The
 * fixture registers a simple validator with the factory before each test and removes it
 * afterwards, so the business rules that Check runs get predictable answers about names and CNPJ
 * numbers. Modelo builds a record that passes both of those answers, and the rules test then
 * spoils a field or two at a time. A record is keyed by operator number plus competence, and both
 * parts count in searches, duplicate checks and deletions.
 */
#include <gtest/gtest.h>

#include "DomainTestDatabase.h"
#include "GenericoValida.Interface.h"
#include "KV.Windows.AlertList.h"
#include "Operadora.Entity.h"

namespace {

// Stands in for the field validators of the validation library: a legal name needs two words, a
// CNPJ must be the one valid number of the test.
class TValidadorTeste final : public IGenericoValida
{
public:
    bool ValidarBeneficiarioOPS(const TBeneficiarioModel&) override { return true; }
    bool ValidarBeneficiarioANS(const TBeneficiario_ANSModel&) override { return true; }
    bool ValidarMovimento(const TMovimentoModel&) override { return true; }
    const TKVAlertList& GetAlertList() const override { return FAlerts; }
    // The return value says whether the name passes, and erro is written only on refusal. A blank
    // name passes when it is not required; when it is required, it has no space left after
    // trimming and ends in the two-word message.
    bool ValidRazaoSocial(const QString& razao, bool requerido, QString& erro) override
    {
        if (razao.trimmed().isEmpty() && !requerido)
            return true;
        if (razao.trimmed().contains(QLatin1Char(' ')))
            return true;
        erro = QStringLiteral("Razão Social deve ter mais de uma palavra.");
        return false;
    }
    // Compares the whole text and calculates no digits, so the same number with punctuation would
    // be refused. The flag is ignored: an empty number fails either way.
    bool ValidCNPJ(const QString& cnpj, bool) override { return cnpj == QLatin1String("11222333000181"); }

private:
    // Stays empty, because a refused name is reported through erro.
    TKVAlertList FAlerts;
};

class OperadoraTest : public DomainDatabaseTest
{
protected:
    void SetUp() override
    {
        DomainDatabaseTest::SetUp();
        // The factory holds a function, not an object, so each call builds a fresh validator.
        TGenericoValidaFactory::Registrar([](const TParTrabalho&) { return std::make_unique<TValidadorTeste>(); });
    }
    void TearDown() override
    {
        // The registration is made through a static function and does not belong to the fixture,
        // so it is emptied here or it would carry over into later tests.
        TGenericoValidaFactory::Registrar({});
        DomainDatabaseTest::TearDown();
    }
    // Returns the message texts in the order the rules added them, so the tests pin both wording
    // and order. An empty list means that no rule objected.
    static QStringList Check(const TOperadoraModel& m, bool inserting)
    {
        TOperadoraBLL bll;
        bll.IsValid(m, inserting);
        QStringList t;
        for (int i = 0; i < bll.GetAlertList().Count(); ++i)
            t << bll.GetAlertList().GetAlert(i).Text;
        return t;
    }
    static TOperadoraModel Modelo(const QString& operadora, const QString& trimestre)
    {
        TOperadoraModel m;
        m.ID_OPERADORA = operadora;
        m.ID_TRIMESTRE = trimestre;
        m.NOME = QStringLiteral("OPERADORA TESTE");
        m.CNPJ = QStringLiteral("11222333000181");
        return m;
    }
};

} // namespace

TEST_F(OperadoraTest, GenericOperationsAndQueries)
{
    TOperadoraDAL dal{kPar};
    EXPECT_TRUE(dal.TabelaVazia());
    ASSERT_TRUE(dal.Insert(Modelo(QStringLiteral("005711"), QStringLiteral("202401"))));
    ASSERT_TRUE(dal.Insert(Modelo(QStringLiteral("005711"), QStringLiteral("202402"))));
    EXPECT_FALSE(dal.TabelaVazia());
    EXPECT_EQ(dal.RecordCount(), 2);
    // Composite keys go by position: operator first, then competence.
    EXPECT_TRUE(dal.Exists(QVariantList{QStringLiteral("005711"), QStringLiteral("202401")}));
    // the number as an integer is not the registration "005711"
    EXPECT_FALSE(dal.Exists(QVariantList{5711, QStringLiteral("202401")}));
    EXPECT_THROW(dal.Exists(QStringLiteral("005711")), EKVException);   // half of the key
    EXPECT_TRUE(dal.OperadoraExists(QStringLiteral("005711"), QStringLiteral("202402")));
    EXPECT_FALSE(dal.OperadoraExists(QStringLiteral("005711"), QStringLiteral("202403")));
    EXPECT_TRUE(dal.ExisteCNPJCompetencia(QStringLiteral("11222333000181"), QStringLiteral("202401")));

    TOperadoraModel m;
    // No key is passed. Two competences are stored, and the pair given to the constructor picks
    // 202401.
    ASSERT_TRUE(dal.CarregarOperadora(m));
    EXPECT_EQ(m.ID_TRIMESTRE, QStringLiteral("202401"));
    EXPECT_EQ(m.NOME, QStringLiteral("OPERADORA TESTE"));
    // A DAL given its pair reads that competence, whatever the selection holds.
    TOperadoraModel segunda;
    ASSERT_TRUE(TOperadoraDAL(TParTrabalho{QStringLiteral("005711"), QStringLiteral("202402")}).CarregarOperadora(segunda));
    EXPECT_EQ(segunda.ID_TRIMESTRE, QStringLiteral("202402"));
    TOperadoraModel nada;
    EXPECT_FALSE(TOperadoraDAL(TParTrabalho{QStringLiteral("005711"), QStringLiteral("209912")}).CarregarOperadora(nada));
    EXPECT_TRUE(nada.NOME.isEmpty());
    ASSERT_TRUE(dal.Find(m, QVariantList{QStringLiteral("005711"), QStringLiteral("202402")}));
    EXPECT_EQ(m.ID_TRIMESTRE, QStringLiteral("202402"));
    ASSERT_TRUE(dal.Delete(QVariantList{QStringLiteral("005711"), QStringLiteral("202402")}));   // that competence only
    EXPECT_EQ(dal.RecordCount(), 1);
    ASSERT_TRUE(dal.Delete(QVariantList{QStringLiteral("005711"), QStringLiteral("202401")}));
    EXPECT_TRUE(dal.IsEmpty());
}

TEST_F(OperadoraTest, OperatorRules)
{
    AddOperadora(QStringLiteral("005711"), QStringLiteral("202401"), QStringLiteral("11222333000181"));
    const QString nome = QStringLiteral("O nome da Operadora não foi informado.");
    const QString razao = QStringLiteral("Razão Social deve ter mais de uma palavra.");
    const QString cnpj = QStringLiteral("O CNPJ é inválido.");
    const QString dup = QStringLiteral("A Operadora e a Competência informados já existem.");
    const QString dupCnpj = QStringLiteral("O CNPJ e a Competência informados já existem.");
    const QString registro = QStringLiteral("Número de Registro ANS inválido.");

    TOperadoraModel m = Modelo(QStringLiteral("005711"), QStringLiteral("202401"));
    // Operator, CNPJ and competence all match the stored record, so both duplicate rules answer,
    // each with its own message.
    EXPECT_EQ(Check(m, true), (QStringList{dup, dupCnpj}));
    EXPECT_EQ(Check(m, false), QStringList());   // editing runs no duplicate or registration test
    m.ID_TRIMESTRE = QStringLiteral("202402");
    EXPECT_EQ(Check(m, true), QStringList());
    // The check digit of 34567 is 9, so 345678 is refused here and 345679 passes below.
    m.ID_OPERADORA = QStringLiteral("345678");
    EXPECT_EQ(Check(m, true), QStringList{registro});
    m.ID_OPERADORA = QStringLiteral("345679");
    m.NOME = QStringLiteral("UNIMED");
    EXPECT_EQ(Check(m, true), QStringList{razao});
    // A name of blanks counts as missing and gives that message alone, without the two-word one.
    m.NOME = QStringLiteral("  ");
    m.CNPJ = QStringLiteral("00000000000000");
    EXPECT_EQ(Check(m, true), (QStringList{nome, cnpj}));
    // An empty CNPJ is invalid too, and these field rules hold when editing as well as when
    // inserting.
    m.CNPJ.clear();
    EXPECT_EQ(Check(m, false), (QStringList{nome, cnpj}));
}

TEST(TOperadoraBaseBLLTest, GeneratedChecksUseTheLabel)
{
    TOperadoraBaseBLL bll;
    TOperadoraModel m;
    // Seven characters against a limit of 6, and below 61 against 60: each is one past the edge.
    // The empty CNPJ draws no message from this base class, unlike in TOperadoraBLL.
    m.ID_TRIMESTRE = QStringLiteral("2024011");
    m.NOME = QString(61, 'N');
    EXPECT_FALSE(bll.IsValid(m, true));
    QStringList t;
    for (int i = 0; i < bll.GetAlertList().Count(); ++i)
        t << bll.GetAlertList().GetAlert(i).Text;
    EXPECT_EQ(t, (QStringList{QStringLiteral("O campo \"Operadora\" deve ser preenchido."),
                              QStringLiteral("O tamanho máximo para o campo \"ID_TRIMESTRE\" deve ser 6 caracteres."),
                              QStringLiteral("O tamanho máximo para o campo \"NOME\" deve ser 60 caracteres.")}));
}
