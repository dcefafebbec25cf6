/*
 * Table-driven checks of the address, cancellation and reactivation rules of TGenericoValida. Each
 * row takes a valid movement, spoils it with a small function and names the alerts that must come
 * out, with their contents and in order. A row may also change the validation context or add a
 * line to the in-memory copy, for rules that depend on them. Since the starting movement raises no
 * alert, whatever appears is due to the change in the row. A last test runs a beneficiary, instead
 * of a movement, through the engine.
 */
#include "GenericoValidaTestSupport.h"

using namespace gvtest;

namespace {

// The four blanks that separate the offending value from the explanation in an alert's content.
const QString k4 = QString(4, QLatin1Char(' '));
// Both strings are used while kCasos is being built. Objects at this level are initialised in the
// order they are written, so they have to stay above the table.
const QString kUm = QStringLiteral("1");

// A rectification of someone who now lives abroad, with no address at all.
void exterior(TMovimentoModel& m)
{
    // Rows call this first and then fill in one or two fields again, so that just those fields
    // contradict residence abroad. The complement and the municipality of residence are not
    // cleared here.
    m.RESIDE_EXTERIOR = kUm;
    m.TIPO_ENDERECO.clear();
    m.ENDERECO.clear();
    m.NUMERO_ENDERECO.clear();
    m.BAIRRO.clear();
    m.CEP.clear();
    m.ID_MUNICIPIO = 0;
}

// Turns off the alerts governed by IN55TipoAlerta, leaving those that don't depend on it.
void nenhum(TGenericoValidaContexto& c) { c.IN55TipoAlerta = taNenhum; }

// A row of the copy with its own CCO, code and cancellation reason; inactive when cancelled.
std::function<void(TBaseANSConsultaMemoria&)> comMotivo(const char* cco, int motivo, bool inativo)
{
    // The arguments are captured by value because the returned function runs later, when the case
    // is executed.
    return [cco, motivo, inativo](TBaseANSConsultaMemoria& copia) {
        TBeneficiario_ANSModel b = LinhaCopia(QString::fromLatin1(cco));
        // An id and a code of its own keep this row distinct from the standard line it is built
        // from.
        b.BeneficiarioID = 6;
        b.ID_Beneficiario = QStringLiteral("T006");
        b.ID_Motivo_Cancelamento = motivo;
        // Situation and cancellation date change together, so the added row is consistently
        // inactive. With false it stays active and still carries a reason, which is what the case
        // of reason 73 needs.
        if (inativo) {
            b.Situacao = QStringLiteral("3");
            b.Data_Cancelamento = d(2024, 1, 10);
        }
        copia.Adicionar(b);
    };
}

// The fields of a row are the case name, the starting movement, the change to it, the expected
// alerts, the change to the context and the change to the copy. A null function means no change,
// and the last two may be left out. An empty list of alerts means the movement must pass.
const TCasoRegra kCasos[] = {
    {"ExteriorComRuaNumeroEBairro", Retificacao,
     [](TMovimentoModel& m) {
         // Street and number together give the single alert 2804, placed between those of the
         // number and the neighbourhood. The neighbourhood then gets only its own 2501.
         exterior(m);
         m.ENDERECO = QStringLiteral("RUA A");
         m.NUMERO_ENDERECO = QStringLiteral("10");
         m.BAIRRO = QStringLiteral("CENTRO");
     },
     {E("2202", QStringLiteral("RUA A")), E("2301", QStringLiteral("10")), E("2804", kUm),
      E("2501", QStringLiteral("CENTRO"))}},
    {"ExteriorComNumeroSemRua", Retificacao,
     [](TMovimentoModel& m) {
         // Without a street the combined alert becomes 2805 in place of 2804.
         exterior(m);
         m.NUMERO_ENDERECO = QStringLiteral("10");
     },
     {E("2301", QStringLiteral("10")), E("2805", kUm)}},
    {"ExteriorSoComBairro", Retificacao,
     [](TMovimentoModel& m) {
         // With neither street nor number, the neighbourhood gets an alert of the 28 group, 2807,
         // and it comes before the field's own 2501.
         exterior(m);
         m.BAIRRO = QStringLiteral("CENTRO");
     },
     {E("2807", kUm), E("2501", QStringLiteral("CENTRO"))}},
    {"ExteriorSoComMunicipio", Retificacao,
     [](TMovimentoModel& m) {
         // Zero is the empty value here, so any other number counts as filled in; the alert shows
         // it as text.
         exterior(m);
         m.ID_MUNICIPIO = 355030;
     },
     {E("2808", kUm), E("2603", QStringLiteral("355030"))}},
    {"ExteriorSoComComplemento", Retificacao,
     [](TMovimentoModel& m) {
         exterior(m);
         m.COMPLEMENTO_ENDERECO = QStringLiteral("APTO 1");
     },
     {E("2806", kUm), E("2401", QStringLiteral("APTO 1"))}},
    {"ExteriorComIndicador", Retificacao,
     [](TMovimentoModel& m) {
         // Both alerts carry "1", the same text for the address indicator and for the residence
         // flag.
         exterior(m);
         m.TIPO_ENDERECO = kUm;
     },
     {E("2103", kUm), E("2803", kUm)}},
    {"ExteriorComRuaSemAlertasIN55", Retificacao,
     [](TMovimentoModel& m) {
         // The data of the first case again, now with the IN55 alerts off: 2804 disappears and the
         // three alerts of the fields themselves remain.
         exterior(m);
         m.ENDERECO = QStringLiteral("RUA A");
         m.NUMERO_ENDERECO = QStringLiteral("10");
         m.BAIRRO = QStringLiteral("CENTRO");
     },
     {E("2202", QStringLiteral("RUA A")), E("2301", QStringLiteral("10")), E("2501", QStringLiteral("CENTRO"))},
     nenhum},
    {"ExteriorComMunicipioDeResidencia", Inclusao,
     [](TMovimentoModel& m) {
         // On an inclusion just the field's own 2903 is raised. The same data on a rectification,
         // in a case further down, also gives 2810.
         exterior(m);
         m.ID_MUNICIPIO_RESIDENCIA = 355030;
     },
     {E("2903", QStringLiteral("355030"))}},
    {"ResidenciaInvalida", Inclusao, [](TMovimentoModel& m) { m.RESIDE_EXTERIOR = QStringLiteral("2"); },
     {E("2802", QStringLiteral("2"))}},
    {"IndicadorAusente", Inclusao, [](TMovimentoModel& m) { m.TIPO_ENDERECO.clear(); }, {E("2101")}},
    {"IndicadorInvalido", Inclusao, [](TMovimentoModel& m) { m.TIPO_ENDERECO = QStringLiteral("3"); },
     {E("2102", QStringLiteral("3"))}},
    {"RuaAusente", Inclusao, [](TMovimentoModel& m) { m.ENDERECO.clear(); }, {E("2201")}},
    {"NumeroAusente", Inclusao, [](TMovimentoModel& m) { m.NUMERO_ENDERECO.clear(); }, {E("2302")}},
    {"MunicipioAusente", Inclusao, [](TMovimentoModel& m) { m.ID_MUNICIPIO = 0; }, {E("2601", QStringLiteral("0"))}},
    {"MunicipioForaDaTabela", Inclusao, [](TMovimentoModel& m) { m.ID_MUNICIPIO = 999999; },
     {E("2602", QStringLiteral("999999"))}},
    {"CEPDeOitoZerosNaInclusao", Inclusao, [](TMovimentoModel& m) { m.CEP = QStringLiteral("00000000"); },
     {E("9925", QStringLiteral("00000000"))}},
    {"CEPDeOitoZerosNaRetificacao", Retificacao, [](TMovimentoModel& m) { m.CEP = QStringLiteral("00000000"); },
     {E("9925", QStringLiteral("00000000"))}},
    {"CEPCurto", Inclusao, [](TMovimentoModel& m) { m.CEP = QStringLiteral("0100100"); },
     {E("9925", QStringLiteral("0100100"))}},
    {"CEPAusenteNaInclusao", Inclusao, [](TMovimentoModel& m) { m.CEP.clear(); }, {E("2701")}},
    {"CEPAusenteNaRetificacao", Retificacao, [](TMovimentoModel& m) { m.CEP.clear(); }, {}},
    {"ResidencialComMunicipioDeResidencia", Inclusao,
     [](TMovimentoModel& m) {
         m.TIPO_ENDERECO = QStringLiteral("2");
         m.ID_MUNICIPIO_RESIDENCIA = 330455;
     },
     {E("2904", QStringLiteral("330455"))}},
    {"ResidencialComMunicipioDeResidenciaNaRetificacao", Retificacao,
     [](TMovimentoModel& m) {
         // Same data as the inclusion above. On a rectification the indicator itself is also
         // reported, with 2104 ahead of 2904.
         m.TIPO_ENDERECO = QStringLiteral("2");
         m.ID_MUNICIPIO_RESIDENCIA = 330455;
     },
     {E("2104", QStringLiteral("2")), E("2904", QStringLiteral("330455"))}},
    {"MunicipioDeResidenciaForaDaTabela", Inclusao, [](TMovimentoModel& m) { m.ID_MUNICIPIO_RESIDENCIA = 123; },
     {E("2902", QStringLiteral("123"))}},
    {"CancelamentoValido", Cancelamento, nullptr, {}},
    {"CancelamentoSemData", Cancelamento, [](TMovimentoModel& m) { m.DATA_CANCELAMENTO = 0; }, {E("3101")}},
    {"CancelamentoDepoisDaCompetencia", Cancelamento, [](TMovimentoModel& m) { m.DATA_CANCELAMENTO = d(2024, 7, 1); },
     {E("3103", QStringLiteral("01/07/2024") + k4 + QStringLiteral("Data Final Competência: 30/06/2024"))}},
    {"CancelamentoDepoisDaCompetenciaForaDaCopia", Cancelamento,
     [](TMovimentoModel& m) {
         // A CCO that is not in the copy doesn't stop the date check: the limit, 30/06/2024, comes
         // from the competence and not from the copy, so 3103 still follows 3003.
         m.CCO = QStringLiteral("100000000077");
         m.DATA_CANCELAMENTO = d(2024, 7, 1);
     },
     {E("3003", QStringLiteral("100000000077")),
      E("3103", QStringLiteral("01/07/2024") + k4 + QStringLiteral("Data Final Competência: 30/06/2024"))}},
    {"CancelamentoAntesDaContratacao", Cancelamento, [](TMovimentoModel& m) { m.DATA_CANCELAMENTO = d(2019, 12, 31); },
     {E("3104", QStringLiteral("31/12/2019") + k4 + QStringLiteral("Data Contratação: 01/01/2020"))}},
    {"CancelamentoAntesDaContratacaoForaDaCopia", Cancelamento,
     [](TMovimentoModel& m) {
         // The date precedes the contract date, but that date comes from the copy's line. With no
         // line for this CCO there is nothing to compare, and 3104 is not raised.
         m.CCO = QStringLiteral("100000000077");
         m.DATA_CANCELAMENTO = d(2019, 12, 31);
     },
     {E("3003", QStringLiteral("100000000077"))}},
    {"CancelamentoAntesDaReativacao", Cancelamento, [](TMovimentoModel& m) { m.CCO = QStringLiteral("100000000004"); },
     {E("3105", QStringLiteral("10/06/2024") + k4 + QStringLiteral("Data Reativação: 12/06/2024"))}, nullptr,
     [](TBaseANSConsultaMemoria& copia) {
         // The standard cancellation date, 10/06/2024, falls two days before the reactivation
         // given to this line, 12/06/2024, hence 3105. Id and code are changed so that it doesn't
         // repeat another line.
         TBeneficiario_ANSModel b = LinhaCopia(QStringLiteral("100000000004"));
         b.BeneficiarioID = 5;
         b.ID_Beneficiario = QStringLiteral("T004");
         b.Data_Reativacao = d(2024, 6, 12);
         copia.Adicionar(b);
     }},
    {"CancelamentoAntesDaContratacaoDoMovimento", Cancelamento,
     [](TMovimentoModel& m) { m.DATA_ADESAO = d(2024, 6, 11); }, {E("9913", QStringLiteral("10/06/2024"))}},
    {"CancelamentoSemMotivo", Cancelamento, [](TMovimentoModel& m) { m.ID_MOTIVO_CANCELAMENTO = 0; },
     {E("3201", QStringLiteral("0"))}},
    {"Motivo45", Cancelamento, [](TMovimentoModel& m) { m.ID_MOTIVO_CANCELAMENTO = 45; },
     {E("9923", QStringLiteral("45"))}},
    {"Motivo42NoPlanoIndividual", Cancelamento,
     [](TMovimentoModel& m) {
         // The reason is refused because of the plan type, so both fields have to be set for 3203
         // to appear.
         m.ID_MOTIVO_CANCELAMENTO = 42;
         m.RPS = kRPSIndividual;
     },
     {E("3203", QStringLiteral("42"))}},
    {"Motivo10", Cancelamento, [](TMovimentoModel& m) { m.ID_MOTIVO_CANCELAMENTO = 10; },
     {E("3202", QStringLiteral("10"))}},
    {"ExteriorSoComCEP", Retificacao,
     [](TMovimentoModel& m) {
         // The rectification gives 2809 and 2703. The inclusion with the same postal code, two
         // cases below, gives 2703 alone.
         exterior(m);
         m.CEP = QStringLiteral("01001000");
     },
     {E("2809", kUm), E("2703", QStringLiteral("01001000"))}},
    {"ExteriorSoComMunicipioDeResidencia", Retificacao,
     [](TMovimentoModel& m) {
         exterior(m);
         m.ID_MUNICIPIO_RESIDENCIA = 355030;
     },
     {E("2810", kUm), E("2903", QStringLiteral("355030"))}},
    {"InclusaoNoExteriorComCEP", Inclusao,
     [](TMovimentoModel& m) {
         exterior(m);
         m.CEP = QStringLiteral("01001000");
     },
     {E("2703", QStringLiteral("01001000"))}},
    {"ReativacaoDaCopiaComMotivo44", Reativacao, [](TMovimentoModel& m) { m.CCO = QStringLiteral("100000000006"); },
     {E("3205", QStringLiteral("44"))}, nullptr, comMotivo("100000000006", 44, true)},
    {"RetificacaoComMotivoSemDataDeCancelamento", Retificacao, [](TMovimentoModel& m) { m.ID_MOTIVO_CANCELAMENTO = 41; },
     {E("3207", QStringLiteral("0"))}},
    {"RetificacaoReativadaComMotivo44", Retificacao,
     [](TMovimentoModel& m) {
         // The reactivation comes a month after the cancellation, so the dates agree with each
         // other and only the reason, 44, is reported.
         m.DATA_CANCELAMENTO = d(2024, 5, 1);
         m.ID_MOTIVO_CANCELAMENTO = 44;
         m.DATA_REATIVACAO = d(2024, 6, 1);
     },
     {E("3209", QStringLiteral("44"))}},
    {"RetificacaoDaCopiaComMotivo73", Retificacao,
     [](TMovimentoModel& m) {
         // The code has to follow the CCO: leaving T001, which belongs to another line of the
         // copy, would add alert 0802. The movement's reason is left alone, and the 73 in the
         // alert comes from the copy.
         m.CCO = QStringLiteral("100000000006");
         m.ID_BENEFICIARIO = QStringLiteral("T006");
     },
     {E("3210", QStringLiteral("73"))}, nullptr, comMotivo("100000000006", 73, false)},
    {"ReativacaoValida", Reativacao, nullptr, {}},
    {"ReativacaoSemData", Reativacao, [](TMovimentoModel& m) { m.DATA_REATIVACAO = 0; }, {E("2003")}},
    {"ReativacaoDepoisDaCompetencia", Reativacao, [](TMovimentoModel& m) { m.DATA_REATIVACAO = d(2024, 7, 1); },
     {E("2002", QStringLiteral("01/07/2024") + k4 + QStringLiteral("Data final da competência: 30/06/2024"))}},
    {"ReativacaoAntesDoCancelamento", Reativacao, [](TMovimentoModel& m) { m.DATA_REATIVACAO = d(2024, 1, 5); },
     {E("2004", QStringLiteral("05/01/2024") + k4 + QStringLiteral("Data de cancelamento: 10/01/2024"))}},
};

class GenericoValidaEndereco : public ::testing::TestWithParam<TCasoRegra>
{
};

TEST_P(GenericoValidaEndereco, GivesTheExpectedAlertsInOrder)
{
    // Compares whole lists, so a missing alert, an extra one or a different order fails the case.
    EXPECT_EQ(Executar(GetParam()), GetParam().esperado);
}

// NomeCaso supplies the test names, which must be unique within the suite and made of letters and
// digits, as Google Test requires.
INSTANTIATE_TEST_SUITE_P(Regras, GenericoValidaEndereco, ::testing::ValuesIn(kCasos), NomeCaso);

TEST(GenericoValidaEnderecoBeneficiario, ACancelledBeneficiaryWithReason8GetsNo3202)
{
    TGenericoValida engine(Contexto(), Copia());
    TBeneficiarioModel b = Beneficiario();
    b.DATA_CANCELAMENTO = d(2024, 6, 1);
    // Reason 8 passes for a beneficiary. The second call, on the same engine, changes just the
    // reason, so the single alert in the list at the end can only come from 45.
    b.ID_MOTIVO_CANCELAMENTO = 8;
    EXPECT_TRUE(engine.ValidarBeneficiarioOPS(b));
    b.ID_MOTIVO_CANCELAMENTO = 45;
    EXPECT_FALSE(engine.ValidarBeneficiarioOPS(b));
    EXPECT_EQ(Alertas(engine.GetAlertList()), std::vector<TAlertaEsperado>{E("9923", QStringLiteral("45"))});
}

} // namespace
