/*
 * Runs TValidarBeneficiario against the test database with rules whose outcome follows from the
 * last digit of the id, so the expected critiques can be worked out by hand. The fixture inserts
 * beneficiaries, a run gets its rule engine through a factory, and the assertions read the TemErro
 * marks and critique rows back by SQL. Observers attached to a run record row counts at its
 * notifications or ask for a cancel. The cases cover whole registers, one situation, one
 * beneficiary, cancelling, chunked clearing and the operator filter.
 */
#include "ValidarBeneficiario.h"

#include "Beneficiario.Entity.h"
#include "Beneficiario_ANS.Entity.h"
#include "KV.Data.h"
#include "KV.Windows.AlertList.h"
#include "SIBDatabaseTest.h"

namespace {

// Errors for ids ending in 0 (a long content for 10), warnings only for ids ending in 5.
void regra(int id, TKVAlertList& l)
{
    // The alert is built for any id but joins the list only for the two endings: 10 gives error
    // 0101, 15 gives warning 0102, 13 gives nothing.
    TKVAlert a(id % 10 == 0 ? TAlertType::atError : TAlertType::atWarning, QStringLiteral("crítica"));
    a.AlertID = id % 10 == 0 ? QStringLiteral("0101") : QStringLiteral("0102");
    // Ten characters more than the 100 that the first test expects to find stored, so id 10
    // exercises the cut.
    a.Content = id == 10 ? QString(110, QLatin1Char('y')) : QString::number(id);
    if (id % 10 == 0 || id % 10 == 5)
        l.AddAlert(a);
}

// Both registers go through the same rule, keyed by their id, while the movement, company name and
// CNPJ checks accept everything, so regra alone decides the outcome.
class TMotorBeneficiario : public IGenericoValida
{
public:
    bool ValidarBeneficiarioOPS(const TBeneficiarioModel& model) override { return validar(model.BENEFICIARIOID); }
    bool ValidarBeneficiarioANS(const TBeneficiario_ANSModel& model) override { return validar(model.BeneficiarioID); }
    bool ValidarMovimento(const TMovimentoModel&) override { return true; }
    const TKVAlertList& GetAlertList() const override { return m_alertas; }
    bool ValidRazaoSocial(const QString&, bool, QString&) override { return true; }
    bool ValidCNPJ(const QString&, bool) override { return true; }

private:
    bool validar(int id)
    {
        // Emptied first, so the list holds only the alerts of the last beneficiary; otherwise id
        // 11 would still fail on the alert left by id 10. A warning alone is enough to return
        // false.
        m_alertas.Clear();
        regra(id, m_alertas);
        return m_alertas.Count() == 0;
    }
    TKVAlertList m_alertas;
};

// Records how many rows the table holds at each notification, which turns the order of clearing
// and writing into a list that can be compared.
class TContador : public IObserver
{
public:
    explicit TContador(QString tabela) : m_tabela(std::move(tabela)) {}
    void Update(TSubject*) override
    {
        auto q = KVData::CreateQuery(QStringLiteral("select count(*) as n from ") + m_tabela, true);
        linhas << q->FieldAsInteger(QStringLiteral("n"));
    }
    bool UserCanceled() const override { return false; }
    QList<int> linhas;

private:
    QString m_tabela;
};

class ValidarBeneficiarioTest : public SIBDatabaseTest
{
protected:
    // Ids run from primeiro to primeiro + n - 1, so n = 10 from 11 gives 11 to 20. TEMERRO starts
    // as X, which is neither of the marks S and N, so a row still holding X was left alone.
    void beneficiarios(const QString& tabela, int n, const QString& situacao = QStringLiteral("1"), int primeiro = 1)
    {
        for (int i = primeiro; i < primeiro + n; ++i)
            Insert(tabela, {{"BENEFICIARIOID", i}, {"ID_OPERADORA", kOperadora},
                            {"ID_BENEFICIARIO", QStringLiteral("B%1").arg(i)}, {"SITUACAO", situacao},
                            {"TEMERRO", "X"}});
    }
    static TValidarBeneficiario::TFabricaMotor fabrica()
    {
        return [] { return std::make_unique<TMotorBeneficiario>(); };
    }
    // Ascending, to match the "order by 1" of the queries: comFinal(20, {0, 5}) gives 5, 10, 15,
    // 20.
    static QVariantList comFinal(int ate, std::initializer_list<int> finais)
    {
        QVariantList v;
        for (int i = 1; i <= ate; ++i)
            for (int f : finais)
                if (i % 10 == f)
                    v << i;
        return v;
    }
};

} // namespace

TEST_F(ValidarBeneficiarioTest, WritesMarksAndCritiquesEveryFiftyAndAtTheEnd)
{
    beneficiarios(QStringLiteral("Beneficiario"), 120);
    TValidarBeneficiario run(kPar, obOPS, fabrica());
    // Ids 1 to 50 yield ten critiques, 1 to 100 yield twenty, and 105, 110, 115 and 120 add the
    // last four.
    TContador obs(QStringLiteral("BeneficiarioErro"));
    run.AddObserver(&obs);
    EXPECT_TRUE(run.ValidarTodos());
    EXPECT_TRUE(run.OcorreuErro());
    // Start, after the clearing, after the 50th and the 100th, at the end.
    EXPECT_EQ(obs.linhas, (QList<int>{0, 0, 10, 20, 24}));
    EXPECT_EQ(run.SubjectInfo().VarText, QStringLiteral("120"));
    // Any alert, warnings included, marks "S"; every other beneficiary validated gets "N".
    EXPECT_EQ(Column(QStringLiteral("select BeneficiarioID from Beneficiario where TemErro = 'S' order by 1")),
              comFinal(120, {0, 5}));
    // The 120 less the 24 ids ending in 0 or 5.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where TemErro = 'N'")).toInt(), 96);
    EXPECT_EQ(Column(QStringLiteral("select BeneficiarioID from BeneficiarioErro where TipoAlerta = 'Aviso' order by 1")),
              comFinal(120, {5}));
    EXPECT_EQ(Scalar(QStringLiteral("select char_length(ConteudoCampo) from BeneficiarioErro where BeneficiarioID = 10")).toInt(),
              100);
}

TEST_F(ValidarBeneficiarioTest, ASituationValidatesItsOwnAndClearsEveryCritique)
{
    beneficiarios(QStringLiteral("Beneficiario"), 10, QStringLiteral("1"));
    // Ids 11 to 20, so 15 and 20 are the inactive ones with critiques, next to 5 and 10 among the
    // active.
    beneficiarios(QStringLiteral("Beneficiario"), 10, QStringLiteral("3"), 11);
    {
        TValidarBeneficiario all(kPar, obOPS, fabrica());
        all.ValidarTodos();
    }
    ASSERT_EQ(Scalar(QStringLiteral("select count(*) from BeneficiarioErro")).toInt(), 4);
    // The first run replaced the X on these rows; putting it back shows whether the next run
    // writes to them.
    Exec(QStringLiteral("update Beneficiario set TemErro = 'X' where Situacao = '3'"));

    TValidarBeneficiario ativos(kPar, obOPS, fabrica());
    ativos.Situacao = QStringLiteral("1");
    EXPECT_TRUE(ativos.ValidarTodos());
    EXPECT_TRUE(ativos.OcorreuErro());
    // The progress maximum counts the selected rows only, 10 of the 20.
    EXPECT_EQ(ativos.SubjectInfo().Max, 10);
    EXPECT_EQ(Column(QStringLiteral("select distinct BeneficiarioID from BeneficiarioErro order by 1")),
              (QVariantList{5, 10}));
    // The inactive ones lost their critiques and kept their mark.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where Situacao = '3' and TemErro = 'X'")).toInt(), 10);

    // The situation travels bound: a text that is no code selects nothing.
    TValidarBeneficiario estranho(kPar, obOPS, fabrica());
    // Pasted into the SQL text, this would add a condition that is true for any row. Bound, it
    // matches no situation, yet the run still succeeds and still clears the critiques of 5 and 10,
    // hence the zero below.
    estranho.Situacao = QStringLiteral("1' or '1' = '1");
    EXPECT_TRUE(estranho.ValidarTodos());
    EXPECT_FALSE(estranho.OcorreuErro());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from BeneficiarioErro")).toInt(), 0);
}

TEST_F(ValidarBeneficiarioTest, OneBeneficiaryReplacesOnlyItsOwnCritiques)
{
    beneficiarios(QStringLiteral("Beneficiario_ANS"), 20);
    {
        TValidarBeneficiario all(kPar, obANS, fabrica());
        ASSERT_TRUE(all.ValidarTodos());
    }
    const QString criticas = QStringLiteral("select BeneficiarioID from BeneficiarioANSErro order by 1");
    ASSERT_EQ(Column(criticas), (QVariantList{5, 10, 15, 20}));
    TValidarBeneficiario one(kPar, obANS, fabrica());
    // The return value says that the validation ran, not that the beneficiary passed: 3 has no
    // alert and 15 has one, and both return true. OcorreuErro carries the verdict.
    EXPECT_TRUE(one.ValidarBeneficiario(3));
    EXPECT_FALSE(one.OcorreuErro());
    EXPECT_EQ(one.AlertList().Count(), 0);
    EXPECT_EQ(Column(criticas), (QVariantList{5, 10, 15, 20}));
    EXPECT_EQ(Scalar(QStringLiteral("select TemErro from Beneficiario_ANS where BeneficiarioID = 3")).toString(), "N");
    // Its alerts are the window's to show; its rows are replaced, not added.
    EXPECT_TRUE(one.ValidarBeneficiario(15));
    EXPECT_TRUE(one.OcorreuErro());
    ASSERT_EQ(one.AlertList().Count(), 1);
    EXPECT_EQ(one.AlertList().GetAlert(0).AlertID, QStringLiteral("0102"));
    // The full run had already written a critique for 15; a row added instead of replaced would
    // show here as 15 twice.
    EXPECT_EQ(Column(criticas), (QVariantList{5, 10, 15, 20}));
    EXPECT_EQ(Scalar(QStringLiteral("select TemErro from Beneficiario_ANS where BeneficiarioID = 15")).toString(), "S");
    // The other register is not touched.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from BeneficiarioErro")).toInt(), 0);
    // Not found: no validation, and no "clean" answer either.
    EXPECT_FALSE(one.ValidarBeneficiario(999));
    EXPECT_EQ(one.Resultado(), TKVResultadoProcesso::rpErro);
    EXPECT_EQ(one.MensagemErro(), QStringLiteral("O beneficiário 999 não foi encontrado entre os da operadora 005711."));
}

namespace {

class TCancelaEm : public IObserver
{
public:
    explicit TCancelaEm(int posicao) : m_posicao(posicao) {}
    void Update(TSubject* subject) override { m_subject = subject; }
    // Until the first Update the pointer is null and the answer is no. Afterwards the position is
    // read from the subject at each call, so the answer follows the progress of the run.
    bool UserCanceled() const override { return m_subject && m_subject->SubjectInfo().Position >= m_posicao; }

private:
    int m_posicao;
    TSubject* m_subject = nullptr;
};

} // namespace

TEST_F(ValidarBeneficiarioTest, ACancelLeavesTheRegisterAsItWas)
{
    beneficiarios(QStringLiteral("Beneficiario"), 120);
    // A critique from before the run, with a code that regra does not produce, so finding it at
    // the end shows that the clearing did not last either.
    Insert(QStringLiteral("BeneficiarioErro"), {{"BENEFICIARIOERROID", 1}, {"BENEFICIARIOID", 7}, {"ERROID", "1001"}});
    TValidarBeneficiario run(kPar, obOPS, fabrica());
    // 70 lies between two notifications: at 50 the answer is still no, at 100 it is yes.
    TCancelaEm obs(70);
    run.AddObserver(&obs);
    EXPECT_FALSE(run.ValidarTodos());
    EXPECT_TRUE(run.Cancelado());
    EXPECT_EQ(run.MensagemErro(), TSubject::MensagemCancelado());
    // Seen at the notification after the 100th.
    EXPECT_EQ(run.SubjectInfo().Position, 100);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where TemErro = 'X'")).toInt(), 120);
    EXPECT_EQ(Column(QStringLiteral("select BeneficiarioID || ErroID from BeneficiarioErro")), (QVariantList{"71001"}));
}

TEST_F(ValidarBeneficiarioTest, ClearingManyCritiquesNotifiesBetweenChunks)
{
    beneficiarios(QStringLiteral("Beneficiario"), 3);
    InserirNumerados(QStringLiteral("BeneficiarioErro"), QStringLiteral("BeneficiarioErroID, BeneficiarioID, ErroID"),
                     QStringLiteral("N, 1, '0101'"), 25000);
    TValidarBeneficiario run(kPar, obOPS, fabrica());
    TContador obs(QStringLiteral("BeneficiarioErro"));
    run.AddObserver(&obs);
    EXPECT_TRUE(run.ValidarTodos());
    // At the start, after a first chunk of 20000, after the remaining 5000, and at the end. Ids 1
    // to 3 raise no alert, so the last count stays zero.
    EXPECT_EQ(obs.linhas, (QList<int>{25000, 5000, 0, 0}));
}

// A run given its pair validates that operator's register, whatever the selection holds.
TEST_F(ValidarBeneficiarioTest, ARunGivenItsPairKeepsToItsOperator)
{
    beneficiarios(QStringLiteral("Beneficiario"), 10);
    // No beneficiary was inserted for this operator, so the run succeeds over an empty selection
    // and the ten of kOperadora must not gain an S.
    TValidarBeneficiario outro(TParTrabalho{QStringLiteral("300001"), kTrimestre}, obOPS, fabrica());
    EXPECT_TRUE(outro.ValidarTodos());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from BeneficiarioErro")).toInt(), 0);
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where TemErro = 'S'")).toInt(), 0);
    TValidarBeneficiario run(TParTrabalho{kOperadora, kTrimestre}, obOPS, fabrica());
    EXPECT_TRUE(run.ValidarTodos());
    EXPECT_EQ(run.SubjectInfo().VarText, QStringLiteral("10"));
    EXPECT_EQ(Column(QStringLiteral("select BeneficiarioID from Beneficiario where TemErro = 'S' order by 1")),
              comFinal(10, {0, 5}));
}
