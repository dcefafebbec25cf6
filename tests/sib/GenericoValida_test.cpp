/*
 * Tests what surrounds the single rules: the result flag, alert levels and texts, state kept
 * between validations, the facts derived from a record, and registration of the engine. The first
 * group works on the hand-built context and the in-memory copy of the support header. The second,
 * on GenericoValidaDb, fills tables and checks that the context and copy read from the database
 * lead to the same behaviour. Most tests validate a record and then read the engine's alert list,
 * which has to be read before the next validation because that one starts a new list.
 */
#include "GenericoValidaTestSupport.h"

#include "KV.Windows.Application.h"

#include <algorithm>
#include "SIBDatabaseTest.h"

using namespace gvtest;

namespace {

TEST(GenericoValida, ARecordThatPassesEveryRuleLeavesNoAlert)
{
    // One engine takes a movement, an operator's beneficiary and a copy row in turn, so the test
    // also shows that a passing record leaves nothing behind that disturbs the next.
    TGenericoValida engine(Contexto(), Copia());
    EXPECT_TRUE(engine.ValidarMovimento(Inclusao()));
    EXPECT_EQ(engine.GetAlertList().Count(), 0);
    EXPECT_TRUE(engine.ValidarBeneficiarioOPS(Beneficiario()));
    TBeneficiario_ANSModel ans = LinhaCopia();
    const TBeneficiarioModel b = Beneficiario();
    // LinhaCopia fills only identity, plan and contract data. The personal and address fields come
    // from Beneficiario, so that the row is complete enough to pass the rules for a copy record.
    ans.Nome = b.NOME;
    ans.Nome_Mae_beneficiario = b.NOME_MAE_BENEFICIARIO;
    ans.Data_Nascimento = b.DATA_NASCIMENTO;
    ans.ID_Sexo = b.ID_SEXO;
    ans.CPF = b.CPF;
    ans.PIS_PASEP = b.PIS_PASEP;
    ans.Tipo_Endereco = b.TIPO_ENDERECO;
    ans.Endereco = b.ENDERECO;
    ans.Numero_Endereco = b.NUMERO_ENDERECO;
    ans.Bairro = b.BAIRRO;
    ans.CEP = b.CEP;
    ans.ID_Municipio = b.ID_MUNICIPIO;
    ans.Reside_Exterior = b.RESIDE_EXTERIOR;
    EXPECT_TRUE(engine.ValidarBeneficiarioANS(ans));
}

TEST(GenericoValida, OnlyWarningsStillMakeTheResultFalse)
{
    TGenericoValidaContexto ctx = Contexto();
    // At this level a missing name in a rectification becomes a warning. The result is false
    // although HasError is false too, so a caller that wants to let warnings through has to ask
    // HasError and not rely on the returned flag.
    ctx.IN55TipoAlerta = taAviso;
    TGenericoValida engine(ctx, Copia());
    TMovimentoModel m = Retificacao();
    m.NOME.clear();
    EXPECT_FALSE(engine.ValidarMovimento(m));
    EXPECT_EQ(Alertas(engine.GetAlertList()), std::vector<TAlertaEsperado>{A("0101")});
    EXPECT_FALSE(engine.GetAlertList().HasError());
}

TEST(GenericoValida, MissingValuesOfARectificationFollowTheIN55Level)
{
    struct Caso
    {
        TIN55TipoAlerta nivel;
        std::vector<TAlertaEsperado> esperado;
    };
    // The same two empty fields run at three levels: errors, warnings, then nothing. The codes and
    // their order do not change between the first two; only the alert type does.
    const Caso casos[] = {
        {taErro, {E("0101"), E("2201")}},
        {taAviso, {A("0101"), A("2201")}},
        {taNenhum, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.nivel));
        TGenericoValidaContexto ctx = Contexto();
        ctx.IN55TipoAlerta = c.nivel;
        TGenericoValida engine(ctx, Copia());
        // A rectification is used because its copy row exists; name and address are the fields
        // emptied, giving 0101 and 2201.
        TMovimentoModel m = Retificacao();
        m.NOME.clear();
        m.ENDERECO.clear();
        engine.ValidarMovimento(m);
        EXPECT_EQ(Alertas(engine.GetAlertList()), c.esperado);
    }
}

// At level N the CNS (optional for an inclusion) is not checked when empty; CPF, PIS/PASEP and
// the mother's name are restrictive there and still are.
TEST(GenericoValida, OptionalFieldsLeftEmptyAreNotCheckedAtLevelN)
{
    TGenericoValidaContexto ctx = Contexto();
    ctx.IN55TipoAlerta = taNenhum;
    TGenericoValida engine(ctx, Copia());
    TMovimentoModel m = Inclusao();
    // The record becomes a dependant of T001, because a ten-year-old takes the place of the adult
    // holder. The holder code has to be given, or 1801 would join the list.
    m.ID_RELACAO_DEPENDENCIA = 3;
    m.ID_BENEFICIARIO_TITULAR = QStringLiteral("T001");
    // From 01/01/2014 to the context's 15/06/2024 is ten full years, the age shown in the three
    // alerts. The contract date of 2020 still lies after this birth.
    m.DATA_NASCIMENTO = d(2014, 1, 1);
    m.CPF.clear();
    m.PIS_PASEP.clear();
    m.CNS.clear();
    m.NOME_MAE_BENEFICIARIO.clear();
    engine.ValidarMovimento(m);
    // Four fields are emptied but only three alerts come; the CNS is the one that stays silent.
    // The contents begin with spaces because the checked values are empty.
    const std::vector<TAlertaEsperado> esperado = {E("0408", Idade(10)), E("0502", Idade(10)), E("0602", Idade(10))};
    EXPECT_EQ(Alertas(engine.GetAlertList()), esperado);
}

TEST(GenericoValida, AlertTextJoinsCodeMessageFieldAndContent)
{
    TGenericoValida engine(Contexto(), Copia());
    TMovimentoModel m = Inclusao();
    m.CEP = QStringLiteral("00000000");
    engine.ValidarMovimento(m);
    ASSERT_EQ(engine.GetAlertList().Count(), 1);
    const TKVAlert& a = engine.GetAlertList().GetAlert(0);
    // The text is the code, a colon and the message, then a line break and the catalogue's field
    // name with the content. The field name appears only in this text: the alert's own Field stays
    // empty.
    EXPECT_EQ(a.Text, QStringLiteral("9925: CEP inválido\r\nCEP: 00000000"));
    EXPECT_EQ(a.Field, QString());
    EXPECT_EQ(a.Solution, QString());
}

TEST(GenericoValida, ACodeMissingFromTheCatalogueKeepsCodeAndContent)
{
    TGenericoValidaContexto ctx = Contexto();
    // Removing one entry imitates a catalogue that lacks a code. The alert is still raised; only
    // its text falls back to the fixed phrase, while AlertID and Content keep what is needed to
    // trace it.
    ctx.Erros.remove(QStringLiteral("9925"));
    TGenericoValida engine(ctx, Copia());
    TMovimentoModel m = Inclusao();
    m.CEP = QStringLiteral("00000000");
    engine.ValidarMovimento(m);
    ASSERT_EQ(engine.GetAlertList().Count(), 1);
    const TKVAlert& a = engine.GetAlertList().GetAlert(0);
    EXPECT_EQ(a.Text, QStringLiteral("Erro não catalogado"));
    EXPECT_EQ(a.AlertID, QStringLiteral("9925"));
    EXPECT_EQ(a.Content, QStringLiteral("00000000"));
}

TEST(GenericoValida, AMovementOutsideTheCopyAfterOneInsideSeesAnEmptyCopyRecord)
{
    TGenericoValida engine(Contexto(), Copia());
    TMovimentoModel m = Reativacao();
    // Earlier than the cancellation of 10/01/2024 in the copy row, so 2004 shows that this row was
    // found and used.
    m.DATA_REATIVACAO = d(2024, 1, 5);
    engine.ValidarMovimento(m);
    ASSERT_EQ(engine.GetAlertList().Count(), 1);
    EXPECT_EQ(engine.GetAlertList().GetAlert(0).AlertID, QStringLiteral("2004"));
    // The reactivation date is still 5 January. If the row of the previous movement were kept,
    // 2004 would appear again; 3003 alone shows that the copy record was emptied.
    m.CCO = QStringLiteral("100000000077");
    engine.ValidarMovimento(m);
    EXPECT_EQ(Alertas(engine.GetAlertList()), std::vector<TAlertaEsperado>{E("3003", m.CCO)});
}

TEST(GenericoValida, WithoutTheCopyCheckCopyKindsSeeEmptyCopyValues)
{
    TGenericoValidaContexto ctx = Contexto();
    auto copia = Copia();
    // A cancelled row with no reason. With the copy check on, the reactivation reads that missing
    // reason as 0 and gets 3201.
    TBeneficiario_ANSModel semMotivo = LinhaCopia(QStringLiteral("100000000006"));
    semMotivo.BeneficiarioID = 6;
    semMotivo.ID_Beneficiario = QStringLiteral("T006");
    semMotivo.Situacao = QStringLiteral("3");
    copia->Adicionar(semMotivo);
    TMovimentoModel m = Reativacao();
    m.CCO = semMotivo.CCO;
    {
        TGenericoValida engine(ctx, copia);
        engine.ValidarMovimento(m);
        EXPECT_EQ(Alertas(engine.GetAlertList()), std::vector<TAlertaEsperado>{E("3201", QStringLiteral("0"))});
    }
    // The same movement and copy now pass: with the check off the row is not consulted, so its
    // missing reason cannot raise 3201. A new engine is created because the setting belongs to the
    // context.
    ctx.VerificarBaseANS = false;
    TGenericoValida engine(ctx, copia);
    EXPECT_TRUE(engine.ValidarMovimento(m));
}

TEST(GenericoValida, TheCallersModelIsNotChanged)
{
    TGenericoValida engine(Contexto(), Copia());
    TMovimentoModel m = Inclusao();
    // A value is chosen that differs from the base, so the comparison after validation would show
    // a change written back to the caller's movement.
    m.ID_SEXO = QStringLiteral("0");
    engine.ValidarMovimento(m);
    EXPECT_EQ(m.ID_SEXO, QStringLiteral("0"));
    engine.ClearAlertList();
    EXPECT_EQ(engine.GetAlertList().Count(), 0);
}

TEST(GenericoValida, DerivedFactsOfTheGenericRecord)
{
    const TGenericoValidaContexto ctx = Contexto();
    struct Caso
    {
        const char* nome;
        QString tipo, rps, scpa;
        int relacao;
        TProcedimento procedimento;
        bool existePlano;
        TTipoContratacao contratacao;
        TTipoBeneficiario beneficiario;
    };
    // The rows cover the edges: " 3" with a space is not recognised as a movement type, col01
    // matches in lower case, relation 0 counts as a dependant, and two plan codes together, though
    // each is known, leave the plan missing and the contract type undefined.
    const Caso casos[] = {
        {"Mudanca", QStringLiteral("3"), kRPSIndividual, {}, 1, ptMudancaContratual, true, tcIndividual, tbTitular},
        {"TipoComEspaco", QStringLiteral(" 3"), kRPSIndividual, {}, 1, ptDesconhecido, true, tcIndividual, tbTitular},
        {"SCPAEmMinusculas", QStringLiteral("1"), {}, QStringLiteral("col01"), 0, ptInclusao, true, tcColetivo,
         tbDependenteMaior18},
        {"RPSESCPA", QStringLiteral("2"), kRPSIndividual, kSCPAIndividual, 3, ptRetificacao, false, tcIndefinido,
         tbDependenteMaior18},
        {"PlanoDesconhecido", QStringLiteral("6"), QStringLiteral("000000000"), {}, 1, ptDesconhecido, false,
         tcIndefinido, tbTitular},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TMovimentoModel m;
        m.ID_TIPO_MOVIMENTO = c.tipo;
        m.RPS = c.rps;
        m.SCPA = c.scpa;
        m.ID_RELACAO_DEPENDENCIA = c.relacao;
        // On 15/06/2024 this person is one day short of 24, so the expected age is 23; subtracting
        // the years alone would give 24.
        m.DATA_NASCIMENTO = d(2000, 6, 16);
        // The conversion copies the record and the second call fills in the derived facts from the
        // context, so they have to run in this order. Both are static and need no engine.
        TGenericoModel r = TGenericoValida::RegistroDe(m);
        TGenericoValida::ObterInformacoesAdicionais(ctx, r);
        EXPECT_EQ(r.TipoMovimento, c.procedimento);
        EXPECT_EQ(r.ExistePlano, c.existePlano);
        EXPECT_EQ(r.TipoContratacao, c.contratacao);
        EXPECT_EQ(r.TipoBeneficiario, c.beneficiario);
        EXPECT_EQ(r.Idade, 23);
        EXPECT_EQ(r.Entidade, etMovimento);
    }
    EXPECT_EQ(TGenericoValida::RegistroDe(Beneficiario()).OrigemBeneficiario, obOPS);
    EXPECT_EQ(TGenericoValida::RegistroDe(LinhaCopia()).OrigemBeneficiario, obANS);
    // A copy row is not a movement, so its generic record has an empty movement type.
    EXPECT_EQ(TGenericoValida::RegistroDe(LinhaCopia()).ID_TIPO_MOVIMENTO, QString());
}

TEST(GenericoValida, TheIN55OptionText)
{
    // Only the exact letters A and N select another level. An empty text and a lower-case a both
    // fall back to error, the strictest level.
    EXPECT_EQ(TGenericoValidaContexto::IN55TipoAlertaDe(QStringLiteral("A")), taAviso);
    EXPECT_EQ(TGenericoValidaContexto::IN55TipoAlertaDe(QStringLiteral("N")), taNenhum);
    EXPECT_EQ(TGenericoValidaContexto::IN55TipoAlertaDe(QStringLiteral("E")), taErro);
    EXPECT_EQ(TGenericoValidaContexto::IN55TipoAlertaDe(QString()), taErro);
    EXPECT_EQ(TGenericoValidaContexto::IN55TipoAlertaDe(QStringLiteral("a")), taErro);
}

TEST(GenericoValida, RegistersItselfAsTheDomainModelsEngine)
{
    // Registration comes first, because the factory builds the engine through what was registered.
    // The cast then proves the concrete type behind the interface.
    TGenericoValida::Registrar();
    const std::unique_ptr<IGenericoValida> engine = TGenericoValidaFactory::Criar(kPar);
    const auto* motor = dynamic_cast<const TGenericoValida*>(engine.get());
    // ASSERT and not EXPECT, because the next check dereferences the pointer.
    ASSERT_NE(motor, nullptr);
    // The engine works on the pair it was asked for.
    EXPECT_EQ(motor->Par(), kPar);
    // The registration is shared by the whole process, so it is replaced by an empty one before
    // other tests run. The ASSERT above leaves the test early and skips this step when it fails.
    TGenericoValidaFactory::Registrar({});
}

// ---------------------------------------------------------------------------------------------

class GenericoValidaDb : public SIBDatabaseTest
{
protected:
    void SetUp() override
    {
        // Runs before the statements below, which already work on the fixture's database.
        SIBDatabaseTest::SetUp();
        // NAO_VALIDAR_CODIGO_PLANO is a negative option: N here becomes VerificarCodigoPlano true
        // in the loaded context.
        Exec(QStringLiteral("update Opcao set IN55TipoAlerta = 'A', NAO_VALIDAR_CODIGO_PLANO = 'N'"));
        Insert(QStringLiteral("OperadoraOpcao"), {{"OperadoraID", kOperadora}, {"VerificarBaseANS", "S"}});
        // One plan for each of two operators, so a load that forgot to filter by operator would
        // return two plans in place of one.
        Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "RPS"},
                                         {"ID_PLANO", "123456789"}, {"ID_TIPO_CONTRATACAO", 1}});
        Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", "999999"}, {"TIPO_PLANO", "RPS"},
                                         {"ID_PLANO", "987654321"}, {"ID_TIPO_CONTRATACAO", 2}});
    }

    // Sets only identity, name and an active situation. Tests that search by CCO or code need no
    // more, and the remaining columns keep what the table gives them.
    void InsertCopia(int id, const QString& operadora, const QString& cco, const QString& codigo,
                     const QString& nome)
    {
        Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", id}, {"ID_OPERADORA", operadora},
                                                    {"CCO", cco}, {"ID_BENEFICIARIO", codigo}, {"NOME", nome},
                                                    {"SITUACAO", "1"}});
    }
};

TEST_F(GenericoValidaDb, LoadsTheWorkingOperatorsPlansTheMunicipalitiesTheCatalogueAndTheOptions)
{
    const TGenericoValidaContexto c = TGenericoValidaContexto::Carregar(kPar);
    EXPECT_EQ(c.IdOperadora, kOperadora);
    EXPECT_EQ(c.Planos.size(), 1);
    // Stored as RPS and asked for as rps: ChavePlano gives the same key for both spellings.
    EXPECT_EQ(c.Planos.value(TGenericoValidaContexto::ChavePlano(QStringLiteral("rps"), QStringLiteral("123456789"))),
              1);
    EXPECT_TRUE(c.Municipios.contains(Scalar(QStringLiteral("select first 1 id_municipio from tb_municipio where id_municipio > 0 order by id_municipio")).toInt()));
    EXPECT_EQ(c.Erros.size(), Scalar(QStringLiteral("select count(*) from Erro")).toInt());
    EXPECT_EQ(c.Erros.value(QStringLiteral("9925")).Campo, QStringLiteral("CEP"));
    EXPECT_EQ(c.DataFinalCompetencia, d(2024, 1, 31));
    EXPECT_TRUE(c.VerificarBaseANS);
    EXPECT_TRUE(c.VerificarCodigoPlano);
    EXPECT_EQ(c.IN55TipoAlerta, taAviso);
    // Given a pair, that operator's plans and that competence's last day.
    const TGenericoValidaContexto outra = TGenericoValidaContexto::Carregar(TParTrabalho{QStringLiteral("999999"), QStringLiteral("202402")});
    EXPECT_EQ(outra.IdOperadora, QStringLiteral("999999"));
    EXPECT_EQ(outra.Planos.keys(),
              QList<QString>{TGenericoValidaContexto::ChavePlano(QStringLiteral("RPS"), QStringLiteral("987654321"))});
    // 202402 ends on the 29th because 2024 is a leap year, so the last day is worked out from the
    // calendar.
    EXPECT_EQ(outra.DataFinalCompetencia, d(2024, 2, 29));
    // SetUp inserts an OperadoraOpcao row only for kOperadora. An operator without one gets no
    // copy check.
    EXPECT_FALSE(outra.VerificarBaseANS);
}

TEST_F(GenericoValidaDb, WithoutOptionRowsPlanCodesAreCheckedTheCopyIsNotAndTheLevelIsError)
{
    // Both option tables are emptied, the one per operator and the general one, so that the three
    // values checked can come only from defaults.
    Exec(QStringLiteral("delete from OperadoraOpcao"));
    Exec(QStringLiteral("delete from Opcao"));
    const TGenericoValidaContexto c = TGenericoValidaContexto::Carregar(kPar);
    EXPECT_FALSE(c.VerificarBaseANS);
    EXPECT_TRUE(c.VerificarCodigoPlano);
    EXPECT_EQ(c.IN55TipoAlerta, taErro);
}

TEST_F(GenericoValidaDb, ChangingTheOptionsDoesNotChangeALiveEngine)
{
    TMovimentoModel m = Inclusao();
    m.ID_TIPO_MOVIMENTO = QStringLiteral("2");
    m.CCO = QStringLiteral("100000000001");
    m.ID_BENEFICIARIO = QStringLiteral("T001");
    // The municipality is read from the table, because the engine here uses the database's list
    // and not the two codes of Contexto.
    m.ID_MUNICIPIO = Scalar(QStringLiteral("select first 1 id_municipio from tb_municipio where id_municipio > 0 order by id_municipio")).toInt();
    m.DATA_ADESAO = d(2020, 1, 1);
    m.NOME.clear();
    InsertCopia(1, kOperadora, m.CCO, m.ID_BENEFICIARIO, QStringLiteral("JOSE DA SILVA"));

    // The options are read when the engine is created. It therefore keeps level A from SetUp after
    // the update to E, and only the engine created later reports 0101 as an error.
    TGenericoValida engine{kPar};
    engine.ValidarMovimento(m);
    EXPECT_EQ(Alertas(engine.GetAlertList()), std::vector<TAlertaEsperado>{A("0101")});
    Exec(QStringLiteral("update Opcao set IN55TipoAlerta = 'E'"));
    engine.ValidarMovimento(m);
    EXPECT_EQ(Alertas(engine.GetAlertList()), std::vector<TAlertaEsperado>{A("0101")});
    TGenericoValida nova{kPar};
    nova.ValidarMovimento(m);
    EXPECT_EQ(Alertas(nova.GetAlertList()), std::vector<TAlertaEsperado>{E("0101")});
}

TEST_F(GenericoValidaDb, TheCopyIsSearchedForTheWorkingOperatorAndTheOldestRowWins)
{
    // Id 20 is inserted before id 10, so finding row 10 proves that the lowest id wins and not the
    // first insertion. Id 5 is lower still but belongs to another operator and must be passed
    // over.
    InsertCopia(20, kOperadora, QStringLiteral("100000000001"), QStringLiteral("T020"), QStringLiteral("SEGUNDA"));
    InsertCopia(10, kOperadora, QStringLiteral("100000000001"), QStringLiteral(" T010 "), QStringLiteral("PRIMEIRA"));
    InsertCopia(5, QStringLiteral("999999"), QStringLiteral("100000000001"), QStringLiteral("T005"),
                QStringLiteral("OUTRA"));
    InsertCopia(6, QStringLiteral("999999"), QStringLiteral("100000000009"), QStringLiteral("T900"),
                QStringLiteral("OUTRA"));
    InsertCopia(30, kOperadora, QStringLiteral("100000000003"), QStringLiteral("T010"), QStringLiteral("TERCEIRA"));

    TBaseANSConsultaDB copia(kOperadora);
    TBeneficiario_ANSModel linha;
    EXPECT_EQ(copia.BuscarCCO(QStringLiteral("100000000001"), linha), TBuscaCCO::Encontrado);
    EXPECT_EQ(linha.BeneficiarioID, 10);
    EXPECT_EQ(linha.Nome, QStringLiteral("PRIMEIRA"));
    EXPECT_EQ(copia.BuscarCCO(QStringLiteral("100000000009"), linha), TBuscaCCO::OutraOperadora);
    // The variable still held row 10 from the first search. A search that ends in OutraOperadora
    // has to empty it, or the caller would go on with the wrong beneficiary.
    EXPECT_EQ(linha.BeneficiarioID, 0);
    EXPECT_EQ(copia.BuscarCCO(QStringLiteral("100000000077"), linha), TBuscaCCO::NaoEncontrado);

    // Rows 10 and 30 both carry T010, the first with spaces around it. Row 10 wins, so spaces are
    // ignored in the stored code; the next check shows the same for the code searched.
    EXPECT_EQ(copia.CCOPorCodigoBeneficiario(QStringLiteral("T010")), QStringLiteral("100000000001"));
    EXPECT_EQ(copia.CCOPorCodigoBeneficiario(QStringLiteral("T020 ")), QStringLiteral("100000000001"));
    // Both codes exist, but only under 999999, so the answer is no value and not the other
    // operator's CCO.
    EXPECT_EQ(copia.CCOPorCodigoBeneficiario(QStringLiteral("T005")), std::nullopt);
    EXPECT_EQ(copia.CCOPorCodigoBeneficiario(QStringLiteral("T900")), std::nullopt);
}

TEST_F(GenericoValidaDb, ACCOHeldOnlyByAnotherOperatorGets3004)
{
    InsertCopia(6, QStringLiteral("999999"), QStringLiteral("100000000009"), QStringLiteral("T900"),
                QStringLiteral("OUTRA"));
    TMovimentoModel m;
    m.ID_OPERADORA = kOperadora;
    m.ID_TIPO_MOVIMENTO = QStringLiteral("4");
    // The cancellation is complete in its other fields, so 3004 stands alone. A CCO that no
    // operator has would give 3003 instead.
    m.CCO = QStringLiteral("100000000009");
    m.DATA_CANCELAMENTO = d(2024, 1, 10);
    m.ID_MOTIVO_CANCELAMENTO = 41;
    TGenericoValida engine{kPar};
    EXPECT_FALSE(engine.ValidarMovimento(m));
    EXPECT_EQ(Alertas(engine.GetAlertList()), std::vector<TAlertaEsperado>{E("3004", m.CCO)});
}

// A CCO one digit longer than the column passes the length check and must simply not be found:
// bound as it is, the engine would refuse the statement and end the run.
TEST_F(GenericoValidaDb, ACCOWiderThanItsColumnIsNotInTheCopy)
{
    InsertCopia(1, kOperadora, QStringLiteral("123456789012"), QStringLiteral("T001"), QStringLiteral("JOSE"));
    TBaseANSConsultaDB copia(kOperadora);
    TBeneficiario_ANSModel linha;
    // The stored CCO is the first twelve digits of the thirteen searched. Cutting the value to the
    // column's width would find this row wrongly; the twelve-digit search after it shows that the
    // row is there.
    EXPECT_EQ(copia.BuscarCCO(QStringLiteral("1234567890123"), linha), TBuscaCCO::NaoEncontrado);
    EXPECT_EQ(linha.BeneficiarioID, 0);
    EXPECT_EQ(copia.BuscarCCO(QStringLiteral("123456789012"), linha), TBuscaCCO::Encontrado);

    TMovimentoModel m;
    m.ID_OPERADORA = kOperadora;
    m.ID_TIPO_MOVIMENTO = QStringLiteral("3");
    m.CCO = QStringLiteral("1234567890123");
    m.RPS = QStringLiteral("123456789");
    m.DATA_ADESAO = d(2020, 1, 1);
    m.ID_RELACAO_DEPENDENCIA = 1;
    TGenericoValida engine{kPar};
    engine.ValidarMovimento(m);
    const std::vector<TAlertaEsperado> alertas = Alertas(engine.GetAlertList());
    // Stops the test before front() is called on an empty vector.
    ASSERT_FALSE(alertas.empty());
    EXPECT_EQ(alertas.front(), E("3003", m.CCO));
    // The plan rule runs on: the movement is simply outside the copy.
    EXPECT_NE(std::find(alertas.begin(), alertas.end(), E("0907", m.RPS)), alertas.end());
    // The same answers as a copy in memory holding the same row.
    auto memoria = std::make_shared<TBaseANSConsultaMemoria>(kOperadora);
    TBeneficiario_ANSModel unica = LinhaCopia(QStringLiteral("123456789012"));
    memoria->Adicionar(unica);
    // Both engines load the same context from kPar, so a difference in their alerts can only come
    // from how each copy answers the search.
    TGenericoValida emMemoria(TGenericoValidaContexto::Carregar(kPar), memoria);
    emMemoria.ValidarMovimento(m);
    EXPECT_EQ(alertas, Alertas(emMemoria.GetAlertList()));
}


} // namespace
