/*
 * Runs a table of plan, contract and holder rules through the validation engine and compares the
 * alerts it leaves with an exact list. Each row of kCasos starts from a movement built by the
 * shared support header, may change some of its fields, and may also change the context or add a
 * row to the in-memory copy. The parameterised test hands the row to Executar, which does these
 * steps in order and returns the alerts. Movement, context and copy are built again for each row,
 * so one case cannot affect the next. The helpers before the table supply the collective plan data
 * and the extra copy rows.
 */
#include "GenericoValidaTestSupport.h"

using namespace gvtest;

namespace {

// Alert contents are compared as exact strings, so the number of spaces between their parts
// counts. An inclusion with neither plan code, for example, expects "RPS: ", four spaces and
// "SCPA: " for 0903.
const QString k4 = QString(4, QLatin1Char(' '));
const QString k8 = QString(8, QLatin1Char(' '));
const QString kCCOColetivo = QStringLiteral("100000000003");

// A contractual change of the holder of a collective plan in the copy.
TMovimentoModel Mudanca()
{
    // CCO, SCPA, CNPJ and date agree with the row that comColetivo adds. Run unchanged against
    // that row, the movement asks for the plan the holder already has and gives 0905 alone.
    TMovimentoModel m;
    m.ID_OPERADORA = kOperadora;
    m.ID_TIPO_MOVIMENTO = QStringLiteral("3");
    m.CCO = kCCOColetivo;
    m.SCPA = kSCPAColetivo;
    m.CNPJ_PLANO_COLETIVO = kCNPJ;
    m.DATA_ADESAO = d(2020, 1, 1);
    m.ID_RELACAO_DEPENDENCIA = 1;
    return m;
}

void comColetivo(TBaseANSConsultaMemoria& copia)
{
    TBeneficiario_ANSModel b = LinhaCopia(kCCOColetivo);
    // Copia already uses ids 1 to 3 and the codes T001, T002 and T900, so an added row needs its
    // own id, code and CCO to stay distinct.
    b.BeneficiarioID = 4;
    b.ID_Beneficiario = QStringLiteral("T003");
    // LinhaCopia fills in the individual RPS. Left beside the SCPA, it would give the row two plan
    // codes and the row would no longer describe a collective holder.
    b.RPS.clear();
    b.SCPA = kSCPAColetivo;
    b.CNPJ_Plano_Coletivo = kCNPJ;
    copia.Adicionar(b);
}

// The holder T004 of an individual plan known to the copy by its SCPA.
const QString kCCOSCPA = QStringLiteral("100000000004");
void comSCPAIndividual(TBaseANSConsultaMemoria& copia)
{
    TBeneficiario_ANSModel b = LinhaCopia(kCCOSCPA);
    b.BeneficiarioID = 5;
    b.ID_Beneficiario = QStringLiteral("T004");
    b.RPS.clear();
    // The SCPA as the only plan code is what separates 1014 from 1004: a rectification to this
    // same SCPA gives 1004 when the copy row still has an RPS.
    b.SCPA = kSCPAIndividual;
    copia.Adicionar(b);
}

// A cancelled holder whose copy row has no plan at all.
const QString kCCOSemPlano = QStringLiteral("100000000008");
void comInativoSemPlano(TBaseANSConsultaMemoria& copia)
{
    TBeneficiario_ANSModel b = LinhaCopia(kCCOSemPlano);
    b.BeneficiarioID = 7;
    b.ID_Beneficiario = QStringLiteral("T008");
    b.RPS.clear();
    b.Situacao = QStringLiteral("3");
    // Date and reason are filled in so that the reactivation draws 1008 alone. Reativacao uses 1
    // June 2024, later than this 10 January; an earlier date would bring 2004, and a reason of
    // zero 3201.
    b.Data_Cancelamento = d(2024, 1, 10);
    b.ID_Motivo_Cancelamento = 41;
    copia.Adicionar(b);
}

// Swaps the individual plan of a base movement for the collective one. Call it first in a change:
// it fills the CNPJ, so a case that wants another value or none has to set that afterwards. The
// RPS is cleared because a movement with both plan codes gets 0902 and 1006.
void coletivo(TMovimentoModel& m)
{
    m.RPS.clear();
    m.SCPA = kSCPAColetivo;
    m.CNPJ_PLANO_COLETIVO = kCNPJ;
}

// A nullptr function is skipped, and an empty alert list means that the movement has to pass. The
// two cases with RPS 111111111 differ only in VerificarCodigoPlano: when it is on, the unknown
// code gives 0908; when it is off, nothing.
const TCasoRegra kCasos[] = {
    {"RPSESCPA", Inclusao, [](TMovimentoModel& m) { m.SCPA = kSCPAIndividual; },
     {E("0902", kRPSIndividual + k4 + QStringLiteral("SCPA: ") + kSCPAIndividual),
      E("1006", QStringLiteral("RPS: ") + kRPSIndividual + k8 + QStringLiteral("SCPA: ") + kSCPAIndividual)}},
    {"SemPlano", Inclusao, [](TMovimentoModel& m) { m.RPS.clear(); },
     {E("0903", QStringLiteral("RPS: ") + k4 + QStringLiteral("SCPA: ")),
      E("1007", QStringLiteral("SCPA: ") + k4 + QStringLiteral("RPS: "))}},
    {"RPSCurto", Inclusao, [](TMovimentoModel& m) { m.RPS = QStringLiteral("12345"); },
     {E("9909", QStringLiteral("12345"))}},
    {"RPSNaoNumerico", Inclusao, [](TMovimentoModel& m) { m.RPS = QStringLiteral("12345678A"); },
     {E("9910", QStringLiteral("12345678A"))}},
    {"RPSForaDaTabela", Inclusao, [](TMovimentoModel& m) { m.RPS = QStringLiteral("111111111"); },
     {E("0908", QStringLiteral("111111111"))}},
    {"RPSForaDaTabelaSemVerificarPlanos", Inclusao, [](TMovimentoModel& m) { m.RPS = QStringLiteral("111111111"); },
     {}, [](TGenericoValidaContexto& c) { c.VerificarCodigoPlano = false; }},
    {"SCPAForaDaTabela", Inclusao,
     [](TMovimentoModel& m) {
         // Without the RPS, XYZ is the only plan code, so the case reaches the table lookup and
         // not the clash of two codes. XYZ matches neither SCPA that Contexto registers.
         m.RPS.clear();
         m.SCPA = QStringLiteral("XYZ");
     },
     {E("1001", QStringLiteral("XYZ"))}},
    {"MudancaForaDaCopiaComRPS", Mudanca,
     [](TMovimentoModel& m) {
         // No row of the copy has this CCO, hence 3003, and the plan rule still runs and adds
         // 0907. Mudanca brings the collective plan, so SCPA and CNPJ are emptied to leave the RPS
         // as the only plan code.
         m.CCO = QStringLiteral("100000000077");
         m.SCPA.clear();
         m.CNPJ_PLANO_COLETIVO.clear();
         m.RPS = kRPSIndividual;
     },
     {E("3003", QStringLiteral("100000000077")), E("0907", kRPSIndividual)}},
    {"MudancaParaOMesmoPlanoNaMesmaData", Mudanca, nullptr, {E("0905")}, nullptr, comColetivo},
    {"MudancaParaOMesmoPlanoUmDiaAntes", Mudanca, [](TMovimentoModel& m) { m.DATA_ADESAO = d(2019, 12, 31); },
     {E("0905"),
      E("1010", kSCPAColetivo + k4 + QStringLiteral("Data atual: 31/12/2019") + k4 +
                    QStringLiteral("Data Cadastrada no sistema: 01/01/2020")),
      E("1209", QStringLiteral("31/12/2019") + k4 + QStringLiteral("Data Reativação: ") + k4 +
                    QStringLiteral("Data Contratação(ANS): 01/01/2020"))},
     nullptr, comColetivo},
    {"RetificacaoComSCPAEPortabilidade", Retificacao,
     [](TMovimentoModel& m) {
         coletivo(m);
         // Retificacao points at T001, so both the CCO and the code move to the T003 row. The
         // inclusion that follows has the same plan and origin and gets 1103 alone; 1013 is the
         // part that belongs to the rectification.
         m.CCO = kCCOColetivo;
         m.ID_BENEFICIARIO = QStringLiteral("T003");
         m.RPS_ORIGEM_PORTABILIDADE = kRPSIndividual;
     },
     {E("1013", kSCPAColetivo), E("1103", kRPSIndividual + k8 + QStringLiteral("Plano SCPA: ") + kSCPAColetivo)},
     nullptr, comColetivo},
    {"InclusaoComSCPAEPortabilidade", Inclusao,
     [](TMovimentoModel& m) {
         coletivo(m);
         // The origin RPS is in the plan table, so neither 1101 nor the format alerts 9917 and
         // 9918 join in. 1103 is about the movement's own plan being an SCPA; an origin equal to
         // the movement's RPS gives 1102 instead.
         m.RPS_ORIGEM_PORTABILIDADE = kRPSIndividual;
     },
     {E("1103", kRPSIndividual + k8 + QStringLiteral("Plano SCPA: ") + kSCPAColetivo)}},
    {"PortabilidadeCurta", Inclusao, [](TMovimentoModel& m) { m.RPS_ORIGEM_PORTABILIDADE = QStringLiteral("1234"); },
     {E("9917", QStringLiteral("1234"))}},
    {"PortabilidadeNaoNumerica", Inclusao,
     [](TMovimentoModel& m) { m.RPS_ORIGEM_PORTABILIDADE = QStringLiteral("12345678X"); },
     {E("9918", QStringLiteral("12345678X"))}},
    {"PortabilidadeForaDaTabela", Inclusao,
     [](TMovimentoModel& m) { m.RPS_ORIGEM_PORTABILIDADE = QStringLiteral("222222222"); },
     {E("1101", QStringLiteral("222222222"))}},
    {"PortabilidadeDoProprioPlano", Inclusao, [](TMovimentoModel& m) { m.RPS_ORIGEM_PORTABILIDADE = kRPSIndividual; },
     {E("1102", kRPSIndividual + k8 + QStringLiteral("Plano RPS: ") + kRPSIndividual)}},
    {"RetificacaoComPortabilidadeDoProprioRPS", Retificacao,
     [](TMovimentoModel& m) { m.RPS_ORIGEM_PORTABILIDADE = kRPSIndividual; },
     {E("0914", kRPSIndividual), E("1102", kRPSIndividual + k8 + QStringLiteral("Plano RPS: ") + kRPSIndividual)}},
    {"RetificacaoIndividualComCNPJ", Retificacao, [](TMovimentoModel& m) { m.CNPJ_PLANO_COLETIVO = kCNPJ; },
     {E("0915", kRPSIndividual), E("1015"),
      E("1603", QStringLiteral("11.222.333/0001-81") + k4 + QStringLiteral("CEI: ")),
      E("1703", QStringLiteral("CEI: ") + k4 + QStringLiteral("CNPJ: 11.222.333/0001-81"))}},
    {"RetificacaoIndividualComMotivoDeDesligamento", Retificacao,
     [](TMovimentoModel& m) { m.ID_MOTIVO_CANCELAMENTO = 42; },
     {E("0916", kRPSIndividual), E("1016"), E("3203", QStringLiteral("42"))}},
    {"RetificacaoParaSCPAComRPSNaCopia", Retificacao,
     [](TMovimentoModel& m) {
         // The copy row T001 holds an RPS while the movement now brings only an SCPA, which gives
         // 1004. 1207 also appears for an inclusion with this plan and date; 1303 does not.
         m.RPS.clear();
         m.SCPA = kSCPAIndividual;
     },
     {E("1004", kSCPAIndividual), E("1207", QStringLiteral("01/01/2020")), E("1303", QStringLiteral("1"))}},
    {"RetificacaoDeTitularIndividualPorSCPADepoisDe1999", Retificacao,
     [](TMovimentoModel& m) {
         m.CCO = kCCOSCPA;
         m.ID_BENEFICIARIO = QStringLiteral("T004");
         m.RPS.clear();
         m.SCPA = kSCPAIndividual;
     },
     {E("1014", kSCPAIndividual), E("1207", QStringLiteral("01/01/2020")), E("1303", QStringLiteral("1"))}, nullptr,
     comSCPAIndividual},
    {"RetificacaoDeTitularColetivoComCodigoDeTitular", Retificacao,
     [](TMovimentoModel& m) {
         coletivo(m);
         m.CCO = kCCOColetivo;
         m.ID_BENEFICIARIO = QStringLiteral("T003");
         m.ID_BENEFICIARIO_TITULAR = QStringLiteral("T001");
     },
     {E("1304", QStringLiteral("1")), E("1804", QStringLiteral("T001"))}, nullptr, comColetivo},
    {"ReativacaoDeCopiaSemPlano", Reativacao, [](TMovimentoModel& m) { m.CCO = kCCOSemPlano; }, {E("1008")}, nullptr,
     comInativoSemPlano},
    {"ContratacaoAusente", Inclusao, [](TMovimentoModel& m) { m.DATA_ADESAO = 0; }, {E("1201")}},
    {"ContratacaoAntesDe1940", Inclusao,
     [](TMovimentoModel& m) {
         // The birth date moves together with the contract date. Against the base's birth of
         // 10/03/1990, a contract in 1939 would come before the birth and bring 0205 and 9911 as
         // well, as 09/03/1990 does in a later case.
         m.DATA_ADESAO = d(1939, 12, 31);
         m.DATA_NASCIMENTO = d(1930, 1, 1);
     },
     {E("1203", QStringLiteral("31/12/1939"))}},
    {"ContratacaoDepoisDaCompetencia", Inclusao, [](TMovimentoModel& m) { m.DATA_ADESAO = d(2024, 7, 1); },
     {E("1205", QStringLiteral("01/07/2024"))}},
    {"ContratacaoAntesDoNascimento", Inclusao, [](TMovimentoModel& m) { m.DATA_ADESAO = d(1990, 3, 9); },
     {E("0205", QStringLiteral("10/03/1990") + k4 + QStringLiteral("Data Contratação: 09/03/1990")),
      E("9911", QStringLiteral("09/03/1990"))}},
    {"PlanoIndividualPorSCPADepoisDe1999", Inclusao,
     [](TMovimentoModel& m) {
         m.RPS.clear();
         m.SCPA = kSCPAIndividual;
     },
     {E("1207", QStringLiteral("01/01/2020"))}},
    {"Relacao0", Inclusao, [](TMovimentoModel& m) {
         // Relation 3 without a holder code gives 1801, so the rejected relations carry T001, a
         // holder in the copy, and only the relation alert is left. Zero has its own code, 1301,
         // while 2, 5, 7 and 9 share 1302.
         m.ID_RELACAO_DEPENDENCIA = 0;
         m.ID_BENEFICIARIO_TITULAR = QStringLiteral("T001");
     },
     {E("1301", QStringLiteral("0"))}},
    {"Relacao2", Inclusao, [](TMovimentoModel& m) {
         m.ID_RELACAO_DEPENDENCIA = 2;
         m.ID_BENEFICIARIO_TITULAR = QStringLiteral("T001");
     },
     {E("1302", QStringLiteral("2"))}},
    {"Relacao5", Inclusao, [](TMovimentoModel& m) {
         m.ID_RELACAO_DEPENDENCIA = 5;
         m.ID_BENEFICIARIO_TITULAR = QStringLiteral("T001");
     },
     {E("1302", QStringLiteral("5"))}},
    {"Relacao7", Inclusao, [](TMovimentoModel& m) {
         m.ID_RELACAO_DEPENDENCIA = 7;
         m.ID_BENEFICIARIO_TITULAR = QStringLiteral("T001");
     },
     {E("1302", QStringLiteral("7"))}},
    {"Relacao9", Inclusao, [](TMovimentoModel& m) {
         m.ID_RELACAO_DEPENDENCIA = 9;
         m.ID_BENEFICIARIO_TITULAR = QStringLiteral("T001");
     },
     {E("1302", QStringLiteral("9"))}},
    {"CoberturaParcialInvalida", Inclusao, [](TMovimentoModel& m) { m.COBERTURA_PARCIAL = QStringLiteral("2"); },
     {E("1402", QStringLiteral("2"))}},
    {"ItensExcluidosInvalidos", Inclusao, [](TMovimentoModel& m) { m.ITENS_EXCLUIDO_COBERTURA = QStringLiteral("S"); },
     {E("1502", QStringLiteral("S"))}},
    {"ColetivoSoComCAEPF", Inclusao,
     [](TMovimentoModel& m) {
         coletivo(m);
         // This has to follow coletivo, which fills the CNPJ. The CAEPF alone is then enough to
         // identify the contracting party; the next case leaves it empty too and gets 1602 and
         // 1702.
         m.CNPJ_PLANO_COLETIVO.clear();
         m.caepfempresacontratante = QStringLiteral("12345678901234");
     },
     {}},
    {"ColetivoSemContratante", Inclusao,
     [](TMovimentoModel& m) {
         coletivo(m);
         m.CNPJ_PLANO_COLETIVO.clear();
     },
     {E("1602"), E("1702")}},
    {"ColetivoComCNPJInvalido", Inclusao,
     [](TMovimentoModel& m) {
         coletivo(m);
         // Only the last check digit differs from kCNPJ, 0 in place of 1, so the length is right
         // and the check fails. The alert shows the number with its mask.
         m.CNPJ_PLANO_COLETIVO = QStringLiteral("11222333000180");
     },
     {E("1604", QStringLiteral("11.222.333/0001-80"))}},
    {"ColetivoComCNPJECEI", Inclusao,
     [](TMovimentoModel& m) {
         coletivo(m);
         // The CNPJ stays from coletivo, so two identifiers are present and each alert names the
         // other. The CNPJ is shown with its mask, the CEI as plain digits.
         m.CEI_PLANO_COLETIVO = kCEI;
     },
     {E("1601", QStringLiteral("11.222.333/0001-81") + k4 + QStringLiteral("CEI: ") + kCEI),
      E("1701", kCEI + k4 + QStringLiteral("CNPJ: 11.222.333/0001-81"))}},
    {"ColetivoComCEIInvalido", Inclusao,
     [](TMovimentoModel& m) {
         coletivo(m);
         m.CNPJ_PLANO_COLETIVO.clear();
         m.CEI_PLANO_COLETIVO = QStringLiteral("123456789011");
     },
     {E("1704", QStringLiteral("123456789011"))}},
    {"IndividualSoComCAEPF", Inclusao, [](TMovimentoModel& m) { m.caepfempresacontratante = QStringLiteral("123"); },
     {E("1603", k4 + QStringLiteral("CEI: "))}},
    {"IndividualComCNPJ", Inclusao, [](TMovimentoModel& m) { m.CNPJ_PLANO_COLETIVO = kCNPJ; },
     {E("1603", QStringLiteral("11.222.333/0001-81") + k4 + QStringLiteral("CEI: ")),
      E("1703", QStringLiteral("CEI: ") + k4 + QStringLiteral("CNPJ: 11.222.333/0001-81"))}},
    {"RetificacaoDePlanoIndefinidoComCNPJ", Retificacao,
     [](TMovimentoModel& m) {
         // The unknown RPS leaves the contract type undefined, so the alerts for a CNPJ on an
         // individual plan, 0915, 1015, 1603 and 1703, do not come. The check digits are still
         // examined, which gives 1604.
         m.RPS = QStringLiteral("111111111");
         m.CNPJ_PLANO_COLETIVO = QStringLiteral("11222333000180");
     },
     {E("0908", QStringLiteral("111111111")), E("1604", QStringLiteral("11.222.333/0001-80"))}},
    {"TitularDeOutraOperadora", Inclusao,
     [](TMovimentoModel& m) {
         m.ID_RELACAO_DEPENDENCIA = 3;
         // T900 is in the copy only under operator 999999, and a holder code counts only when it
         // belongs to the working operator.
         m.ID_BENEFICIARIO_TITULAR = QStringLiteral("T900");
     },
     {E("1802", QStringLiteral("T900"))}},
    {"TitularComEspacosNaCopia", Inclusao,
     [](TMovimentoModel& m) {
         m.ID_RELACAO_DEPENDENCIA = 3;
         // The spaces are in the movement's code, while the copy row holds plain T001. The match
         // ignores them, so no alert is expected.
         m.ID_BENEFICIARIO_TITULAR = QStringLiteral(" T001 ");
     },
     {}},
    {"DependenteSemTitular", Inclusao, [](TMovimentoModel& m) { m.ID_RELACAO_DEPENDENCIA = 3; }, {E("1801")}},
    {"TitularComCodigoDeTitular", Inclusao, [](TMovimentoModel& m) { m.ID_BENEFICIARIO_TITULAR = QStringLiteral("T001"); },
     {E("1804", QStringLiteral("T001"))}},
};

class GenericoValidaPlano : public ::testing::TestWithParam<TCasoRegra>
{
};

TEST_P(GenericoValidaPlano, GivesTheExpectedAlertsInOrder)
{
    // Vector equality covers count, order, code, level and content, so an extra alert fails the
    // case just as a missing one does.
    EXPECT_EQ(Executar(GetParam()), GetParam().esperado);
}

// NomeCaso turns the name of the row into the test name, so a new row needs a name that no other
// row has.
INSTANTIATE_TEST_SUITE_P(Regras, GenericoValidaPlano, ::testing::ValuesIn(kCasos), NomeCaso);

} // namespace
