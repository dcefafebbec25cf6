/*
 * Imports movement lines for one operator and quarter: each record has its municipality codes
 * corrected, is checked by the rules engine, and is then either written on the run's transaction
 * or handed to the store of rejected lines. Preparar builds the run's state (engine, look-up, next
 * id, writer), and Encerrar drops it. Substituir and the methods that handle a record use that
 * state without testing for it, so they are valid only between those two calls.
 */
#include "ImportaMovimento.Comum.h"

#include "DOVRIN.Lib.h"
#include "GenericoValida.h"
#include "ImportaErro.h"
#include "KV.Data.Coluna.h"
#include "KV.Data.h"
#include "KV.Dominio.Exclusao.h"
#include "KV.Gravador.Modelo.h"
#include "Movimento.Base.Entity.h"
#include "OperadoraOpcao.Entity.h"
#include "Processo.Comum.h"

// The state of one run: the working context, the rules, the prefill's look-up, the next id and
// the writer on the run's transaction.
struct TImportaMovimento::TExecucao
{
    TExecucao(TKVTransaction& transacao, const TParTrabalho& par)
        : Operadora(par.Operadora), Trimestre(par.Competencia), Gravador(transacao)
    {
    }

    QString Operadora;
    QString Trimestre;
    std::unique_ptr<IGenericoValida> Motor;
    std::unique_ptr<TKVQuery> Copia;   // the prefill's look-up, when the prefill applies
    int LarguraCCO = 0;
    // Read once, when the run's state is built; TomarID then counts on in memory without another
    // query.
    int ProximoID = KVData::GetNextId(QStringLiteral("Movimento"), QStringLiteral("MovimentoID"));
    TKVGravadorModelo<TMovimentoModel> Gravador;
};

TImportaMovimento::TImportaMovimento(TParTrabalho par, TFabricaMotor fabrica)
    : TComParTrabalho(par), FFabrica(std::move(fabrica))
{
    // The default factory holds its own copy of par, so it stays usable after the constructor
    // returns.
    if (!FFabrica)
        FFabrica = [par] { return std::make_unique<TGenericoValida>(par); };
    FNotificarACada = 50;
}

TImportaMovimento::~TImportaMovimento() = default;

std::unique_ptr<IKVRejeitados> TImportaMovimento::CriarRejeitados()
{
    return std::make_unique<TImportaErro>();
}

bool TImportaMovimento::Preparar(TKVTransaction& transacao)
{
    FExecucao = std::make_unique<TExecucao>(transacao, Par());
    TExecucao& run = *FExecucao;
    // A run that imports with errors gets neither engine nor look-up: Processar must not touch
    // Motor then, and Preencher always answers false.
    if (FImportarComErro)
        return true;
    run.Motor = FFabrica();
    // Without an engine no movement may pass unchecked.
    if (!run.Motor)
        return Falhar(TGenericoValidaFactory::MensagemSemMotor());
    // A negative FForcarBaseANS leaves the choice to the operator's stored option; 1 forces the
    // prefill on, and 0 or any other value forces it off.
    const bool baseANS = FForcarBaseANS >= 0 ? FForcarBaseANS == 1 : TOperadoraOpcaoDAL(Par()).GetVerificarBaseANS();
    if (baseANS) {
        const QString tabela = KVProcesso::TabelaBaseANS();
        run.LarguraCCO = KVColuna::Largura(tabela, QStringLiteral("CCO"));
        run.Copia = KVData::CreateQuery();
        run.Copia->SQL() << QStringLiteral("select * from ") + tabela
                                + QStringLiteral(" where id_operadora = :pid_operadora and cco = :pcco");
        // The operator is bound once for the run; Preencher changes only pcco.
        run.Copia->SetParam(QStringLiteral("pid_operadora"), run.Operadora);
    }
    return true;
}

bool TImportaMovimento::Substituir(TKVTransaction& transacao, const std::function<bool(qint64)>& aCadaLote)
{
    if (!FExcluirExistentes)
        return true;
    FSubjectInfo.VarText = QStringLiteral("Excluindo os movimentos existentes...");
    NotifyObservers();
    const bool excluiu = KVExcluirComCriticas(
        transacao, TKVTabelaComCriticas::Movimento(),
        QStringLiteral("id_operadora = :pid_operadora and id_trimestre = :pid_trimestre"),
        {{QStringLiteral("pid_operadora"), FExecucao->Operadora}, {QStringLiteral("pid_trimestre"), FExecucao->Trimestre}},
        aCadaLote);
    FSubjectInfo.VarText.clear();
    return excluiu;
}

void TImportaMovimento::Encerrar()
{
    FExecucao.reset();
}

QString TImportaMovimento::Recusa() const
{
    // An empty text means no refusal. With 3 lines rejected, the run is refused only when both
    // options are off.
    if (FImportarComErro || FDesconsiderarComErro || QtdRejeitados() == 0)
        return {};
    return QString::number(QtdRejeitados())
           + QStringLiteral(" movimento(s) rejeitado(s). Pela opção \"Reportar os erros e não importar nenhum "
                            "procedimento\", nenhum movimento foi importado.");
}

int TImportaMovimento::ProximoID() const
{
    return FExecucao->ProximoID;
}

int TImportaMovimento::TomarID()
{
    // Hands out the current id and then advances: at 501 it returns 501, and ProximoID shows 502
    // afterwards.
    return FExecucao->ProximoID++;
}

void TImportaMovimento::Identificar(TMovimentoModel& m) const
{
    m.ID_OPERADORA = FExecucao->Operadora;
    m.ID_TRIMESTRE = FExecucao->Trimestre;
}

bool TImportaMovimento::Preencher(TMovimentoModel& m, const QString& cco)
{
    TExecucao& run = *FExecucao;
    // A CCO wider than the column can match no row, so it skips the query; the model stays
    // untouched.
    if (!run.Copia || cco.isEmpty() || !KVColuna::Cabe(cco, run.LarguraCCO))
        return false;
    run.Copia->SetParam(QStringLiteral("pcco"), cco);
    run.Copia->Open();
    const bool achou = !run.Copia->Eof();
    if (achou) {
        // The copy from the register can overwrite what the caller has already set, so the id, the
        // type and the CCO are kept aside and put back.
        const int id = m.MovimentoID;
        const QString tipo = m.ID_TIPO_MOVIMENTO;
        const QString ccoLido = m.CCO;
        KVData::GetValuesFromDataset(*run.Copia, m);
        // The register's own columns are no movement data.
        m.MovimentoID = id;
        m.ID_TIPO_MOVIMENTO = tipo;
        m.CCO = ccoLido;
        Identificar(m);
        m.TemErro.clear();
        m.PROCESSADO.clear();
    }
    run.Copia->Close();
    return achou;
}

bool TImportaMovimento::Processar(int linha, const QString& texto, TMovimentoModel& m)
{
    TExecucao& run = *FExecucao;
    // Corrected before the check, so that the engine judges the same codes that are stored.
    m.ID_MUNICIPIO = TDOVRINLib::CorrigirMunicipio(m.ID_MUNICIPIO);
    m.ID_MUNICIPIO_RESIDENCIA = TDOVRINLib::CorrigirMunicipio(m.ID_MUNICIPIO_RESIDENCIA);
    if (FImportarComErro) {
        m.TemErro = QStringLiteral("I");
    } else {
        run.Motor->ValidarMovimento(m);
        // Any alert rejects the line, a warning as much as an error, and false tells the caller
        // that no movement was written.
        if (run.Motor->GetAlertList().Count() > 0) {
            Rejeitar(linha, texto, m, run.Motor->GetAlertList());
            return false;
        }
    }
    run.Gravador.Gravar(m);
    Importado();
    return true;
}

void TImportaMovimento::Rejeitar(int linha, const QString& texto, const TMovimentoModel& m, const TKVAlertList& alertas)
{
    // The qualifier is needed because this overload hides the base class's Rejeitar.
    TKVImportacao::Rejeitar({linha, texto, m.ID_BENEFICIARIO, m.NOME, m.CCO, m.CPF, m.ID_TIPO_MOVIMENTO}, alertas);
}
