#include "ImportaMovimento.Comum.h"

#include "DOVRIN.Lib.h"
#include "GenericoValida.h"
#include "ImportaErro.h"
#include "KV.Data.Coluna.h"
#include "KV.Data.h"
#include "KV.Dominio.Exclusao.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Environment.h"
#include "Movimento.Base.Entity.h"
#include "OperadoraOpcao.Entity.h"
#include "Processo.Comum.h"

namespace {
constexpr int kNotificarACada = 50;
}

// The state of one run, in the order it is built and the reverse order it is undone: the
// writer goes before its transaction rolls back, the store last (it writes what is pending).
struct TImportaMovimento::TExecucao
{
    explicit TExecucao(const TParTrabalho& par) : Operadora(par.Operadora), Trimestre(par.Competencia) {}

    QString Operadora;
    QString Trimestre;
    TImportaErro Rejeitados;
    std::unique_ptr<IGenericoValida> Motor;
    std::unique_ptr<TKVQuery> Copia;   // the prefill's look-up, when the prefill applies
    int LarguraCCO = 0;
    int ProximoID = KVData::GetNextId(QStringLiteral("Movimento"), QStringLiteral("MovimentoID"));
    int Contador = 0;
    TKVTransaction Transacao{nullptr, TKVTransaction::TKind::Batch};
    TKVGravadorModelo<TMovimentoModel> Gravador{Transacao};
};

TImportaMovimento::TImportaMovimento(TFabricaMotor fabrica) : FFabrica(std::move(fabrica))
{
    if (!FFabrica)
        FFabrica = [] { return std::make_unique<TGenericoValida>(); };
}

TImportaMovimento::~TImportaMovimento() = default;

bool TImportaMovimento::Importar(const std::function<bool()>& ler, const std::function<QString()>& onde)
{
    IniciarExecucao();
    FQtdLidos = FQtdImportados = FQtdRejeitados = 0;
    NotifyObservers();
    const bool todosOuNenhum = !FImportarComErro && !FDesconsiderarComErro;
    bool lido = false;
    bool recusado = false;
    try {
        FExecucao = std::make_unique<TExecucao>(Par());
        TExecucao& run = *FExecucao;
        if (!FImportarComErro) {
            run.Motor = FFabrica();
            const bool baseANS = FForcarBaseANS >= 0 ? FForcarBaseANS == 1 : TOperadoraOpcaoDAL().GetVerificarBaseANS();
            if (baseANS) {
                const QString tabela = KVProcesso::TabelaBaseANS();
                run.LarguraCCO = KVColuna::Largura(tabela, QStringLiteral("CCO"));
                run.Copia = KVData::CreateQuery();
                run.Copia->SQL() << QStringLiteral("select * from ") + tabela
                                        + QStringLiteral(" where id_operadora = :pid_operadora and cco = :pcco");
                run.Copia->SetParam(QStringLiteral("pid_operadora"), run.Operadora);
            }
        }
        // Without an engine no movement may pass unchecked.
        lido = FImportarComErro || run.Motor ? ExcluirExistentes() && ler()
                                             : Falhar(TGenericoValidaFactory::MensagemSemMotor());
        run.Rejeitados.CommitUpdates();
        recusado = lido && todosOuNenhum && FQtdRejeitados > 0;
        if (lido && !recusado)
            run.Transacao.Commit();
    } catch (const std::exception& e) {
        const QString local = FExecucao ? onde() : QString();
        FExecucao.reset();   // rolls back; the store keeps what it found
        FQtdImportados = 0;
        const EKVException erro = KVProcesso::ErroInesperado(QStringLiteral("Erro durante o processo de Importação."), local, e);
        Falhar(erro.message());
        throw erro;
    }
    FExecucao.reset();
    FSubjectInfo.Position = FSubjectInfo.Max;
    NotifyObservers();
    KVEnvironment::GCCollector();
    if (!lido || recusado)
        FQtdImportados = 0;
    if (!lido)
        return false;
    if (recusado)
        return Falhar(QString::number(FQtdRejeitados)
                      + QStringLiteral(" movimento(s) rejeitado(s). Pela opção \"Reportar os erros e não importar nenhum "
                                       "procedimento\", nenhum movimento foi importado."));
    return Concluir();
}

bool TImportaMovimento::ExcluirExistentes()
{
    if (!FExcluirExistentes)
        return true;
    TExecucao& run = *FExecucao;
    FSubjectInfo.VarText = QStringLiteral("Excluindo os movimentos existentes...");
    NotifyObservers();
    const bool excluiu = KVProcesso::ExcluirComCriticasEmLotes(
        run.Transacao, TKVTabelaComCriticas::Movimento(),
        QStringLiteral("id_operadora = :pid_operadora and id_trimestre = :pid_trimestre"),
        {{QStringLiteral("pid_operadora"), run.Operadora}, {QStringLiteral("pid_trimestre"), run.Trimestre}},
        [this](qint64) {
            NotifyObservers();
            return !CancelamentoPedido();
        });
    FSubjectInfo.VarText.clear();
    return excluiu || Cancelar();
}

int TImportaMovimento::ProximoID() const
{
    return FExecucao->ProximoID;
}

int TImportaMovimento::TomarID()
{
    return FExecucao->ProximoID++;
}

void TImportaMovimento::Identificar(TMovimentoModel& m) const
{
    m.ID_OPERADORA = FExecucao->Operadora;
    m.ID_TRIMESTRE = FExecucao->Trimestre;
}

bool TImportaMovimento::Seguir()
{
    ++FQtdLidos;
    if (++FExecucao->Contador >= kNotificarACada) {
        FExecucao->Contador = 0;
        NotifyObservers();
        KVEnvironment::GCCollector();
    }
    return !CancelamentoPedido();
}

bool TImportaMovimento::Preencher(TMovimentoModel& m, const QString& cco)
{
    TExecucao& run = *FExecucao;
    if (!run.Copia || cco.isEmpty() || !KVColuna::Cabe(cco, run.LarguraCCO))
        return false;
    run.Copia->SetParam(QStringLiteral("pcco"), cco);
    run.Copia->Open();
    const bool achou = !run.Copia->Eof();
    if (achou) {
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
    m.ID_MUNICIPIO = TDOVRINLib::CorrigirMunicipio(m.ID_MUNICIPIO);
    m.ID_MUNICIPIO_RESIDENCIA = TDOVRINLib::CorrigirMunicipio(m.ID_MUNICIPIO_RESIDENCIA);
    if (FImportarComErro) {
        m.TemErro = QStringLiteral("I");
    } else {
        run.Motor->ValidarMovimento(m);
        if (run.Motor->GetAlertList().Count() > 0) {
            Rejeitar(linha, texto, m, run.Motor->GetAlertList());
            return false;
        }
    }
    run.Gravador.Gravar(m);
    ++FQtdImportados;
    return true;
}

void TImportaMovimento::Rejeitar(int linha, const QString& texto, const TMovimentoModel& m, const TKVAlertList& alertas)
{
    FExecucao->Rejeitados.SalvarErro(linha, texto, m);
    FExecucao->Rejeitados.SalvarAlertas(alertas);
    ++FQtdRejeitados;
}
