/*
 * Gathers the reference data the critique rules consult and answers their lookups in the
 * regulator's copy. Carregar fills one context from the default connection, query after query, and
 * returns it by value. The two lookup classes answer the same questions, one from hashes filled
 * beforehand through Adicionar, the other from table Beneficiario_ANS. In both, the first row of a
 * key wins: the database class sorts its rows itself, while Adicionar depends on the order its
 * caller gives. KVCopiarLinhaBeneficiarioANS turns a row found in the table into the model handed
 * out.
 */
#include "GenericoValida.Contexto.h"

#include "DOVRIN.Lib.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "KV.Data.Coluna.h"

namespace {

// A one-character option column: "S" (any case, blanks around) is true.
bool opcaoSim(const QString& valor) { return valor.trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }

} // namespace

// The 0x1F separator keeps the two parts apart: without it, type "A" with code "BC" and type "AB"
// with code "C" would both give "ABC". Blanks are not trimmed, so they count in the match.
QString TGenericoValidaContexto::ChavePlano(const QString& tipoPlano, const QString& idPlano)
{
    return tipoPlano.toUpper() + QChar(0x1F) + idPlano.toUpper();
}

void TGenericoValidaContexto::AdicionarPlano(const QString& tipoPlano, const QString& idPlano, int idTipoContratacao)
{
    const QString chave = ChavePlano(tipoPlano, idPlano);
    // Two rows that differ only in case share one key. The first one stays, where a bare insert
    // would replace it.
    if (!Planos.contains(chave))
        Planos.insert(chave, idTipoContratacao);
}

// The match is exact, unlike opcaoSim: "a" or "A " falls through to taErro.
TIN55TipoAlerta TGenericoValidaContexto::IN55TipoAlertaDe(const QString& opcao)
{
    if (opcao == QLatin1String("A"))
        return taAviso;
    if (opcao == QLatin1String("N"))
        return taNenhum;
    return taErro;
}

// Hoje is left at 0, so a caller that wants ages counted to a fixed day sets it afterwards.
TGenericoValidaContexto TGenericoValidaContexto::Carregar(const TParTrabalho& par)
{
    TGenericoValidaContexto c;
    c.IdOperadora = par.Operadora;
    c.Competencia = par.Competencia;
    const QString& trimestre = par.Competencia;

    // The sort makes the choice between plans whose keys coincide follow the type and code, since
    // AdicionarPlano keeps the first.
    auto q = KVData::CreateQuery(QStringLiteral("select tipo_plano, id_plano, id_tipo_contratacao from plano where "
                                                "id_operadora = :pid_operadora order by tipo_plano, id_plano"),
                                 false);
    q->SetParam(QStringLiteral("pid_operadora"), c.IdOperadora);
    for (q->Open(); !q->Eof(); q->Next())
        c.AdicionarPlano(q->FieldAsString(QStringLiteral("tipo_plano")), q->FieldAsString(QStringLiteral("id_plano")),
                         q->FieldAsInteger(QStringLiteral("id_tipo_contratacao")));

    q = KVData::CreateQuery(QStringLiteral("select Id_municipio from tb_Municipio order by id_municipio"), false);
    for (q->Open(); !q->Eof(); q->Next())
        c.Municipios.insert(q->FieldAsInteger(QStringLiteral("id_municipio")));

    q = KVData::CreateQuery(QStringLiteral("select ErroID, Campo, MSGErro from Erro"), false);
    // Here insert replaces, so a repeated ErroID would keep the row read last, the reverse of the
    // plans.
    for (q->Open(); !q->Eof(); q->Next())
        c.Erros.insert(q->FieldAsString(QStringLiteral("ErroID")),
                       {q->FieldAsString(QStringLiteral("Campo")), q->FieldAsString(QStringLiteral("MSGErro"))});

    c.DataFinalCompetencia = TDOVRINLib::DataFinalCompetencia(par);

    q = KVData::CreateQuery(
        QStringLiteral("select VerificarBaseANS from OperadoraOpcao where OperadoraID = :pOperadoraID"), false);
    q->SetParam(QStringLiteral("pOperadoraID"), c.IdOperadora);
    q->Open();
    // The Eof test comes first so that no field is read when the operator has no option row; the
    // check is then off.
    c.VerificarBaseANS = !q->Eof() && opcaoSim(q->FieldAsString(QStringLiteral("VerificarBaseANS")));

    q = KVData::CreateQuery(QStringLiteral("select NAO_VALIDAR_CODIGO_PLANO from Opcao where id_operadora = "
                                           ":pID_Operadora and id_trimestre = :pID_trimestre"),
                            false);
    q->SetParam(QStringLiteral("pID_Operadora"), c.IdOperadora);
    // The id_trimestre column is matched with the competence text, "AAAAMM".
    q->SetParam(QStringLiteral("pID_trimestre"), trimestre);
    q->Open();
    // The column is a negative, so the flag is its inverse: "s " turns the plan code check off,
    // while "N", a blank or a missing row leaves it on.
    c.VerificarCodigoPlano = q->Eof() || !opcaoSim(q->FieldAsString(QStringLiteral("NAO_VALIDAR_CODIGO_PLANO")));

    q = KVData::CreateQuery(QStringLiteral("select IN55TipoAlerta from Opcao where id_operadora = :pID_Operadora"),
                            false);
    q->SetParam(QStringLiteral("pID_Operadora"), c.IdOperadora);
    q->Open();
    c.IN55TipoAlerta = IN55TipoAlertaDe(q->Eof() ? QString() : q->FieldAsString(QStringLiteral("IN55TipoAlerta")));
    return c;
}

// ---------------------------------------------------------------------------------------------

TBaseANSConsultaMemoria::TBaseANSConsultaMemoria(QString idOperadora) : FIdOperadora(std::move(idOperadora)) {}

// Of another operator's row only the CCO is kept, enough to answer OutraOperadora. The early
// return also keeps its beneficiary code out of the code lookup.
void TBaseANSConsultaMemoria::Adicionar(const TBeneficiario_ANSModel& linha)
{
    if (linha.ID_Operadora != FIdOperadora) {
        FCCOOutras.insert(linha.CCO);
        return;
    }
    if (!FPorCCO.contains(linha.CCO))
        FPorCCO.insert(linha.CCO, linha);
    // Trimmed here and again in the lookup, so " 12 " and "12" are the same code.
    const QString codigo = linha.ID_Beneficiario.trimmed();
    if (!FCCOPorCodigo.contains(codigo))
        FCCOPorCodigo.insert(codigo, linha.CCO);
}

// The working operator's rows are searched first, so a CCO held by both it and another operator
// gives Encontrado.
TBuscaCCO TBaseANSConsultaMemoria::BuscarCCO(const QString& cco, TBeneficiario_ANSModel& copia)
{
    // Cleared before the search so that a model reused from an earlier record doesn't keep that
    // record's row when nothing is found.
    copia = TBeneficiario_ANSModel();
    const auto it = FPorCCO.constFind(cco);
    if (it != FPorCCO.constEnd()) {
        copia = it.value();
        return TBuscaCCO::Encontrado;
    }
    return FCCOOutras.contains(cco) ? TBuscaCCO::OutraOperadora : TBuscaCCO::NaoEncontrado;
}

std::optional<QString> TBaseANSConsultaMemoria::CCOPorCodigoBeneficiario(const QString& codigo)
{
    const auto it = FCCOPorCodigo.constFind(codigo.trimmed());
    if (it == FCCOPorCodigo.constEnd())
        return std::nullopt;
    return it.value();
}

// ---------------------------------------------------------------------------------------------

TBaseANSConsultaDB::TBaseANSConsultaDB(QString idOperadora) : FIdOperadora(std::move(idOperadora)) {}

// Defined here because the header only forward-declares TKVQuery, and unique_ptr needs the
// complete type to delete it.
TBaseANSConsultaDB::~TBaseANSConsultaDB() = default;

TBuscaCCO TBaseANSConsultaDB::BuscarCCO(const QString& cco, TBeneficiario_ANSModel& copia)
{
    copia = TBeneficiario_ANSModel();
    // The query is built at the first call and reused for later records with new values bound. The
    // width is read before the query is stored, so a failure in either step leaves FQueryCCO null
    // and the next call tries again.
    if (!FQueryCCO) {
        FLarguraCCO = KVColuna::Largura(QStringLiteral("Beneficiario_ANS"), QStringLiteral("CCO"));
        // The working operator's row first; among several, the oldest, so the answer is stable.
        FQueryCCO = KVData::CreateQuery(
            QStringLiteral("select * from Beneficiario_ANS where CCO = :pCCO order by case when ID_OPERADORA = "
                           ":pID_Operadora then 0 else 1 end, BeneficiarioID"),
            false);
    }
    if (!KVColuna::Cabe(cco, FLarguraCCO))
        return TBuscaCCO::NaoEncontrado;
    FQueryCCO->SetParam(QStringLiteral("pCCO"), cco);
    FQueryCCO->SetParam(QStringLiteral("pID_Operadora"), FIdOperadora);
    FQueryCCO->Open();
    TBuscaCCO resultado = TBuscaCCO::NaoEncontrado;
    if (!FQueryCCO->Eof()) {
        // Only the first row needs a look: the sort puts the working operator's rows ahead, so
        // another operator here means the working one has no row with this CCO.
        if (FQueryCCO->FieldAsString(QStringLiteral("ID_OPERADORA")) == FIdOperadora) {
            // Copied before Close, while the query still stands on the row.
            KVCopiarLinhaBeneficiarioANS(*FQueryCCO, copia);
            resultado = TBuscaCCO::Encontrado;
        } else {
            resultado = TBuscaCCO::OutraOperadora;
        }
    }
    FQueryCCO->Close();
    return resultado;
}

std::optional<QString> TBaseANSConsultaDB::CCOPorCodigoBeneficiario(const QString& codigo)
{
    // Later calls are answered from the hash alone, so changes made to the table after the first
    // call are not seen by this object.
    if (!FCodigosCarregados) {
        // The copy has no index on the beneficiary code: one read of the operator's codes beats
        // a scan per record.
        auto q = KVData::CreateQuery(QStringLiteral("select ID_BENEFICIARIO, CCO from Beneficiario_ANS where "
                                                    "ID_OPERADORA = :pID_Operadora order by BeneficiarioID"),
                                     false);
        q->SetParam(QStringLiteral("pID_Operadora"), FIdOperadora);
        for (q->Open(); !q->Eof(); q->Next()) {
            const QString c = q->FieldAsString(QStringLiteral("ID_BENEFICIARIO")).trimmed();
            if (!FCCOPorCodigo.contains(c))
                FCCOPorCodigo.insert(c, q->FieldAsString(QStringLiteral("CCO")));
        }
        // Set only after the whole read. If the read throws, the next call starts over, and the
        // contains test leaves the codes already stored as they were.
        FCodigosCarregados = true;
    }
    const auto it = FCCOPorCodigo.constFind(codigo.trimmed());
    if (it == FCCOPorCodigo.constEnd())
        return std::nullopt;
    return it.value();
}

void KVCopiarLinhaBeneficiarioANS(const TKVQuery& q, TBeneficiario_ANSModel& m)
{
    // The three readers give an empty text, 0 or TDate(0) for a column the query lacks, so a
    // narrower select still works. The model's old value is overwritten in that case too.
    const auto s = [&q](const char* n) {
        const QString name = QString::fromLatin1(n);
        return q.HasField(name) ? q.FieldAsString(name) : QString();
    };
    const auto i = [&q](const char* n) {
        const QString name = QString::fromLatin1(n);
        return q.HasField(name) ? q.FieldAsInteger(name) : 0;
    };
    const auto d = [&q](const char* n) {
        const QString name = QString::fromLatin1(n);
        return q.HasField(name) ? q.FieldAsDate(name) : TDate(0);
    };
    m.BeneficiarioID = i("BeneficiarioID");
    m.ID_Operadora = s("ID_Operadora");
    m.ID_Beneficiario = s("ID_Beneficiario");
    m.Nome = s("Nome");
    m.Nome_Mae_beneficiario = s("Nome_Mae_beneficiario");
    m.Data_Nascimento = d("Data_Nascimento");
    m.ID_Sexo = s("ID_Sexo");
    m.CPF = s("CPF");
    m.PIS_PASEP = s("PIS_PASEP");
    m.Tipo_Endereco = s("Tipo_Endereco");
    m.Endereco = s("Endereco");
    m.Numero_Endereco = s("Numero_Endereco");
    m.Complemento_Endereco = s("Complemento_Endereco");
    m.Bairro = s("Bairro");
    m.CEP = s("CEP");
    m.ID_Municipio = i("ID_Municipio");
    m.ID_Municipio_Residencia = i("ID_Municipio_Residencia");
    m.ID_Relacao_Dependencia = i("ID_Relacao_Dependencia");
    m.ID_Beneficiario_Titular = s("ID_Beneficiario_Titular");
    m.Reside_Exterior = s("Reside_Exterior");
    m.Data_Adesao = d("Data_Adesao");
    m.Data_Cancelamento = d("Data_Cancelamento");
    m.ID_Motivo_Cancelamento = i("ID_Motivo_Cancelamento");
    m.Data_Reativacao = d("Data_Reativacao");
    m.Cobertura_Parcial = s("Cobertura_Parcial");
    m.ITENS_EXCLUIDO_COBERTURA = s("ITENS_EXCLUIDO_COBERTURA");
    m.CNPJ_Plano_Coletivo = s("CNPJ_Plano_Coletivo");
    m.CEI_Plano_Coletivo = s("CEI_Plano_Coletivo");
    m.caepfempresacontratante = s("caepfempresacontratante");
    m.CCO = s("CCO");
    m.CNS = s("CNS");
    m.RPS = s("RPS");
    m.SCPA = s("SCPA");
    m.Motivo_Nao_Envio = s("Motivo_Nao_Envio");
    m.RPS_Origem_Portabilidade = s("RPS_Origem_Portabilidade");
    m.Situacao = s("Situacao");
    m.Declaracao_Nascido_Vivo = s("Declaracao_Nascido_Vivo");
    m.REPAD = s("REPAD");
    m.TEMERRO = s("TEMERRO");
}
