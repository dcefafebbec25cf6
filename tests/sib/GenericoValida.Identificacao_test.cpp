/*
 * Table-driven checks of the rules on who the person is: name, sex, birth date, documents,
 * beneficiary code, CCO and live-birth number. Each row spoils a valid movement and lists the
 * alerts expected, in order; rules that look in the copy of the register can be left out by
 * turning VerificarBaseANS off in the row's context. Ages are counted at the end of the
 * competence, 30/06/2024, so many birth dates are picked around that day. Two tests at the end
 * show which of these rules are skipped for a beneficiary and for an inclusion.
 */
#include "GenericoValidaTestSupport.h"

using namespace gvtest;

namespace {

// Separates the value from its explanation in an alert. It is used while kCasos is built, so it
// must stay defined above the table.
const QString k4 = QString(4, QLatin1Char(' '));

void semIdentificacao(TMovimentoModel& m)
{
    // Clears the documents and the mother's name together, so that a case can put back the one
    // field it wants to keep.
    m.CPF.clear();
    m.PIS_PASEP.clear();
    m.CNS.clear();
    m.NOME_MAE_BENEFICIARIO.clear();
}

void dependente(TMovimentoModel& m)
{
    // Dependence and holder code are set as a pair: the movement points at T001, a code that
    // exists in the copy.
    m.ID_RELACAO_DEPENDENCIA = 3;
    m.ID_BENEFICIARIO_TITULAR = QStringLiteral("T001");
}

// Contents show how each field is treated before it is reported. The CPF is given with its mask,
// so "52998224724" reads "529.982.247-24". The live-birth number is trimmed, " 1234A " becoming
// "1234A", while the CCO keeps its leading blank. A value missing altogether mostly has its own
// code: 0101 for no name, 0102 for a name of one word.
const TCasoRegra kCasos[] = {
    {"InclusaoValida", Inclusao, nullptr, {}},
    {"RetificacaoValida", Retificacao, nullptr, {}},
    {"DependenteDe10AnosSemIdentificacao", Inclusao,
     [](TMovimentoModel& m) {
         // Born on 01/01/2014, the dependant is 10 at the end of the competence. Each of the four
         // cleared fields gives one alert with that age, in the order CPF, PIS, mother's name,
         // CNS.
         dependente(m);
         semIdentificacao(m);
         m.DATA_NASCIMENTO = d(2014, 1, 1);
     },
     {E("0408", Idade(10)), E("0502", Idade(10)), E("0602", Idade(10)), E("0703", Idade(10))}},
    {"DependenteDe10AnosNaRetificacaoComAviso", Retificacao,
     [](TMovimentoModel& m) {
         // The same person on a rectification. The context sets IN55TipoAlerta to taAviso, and the
         // same four codes are expected in the same order.
         dependente(m);
         semIdentificacao(m);
         m.DATA_NASCIMENTO = d(2014, 1, 1);
     },
     {A("0408", Idade(10)), A("0502", Idade(10)), A("0602", Idade(10)), A("0703", Idade(10))},
     [](TGenericoValidaContexto& c) { c.IN55TipoAlerta = taAviso; }},
    {"TitularDe18AnosSoComCPF", Inclusao,
     [](TMovimentoModel& m) {
         // Turned 18 on 01/06/2024, inside the competence. From that age the CPF alone is not
         // enough: the missing PIS and mother's name are reported, but not the missing CNS.
         semIdentificacao(m);
         m.CPF = kCPF;
         m.DATA_NASCIMENTO = d(2006, 6, 1);
     },
     {E("0503", Idade(18)), E("0603", Idade(18))}},
    {"TitularDe17AnosSoComCPF", Inclusao,
     [](TMovimentoModel& m) {
         // One year younger than in the case above, so 17 at the end of the competence, and the
         // CPF alone is accepted. The pair fixes the limit at 18.
         semIdentificacao(m);
         m.CPF = kCPF;
         m.DATA_NASCIMENTO = d(2007, 6, 1);
     },
     {}},
    {"TitularSemCPF", Inclusao, [](TMovimentoModel& m) { m.CPF.clear(); }, {E("0402")}},
    {"CPFInvalidoComMascara", Inclusao, [](TMovimentoModel& m) { m.CPF = QStringLiteral("52998224724"); },
     {E("0401", QStringLiteral("529.982.247-24"))}},
    {"DependenteAdultoSemCPF", Inclusao,
     [](TMovimentoModel& m) {
         // There is no value to show, so the content starts with the four blanks and goes straight
         // to the age. A holder without CPF gets 0402, a dependant 0403.
         dependente(m);
         m.CPF.clear();
     },
     {E("0403", k4 + QStringLiteral("Idade: 34"))}},
    {"PISInvalido", Inclusao, [](TMovimentoModel& m) { m.PIS_PASEP = QStringLiteral("12012345670"); },
     {E("0501", QStringLiteral("12012345670"))}},
    {"NomeDaMaeInvalido", Inclusao, [](TMovimentoModel& m) { m.NOME_MAE_BENEFICIARIO = QStringLiteral("ANA"); },
     {E("0601", QStringLiteral("ANA"))}},
    {"CNSInvalido", Inclusao, [](TMovimentoModel& m) { m.CNS = QStringLiteral("123456789010001"); },
     {E("0701", QStringLiteral("123456789010001"))}},
    {"CNSDeQuinzeZeros", Inclusao, [](TMovimentoModel& m) { m.CNS = QString(15, QLatin1Char('0')); },
     {E("0701", QString(15, QLatin1Char('0')))}},
    {"NomeAusente", Inclusao, [](TMovimentoModel& m) { m.NOME.clear(); }, {E("0101")}},
    {"NomeDeUmaPalavra", Inclusao, [](TMovimentoModel& m) { m.NOME = QStringLiteral("MARIA"); },
     {E("0102", QStringLiteral("MARIA"))}},
    {"SexoZeroEAusente", Inclusao, [](TMovimentoModel& m) { m.ID_SEXO = QStringLiteral("0"); }, {E("0301")}},
    {"SexoDoisEInvalido", Inclusao, [](TMovimentoModel& m) { m.ID_SEXO = QStringLiteral("2"); },
     {E("0302", QStringLiteral("2"))}},
    {"NascimentoAusente", Inclusao, [](TMovimentoModel& m) { m.DATA_NASCIMENTO = 0; }, {E("0201")}},
    {"NascimentoAntesDe1890", Inclusao, [](TMovimentoModel& m) { m.DATA_NASCIMENTO = d(1889, 12, 31); },
     {E("0203", QStringLiteral("31/12/1889"))}},
    {"NascimentoDepoisDaCompetenciaNaInclusao", Inclusao,
     [](TMovimentoModel& m) { m.DATA_NASCIMENTO = d(2024, 7, 1); },
     {E("0204", QStringLiteral("01/07/2024") + k4 + QStringLiteral("Data Referência: 30/06/2024")),
      E("9911", QStringLiteral("01/01/2020"))}},
    {"NascimentoDepoisDaCompetenciaNaRetificacao", Retificacao,
     [](TMovimentoModel& m) { m.DATA_NASCIMENTO = d(2024, 7, 1); },
     {E("0204", QStringLiteral("01/07/2024") + k4 + QStringLiteral("Data Referência: 30/06/2024")),
      E("9911", QStringLiteral("01/01/2020"))}},
    {"NascimentoDepoisDaContratacao", Inclusao, [](TMovimentoModel& m) { m.DATA_NASCIMENTO = d(2020, 1, 2); },
     {E("0205", QStringLiteral("02/01/2020") + k4 + QStringLiteral("Data Contratação: 01/01/2020")),
      E("9911", QStringLiteral("01/01/2020"))}},
    {"OperadoraAusente", Inclusao, [](TMovimentoModel& m) { m.ID_OPERADORA.clear(); }, {E("9901")}},
    {"CodigoAusente", Inclusao, [](TMovimentoModel& m) { m.ID_BENEFICIARIO.clear(); }, {E("0801")}},
    {"CodigoJaNaCopiaNaInclusao", Inclusao, [](TMovimentoModel& m) { m.ID_BENEFICIARIO = QStringLiteral("T001"); },
     {E("0802", QStringLiteral("T001") + k4 + QStringLiteral("Nome: MARIA DA SILVA"))}},
    {"CodigoDeOutroCCONaRetificacao", Retificacao,
     [](TMovimentoModel& m) { m.ID_BENEFICIARIO = QStringLiteral("T002"); },
     {E("0802", QStringLiteral("T002") + k4 + QStringLiteral("Nome: MARIA DA SILVA"))}},
    {"CodigoDeOutraOperadoraNaoConta", Inclusao, [](TMovimentoModel& m) { m.ID_BENEFICIARIO = QStringLiteral("T900"); },
     {}},
    {"CodigoJaNaCopiaSemVerificarCopia", Inclusao,
     [](TMovimentoModel& m) { m.ID_BENEFICIARIO = QStringLiteral("T001"); }, {},
     [](TGenericoValidaContexto& c) { c.VerificarBaseANS = false; }},
    {"CCOComTrezeDigitos", Retificacao, [](TMovimentoModel& m) { m.CCO = QStringLiteral("1000000000011"); }, {},
     [](TGenericoValidaContexto& c) { c.VerificarBaseANS = false; }},
    {"CCODeDozeZeros", Retificacao, [](TMovimentoModel& m) { m.CCO = QStringLiteral("000000000000"); },
     {E("3002", QStringLiteral("000000000000"))}, [](TGenericoValidaContexto& c) { c.VerificarBaseANS = false; }},
    {"CCODeOnzeDigitosAposEspaco", Retificacao, [](TMovimentoModel& m) { m.CCO = QStringLiteral(" 10000000000"); },
     {E("9902", QStringLiteral(" 10000000000"))}, [](TGenericoValidaContexto& c) { c.VerificarBaseANS = false; }},
    {"CCONaoNumerico", Retificacao, [](TMovimentoModel& m) { m.CCO = QStringLiteral("10000000000A"); },
     {E("9903", QStringLiteral("10000000000A"))}, [](TGenericoValidaContexto& c) { c.VerificarBaseANS = false; }},
    {"CCOAusente", Retificacao, [](TMovimentoModel& m) { m.CCO.clear(); }, {E("3001")},
     [](TGenericoValidaContexto& c) { c.VerificarBaseANS = false; }},
    {"CCOForaDaCopia", Retificacao, [](TMovimentoModel& m) { m.CCO = QStringLiteral("100000000077"); },
     {E("3003", QStringLiteral("100000000077")),
      E("0802", QStringLiteral("T001") + k4 + QStringLiteral("Nome: MARIA DA SILVA"))}},
    {"CCODeOutraOperadora", Retificacao, [](TMovimentoModel& m) { m.CCO = kCCOOutra; }, 
     {E("3004", kCCOOutra), E("0802", QStringLiteral("T001") + k4 + QStringLiteral("Nome: MARIA DA SILVA"))}},
    {"CopiaDaOperadoraMasMovimentoDeOutra", Cancelamento,
     [](TMovimentoModel& m) { m.ID_OPERADORA = QStringLiteral("005712"); }, {E("3004", kCCO)}},
    {"CancelamentoDeInativo", Cancelamento, [](TMovimentoModel& m) { m.CCO = kCCOInativo; }, {E("3005", kCCOInativo)}},
    {"ReativacaoDeAtivo", Cancelamento,
     [](TMovimentoModel& m) {
         // Starts from a cancellation, whose CCO is active in the copy, and turns it into type 5.
         // The cancellation data are cleared and a reactivation date is set, so the movement reads
         // as a reactivation of someone who was never cancelled: 3007. The zeroed reason also
         // gives 3201.
         m.ID_TIPO_MOVIMENTO = QStringLiteral("5");
         m.DATA_CANCELAMENTO = 0;
         m.ID_MOTIVO_CANCELAMENTO = 0;
         m.DATA_REATIVACAO = d(2024, 6, 1);
     },
     {E("3007", kCCO), E("3201", QStringLiteral("0"))}},
    {"RetificacaoIgualACopia", Retificacao,
     [](TMovimentoModel& m) {
         // Starts from an empty model, so the fields not set below are simply not sent. Those that
         // are set repeat the copy's line, which leaves the rectification with nothing to change,
         // and that is 3011.
         m = TMovimentoModel();
         const TBeneficiario_ANSModel c = LinhaCopia();
         m.ID_OPERADORA = kOperadora;
         m.ID_TIPO_MOVIMENTO = QStringLiteral("2");
         m.CCO = c.CCO;
         m.ID_BENEFICIARIO = c.ID_Beneficiario;
         m.NOME = c.Nome;
         m.ID_RELACAO_DEPENDENCIA = 1;
         m.DATA_ADESAO = c.Data_Adesao;
         m.RPS = c.RPS;
         m.COBERTURA_PARCIAL = c.Cobertura_Parcial;
         m.ITENS_EXCLUIDO_COBERTURA = c.ITENS_EXCLUIDO_COBERTURA;
     },
     {E("3011", kCCO)}, [](TGenericoValidaContexto& c) { c.IN55TipoAlerta = taNenhum; }},
    {"RetificacaoSoDoSexo", Retificacao,
     [](TMovimentoModel& m) {
         // Only the sex is sent besides the fields that identify the movement. That is a different
         // alert from a rectification with no change at all: 3012 and not 3011. The missing name
         // raises nothing, since on a rectification an empty field is one that isn't being sent.
         m = TMovimentoModel();
         m.ID_OPERADORA = kOperadora;
         m.ID_TIPO_MOVIMENTO = QStringLiteral("2");
         m.CCO = kCCO;
         m.ID_SEXO = QStringLiteral("3");
     },
     {E("3012", kCCO)}, [](TGenericoValidaContexto& c) { c.IN55TipoAlerta = taNenhum; }},
    {"DNDeOnzeDigitosNascidoEm2006", Inclusao,
     [](TMovimentoModel& m) {
         // The last birth date for which a number of eleven digits is refused. The next case moves
         // it by one day, to 01/01/2007, and the same number passes.
         m.DECLARACAO_NASCIDO_VIVO = QStringLiteral("12345678901");
         m.DATA_NASCIMENTO = d(2006, 12, 31);
     },
     {E("4103", QStringLiteral("12345678901"))}},
    {"DNDeOnzeDigitosNascidoEm2007", Inclusao,
     [](TMovimentoModel& m) {
         m.DECLARACAO_NASCIDO_VIVO = QStringLiteral("12345678901");
         m.DATA_NASCIMENTO = d(2007, 1, 1);
     },
     {}},
    {"DNNaoNumerica", Inclusao, [](TMovimentoModel& m) { m.DECLARACAO_NASCIDO_VIVO = QStringLiteral(" 1234A "); },
     {E("9904", QStringLiteral("1234A"))}},
    {"DNCurta", Inclusao, [](TMovimentoModel& m) { m.DECLARACAO_NASCIDO_VIVO = QStringLiteral("1234"); },
     {E("9905", QStringLiteral("1234"))}},
    {"DNDeUmDigitoRepetido", Inclusao,
     [](TMovimentoModel& m) { m.DECLARACAO_NASCIDO_VIVO = QStringLiteral("77777777777"); },
     {E("9906", QStringLiteral("77777777777"))}},
};

class GenericoValidaIdentificacao : public ::testing::TestWithParam<TCasoRegra>
{
};

TEST_P(GenericoValidaIdentificacao, GivesTheExpectedAlertsInOrder)
{
    // The comparison covers code, content and order, so moving a rule inside the engine can fail
    // cases even when the alerts are the same.
    EXPECT_EQ(Executar(GetParam()), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(Regras, GenericoValidaIdentificacao, ::testing::ValuesIn(kCasos), NomeCaso);

TEST(GenericoValidaIdentificacaoBeneficiario, NeverCheckedByTheCCORuleNorForACodeInTheCopy)
{
    TGenericoValida engine(Contexto(), Copia());
    TBeneficiarioModel b = Beneficiario();
    // On a movement, a CCO out of form or the code T001 under another CCO would raise alerts. A
    // beneficiary with both must pass.
    b.CCO = QStringLiteral("0");
    b.ID_BENEFICIARIO = QStringLiteral("T001");
    EXPECT_TRUE(engine.ValidarBeneficiarioOPS(b));
    // Birth is one day past the end of the competence and the contract date one day later still.
    // Keeping them in that order avoids 0205 and 9911, which appear when the birth comes after the
    // contract, and leaves one alert for each date.
    b.DATA_NASCIMENTO = d(2024, 7, 1);
    b.DATA_ADESAO = d(2024, 7, 2);
    EXPECT_FALSE(engine.ValidarBeneficiarioOPS(b));
    const std::vector<TAlertaEsperado> esperado = {
        E("0204", QStringLiteral("01/07/2024") + k4 + QStringLiteral("Data Referência: 30/06/2024")),
        E("1205", QStringLiteral("02/07/2024"))};
    // The list holds the alerts of the failed call alone, as the first call raised none.
    EXPECT_EQ(Alertas(engine.GetAlertList()), esperado);
}

TEST(GenericoValidaIdentificacaoBeneficiario, AnInclusionIsNeverCheckedByTheCCORule)
{
    TGenericoValida engine(Contexto(), Copia());
    TMovimentoModel m = Inclusao();
    // On a rectification a CCO that isn't numeric is an alert. Here it is ignored, because an
    // inclusion is not checked by that rule.
    m.CCO = QStringLiteral("abc");
    EXPECT_TRUE(engine.ValidarMovimento(m));
}

} // namespace
