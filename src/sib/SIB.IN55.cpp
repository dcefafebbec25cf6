/*
 * Answers how strongly a field is required in a movement, and whether its tag is to be written,
 * from a constant matrix of fields by movement kinds. AvaliarPreenchimento stores the kind, the
 * holder flag and the age flags in the object; Nivel then picks the field's cell and resolves it
 * against those flags. The IsPreenchimento and DeveGerar methods build on Nivel, so the movement
 * must be evaluated before they are asked, and again when it changes.
 */
#include "SIB.IN55.h"

#include "DOVRIN.Lib.h"
#include "KV.System.Date.h"
#include "KV.System.Strings.h"

namespace {

// One row of the matrix: the field, its catalogue number and one cell per kind column
// (inclusion, rectification, contractual change, cancellation, reactivation, any other kind).
// Cells: O, N, R, P (optional), '-' (no level), or a to e for the conditional cells:
//   a  O over 18, R otherwise (holder or dependant alike)
//   b  N for a dependant over 18, P otherwise
//   c  N for a holder, O for a dependant
//   d  N for a holder, P for a dependant
//   e  R over 18, N otherwise
struct TLinhaIN55
{
    TSIBCampo campo;
    const char* numero;
    // Indexed by coluna(), which returns 0 to 5, so each string needs six cells. The static_assert
    // below checks the order of the rows, not this length.
    const char* celulas;
};

constexpr TLinhaIN55 kMatriz[kSIBCampoCount] = {
    {TSIBCampo::CCO, "30", "NOOOON"},
    {TSIBCampo::codigoBeneficiario, "08", "OPNNNO"},
    {TSIBCampo::nome, "01", "OPNNNO"},
    {TSIBCampo::dataNascimento, "02", "OPNNNO"},
    {TSIBCampo::sexo, "03", "OPNNNO"},
    {TSIBCampo::cpf, "04", "aPNNNP"},
    {TSIBCampo::pisPasep, "05", "RPNNNR"},
    {TSIBCampo::nomeMae, "06", "RPNNNR"},
    {TSIBCampo::dn, "41", "bbNNNP"},
    {TSIBCampo::cns, "07", "PPNNN-"},
    {TSIBCampo::codigoBeneficiarioTitular, "18", "cdPNN-"},
    {TSIBCampo::tipoEndereco, "21", "PPNNN-"},
    {TSIBCampo::logradouro, "22", "PPNNN-"},
    {TSIBCampo::numero, "23", "PPNNN-"},
    {TSIBCampo::complemento, "24", "PPNNN-"},
    {TSIBCampo::bairro, "25", "PPNNN-"},
    {TSIBCampo::codigoMunicipio, "26", "PPNNN-"},
    {TSIBCampo::cep, "27", "PPNNN-"},
    {TSIBCampo::resideExterior, "28", "PPNNN-"},
    {TSIBCampo::codigoMunicipioResidencia, "29", "PPeee-"},
    {TSIBCampo::NumeroPlanoANS, "09", "RPRNN-"},
    {TSIBCampo::numeroPlanoOperadora, "10", "RPRNN-"},
    {TSIBCampo::NumeroPlanoANSPortabilidade, "11", "RPRNN-"},
    {TSIBCampo::dataContratacao, "12", "OPONN-"},
    {TSIBCampo::dataCancelamento, "31", "NPNON-"},
    {TSIBCampo::motivoCancelamento, "32", "NPNON-"},
    {TSIBCampo::dataReativacao, "20", "NPNNO-"},
    {TSIBCampo::coberturaParcialTemporaria, "14", "PPPNN-"},
    {TSIBCampo::itensExcluidosCobertura, "15", "PPPNN-"},
    {TSIBCampo::cnpjEmpresaContratante, "16", "RPRNN-"},
    {TSIBCampo::ceiEmpresaContratante, "17", "RPRNN-"},
    {TSIBCampo::caepfEmpresaContratante, "42", "RRRNN-"},
    {TSIBCampo::relacaoDependencia, "13", "OPONN-"},
};

// The rows are in the enumeration's order, so a field indexes its own row.
constexpr bool rowsInOrder()
{
    // A row left out of the array would leave a zero-filled one at the end, whose campo of 0
    // differs from its index, so this check also catches a missing row.
    for (int i = 0; i < kSIBCampoCount; ++i)
        if (static_cast<int>(kMatriz[i].campo) != i)
            return false;
    return true;
}
static_assert(rowsInOrder(), "the matrix rows must follow TSIBCampo");

int coluna(TProcedimento procedimento)
{
    switch (procedimento) {
    case ptInclusao:
        return 0;
    case ptRetificacao:
        return 1;
    case ptMudancaContratual:
        return 2;
    case ptCancelamento:
        return 3;
    case ptReativacao:
        return 4;
    // Both share the last column with any value outside the listed kinds. Without a default label,
    // a compiler that checks enum switches can point out a newly added kind.
    case ptSemMovimento:
    case ptDesconhecido:
        break;
    }
    return 5;
}

// Turns one cell into a level. Capital letters and '-' ignore both flags; the small letters depend
// on them. For dn ("bb" in the first two columns) a dependant over 18 gets NaoSeAplica, while a
// holder of the same age gets Opcional.
TIN55Nivel resolver(char celula, bool titular, bool maior18)
{
    switch (celula) {
    case 'O':
        return TIN55Nivel::Obrigatorio;
    case 'N':
        return TIN55Nivel::NaoSeAplica;
    case 'R':
        return TIN55Nivel::Restritivo;
    case 'P':
        return TIN55Nivel::Opcional;
    case 'a':
        return maior18 ? TIN55Nivel::Obrigatorio : TIN55Nivel::Restritivo;
    case 'b':
        return (!titular && maior18) ? TIN55Nivel::NaoSeAplica : TIN55Nivel::Opcional;
    case 'c':
        return titular ? TIN55Nivel::NaoSeAplica : TIN55Nivel::Obrigatorio;
    case 'd':
        return titular ? TIN55Nivel::NaoSeAplica : TIN55Nivel::Opcional;
    case 'e':
        return maior18 ? TIN55Nivel::Restritivo : TIN55Nivel::NaoSeAplica;
    default:
        return TIN55Nivel::Nenhum;
    }
}

} // namespace

// The shorter overload runs first because it resets the age flags, which are then corrected from
// the birth date. With an empty date the reset values stay, so the person counts as not over 18
// and cpf in an inclusion is Restritivo instead of Obrigatorio.
void TSIBIN55::AvaliarPreenchimento(TProcedimento Procedimento, bool IsTitular, TDate DataNascimento)
{
    AvaliarPreenchimento(Procedimento, IsTitular);
    if (!KVDate::Empty(DataNascimento)) {
        const TDate hoje = FDataAtual != 0 ? FDataAtual : KVDate::CurrentDate();
        // Strictly above 18: a person aged 18 still falls on the under-18 side. The flag is set
        // for holders as well, despite its name, and cells 'a' and 'e' rely on that.
        FIsDependenteMaior18 = TDOVRINLib::CalcularIdade(DataNascimento, hoje) > 18;
        FIsDependenteMenor18 = !FIsDependenteMaior18;
    }
}

// Without a birth date the under-18 rules apply. Setting both flags here keeps the age of an
// earlier movement from leaking into this one.
void TSIBIN55::AvaliarPreenchimento(TProcedimento Procedimento, bool IsTitular)
{
    FProcedimento = Procedimento;
    FIsTitular = IsTitular;
    FIsDependenteMaior18 = false;
    FIsDependenteMenor18 = true;
}

TIN55Nivel TSIBIN55::Nivel(TSIBCampo SIBCampo) const
{
    const int linha = static_cast<int>(SIBCampo);
    // Guards the array against a number cast to TSIBCampo that names no row.
    if (linha < 0 || linha >= kSIBCampoCount)
        return TIN55Nivel::Nenhum;
    // For sexo in a rectification this reads "OPNNNO" at position 1, a 'P', which resolves to
    // Opcional.
    const char celula = kMatriz[linha].celulas[coluna(FProcedimento)];
    return resolver(celula, FIsTitular, FIsDependenteMaior18);
}

bool TSIBIN55::IsPreenchimentoObrigatorio(TSIBCampo SIBCampo)
{
    // Remembers the field last asked about; the answer does not depend on it. The three queries
    // below do the same, whereas Nivel and DeveGerar leave the object unchanged.
    FSIBCampo = SIBCampo;
    return Nivel(SIBCampo) == TIN55Nivel::Obrigatorio;
}

bool TSIBIN55::IsPreenchimentoNaoSeAplica(TSIBCampo SIBCampo)
{
    FSIBCampo = SIBCampo;
    return Nivel(SIBCampo) == TIN55Nivel::NaoSeAplica;
}

bool TSIBIN55::IsPreenchimentoRestritivo(TSIBCampo SIBCampo)
{
    FSIBCampo = SIBCampo;
    return Nivel(SIBCampo) == TIN55Nivel::Restritivo;
}

bool TSIBIN55::IsPreenchimentoOpcional(TSIBCampo SIBCampo)
{
    FSIBCampo = SIBCampo;
    return Nivel(SIBCampo) == TIN55Nivel::Opcional;
}

// A field that does not apply is left out even when it has a value. Optional and restrictive
// fields are written only when filled, while a mandatory field, or one without a level, is written
// even when empty.
bool TSIBIN55::DeveGerar(TSIBCampo SIBCampo, bool vazio) const
{
    switch (Nivel(SIBCampo)) {
    case TIN55Nivel::NaoSeAplica:
        return false;
    case TIN55Nivel::Opcional:
    case TIN55Nivel::Restritivo:
        return !vazio;
    case TIN55Nivel::Obrigatorio:
    case TIN55Nivel::Nenhum:
        break;
    }
    return true;
}

// Zero counts as empty, so an optional or restrictive number equal to 0 gets no tag.
bool TSIBIN55::DeveGerarTAG(TSIBCampo SIBCampo, int value) const { return DeveGerar(SIBCampo, value == 0); }

bool TSIBIN55::DeveGerarTAG(TSIBCampo SIBCampo, const QString& value) const
{
    return DeveGerar(SIBCampo, KVString::Empty(value));
}

bool TSIBIN55::DeveGerarTAG(TSIBCampo SIBCampo, TDate value) const
{
    return DeveGerar(SIBCampo, KVDate::Empty(value));
}

QString TSIBIN55::CodigoNivel(TIN55Nivel nivel)
{
    switch (nivel) {
    case TIN55Nivel::Obrigatorio:
        return QStringLiteral("O");
    case TIN55Nivel::NaoSeAplica:
        return QStringLiteral("N");
    case TIN55Nivel::Restritivo:
        return QStringLiteral("R");
    case TIN55Nivel::Opcional:
        // Two letters, unlike the matrix cell 'P'; the report columns are two characters wide to
        // hold it.
        return QStringLiteral("Op");
    case TIN55Nivel::Nenhum:
        break;
    }
    return QString();
}

std::optional<TSIBCampo> TSIBIN55::CampoPorNumero(const QString& numero)
{
    // The match is exact, leading zero included: "04" finds cpf, "4" finds nothing.
    for (const TLinhaIN55& linha : kMatriz)
        if (numero == QLatin1String(linha.numero))
            return linha.campo;
    return std::nullopt;
}
