#include "KV.Importacao.h"

#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Environment.h"
#include "KV.Tarefa.h"
#include "KV.Windows.AlertList.h"

#include <QElapsedTimer>
#include <QFileInfo>

EKVException KVErroInesperado(const QString& inicio, const QString& onde, const std::exception& e)
{
    const auto* kv = dynamic_cast<const EKVException*>(&e);
    const QString classe = kv ? kv->className() : QStringLiteral("Exception");
    const QString mensagem = kv ? kv->message() : QString::fromUtf8(e.what());
    const QString quebra = QStringLiteral("\r\n");
    return EKVException(inicio + quebra + quebra + (onde.isEmpty() ? QString() : onde + quebra) + classe + quebra
                        + mensagem);
}

TKVImportacao::TKVImportacao() = default;

TKVImportacao::~TKVImportacao() = default;

bool TKVImportacao::Substituir(TKVTransaction&, const std::function<bool(qint64)>&)
{
    return true;
}

QString TKVImportacao::TextoProgresso() const
{
    return KVFormatarContagem(FQtdLidos);
}

void TKVImportacao::Notificar()
{
    FSubjectInfo.Position = Posicao();
    FSubjectInfo.VarText = TextoProgresso();
    NotifyObservers();
}

qint64 TKVImportacao::BytesAGravar(const QString& nomeArquivo) const
{
    return QFileInfo(nomeArquivo).size();
}

bool TKVImportacao::Importar(const QString& nomeArquivo)
{
    IniciarExecucao();
    FQtdLidos = FQtdImportados = FQtdRejeitados = 0;
    FSubjectInfo.Position = 0;
    FSubjectInfo.VarText.clear();
    FSubjectInfo.Fase.clear();
    FSubjectInfo.StartDateTime = QDateTime::currentDateTime();
    NotifyObservers();
    // The bar's length of the reading; the steps of unknown length show a moving bar meanwhile.
    int max = FSubjectInfo.Max;
    // Undone in reverse order: the writers before their transaction rolls back, the store of
    // rejected records last (it writes what it holds in transactions of its own).
    const auto encerrar = [this] {
        Encerrar();
        FTransacao.reset();
    };
    bool lido = false;
    QString recusa;
    try {
        // A large file writes index pages all over the table's indexes: the engine's cache is
        // made large enough to write each of them once, before anything of the run holds a
        // statement.
        if (TKVConnection* conexao = KVData::DefaultConnection(); conexao && conexao->Connected())
            conexao->PrepararGravacao(BytesAGravar(nomeArquivo));
        // Creating the store reads where the previous run's ids ended (and, once in a billion
        // rows, empties it): a read that may wait in the engine, shown as a step of its own. The
        // previous run's rows go later, on an attachment of their own.
        EsperarNoMotor(QStringLiteral("Preparando as linhas rejeitadas"), TMedidaMotor::mmGravados,
                       [this] { FRejeitados = CriarRejeitados(); });
        if (Abrir(nomeArquivo)) {
            max = FSubjectInfo.Max;
            FTransacao = std::make_unique<TKVTransaction>(nullptr, TKVTransaction::TKind::Batch);
            const auto substituir = [&] {
                const auto aCadaLote = FaseEmLotes(QStringLiteral("Removendo os registros anteriores"));
                return Substituir(*FTransacao, aCadaLote) || Cancelar();
            };
            const auto ler = [&] {
                Fase(QStringLiteral("Lendo o arquivo"), max);
                return Percorrer();
            };
            lido = Preparar(*FTransacao) && substituir() && ler();
            if (lido) {
                Descarregar();
                recusa = Recusa();
            }
        }
        if (FSubjectInfo.Max > 0)
            max = FSubjectInfo.Max;
        if (FRejeitados) {
            EsperarNoMotor(QStringLiteral("Gravando as linhas rejeitadas"), TMedidaMotor::mmGravados,
                           [this] { FRejeitados->Gravar(); });
        }
        // A cancel given while the rejected lines were written is still in time.
        if (lido && recusa.isEmpty() && CancelamentoPedido())
            lido = Cancelar();
        if (lido && recusa.isEmpty()) {
            EsperarNoMotor(QStringLiteral("Gravando as alterações no banco de dados"), TMedidaMotor::mmGravados,
                           [this] { FTransacao->Commit(); });
            // The work is stored: a cancel from here can undo nothing, and stops no statement.
            if (TKVTarefa::TExecucao* tarefa = TKVTarefa::TExecucao::Atual())
                tarefa->DefinirInterrupcao({});
        }
        FSubjectInfo.Max = max;
    } catch (const std::exception& e) {
        FSubjectInfo.Max = max;
        const QString local = Onde();
        encerrar();
        FRejeitados.reset();   // writes what it holds; a failure there is its own to log
        FQtdImportados = 0;
        const EKVException erro = KVErroInesperado(FInicioErro, local, e);
        Falhar(erro.message());
        throw erro;
    }
    encerrar();
    FRejeitados.reset();
    if (!lido || !recusa.isEmpty())
        FQtdImportados = 0;
    KVEnvironment::GCCollector();
    if (lido && recusa.isEmpty() && !TabelaGravada().isEmpty()) {
        EsperarNoMotor(QStringLiteral("Atualizando os índices"), TMedidaMotor::mmLidos,
                       [this] { KVData::AtualizarEstatisticas(TabelaGravada(), FQtdImportados); });
        FSubjectInfo.Max = max;
    }
    FSubjectInfo.Fase.clear();
    FSubjectInfo.Position = FSubjectInfo.Max;
    FSubjectInfo.VarText = TextoProgresso();
    FSubjectInfo.FinishDateTime = QDateTime::currentDateTime();
    NotifyObservers();
    if (!lido)
        return false;   // Falhar or Cancelar said why
    if (!recusa.isEmpty())
        return Falhar(recusa);
    return Concluir();
}

bool TKVImportacao::Percorrer()
{
    int contador = 0;
    // As a job, the count shown also moves when the records come slowly (the engine writing
    // pages its cache lets go of): a few times a second at least.
    const bool porTempo = TKVTarefa::TExecucao::Atual() != nullptr;
    QElapsedTimer desdeAUltima;
    desdeAUltima.start();
    // A record's reading and storing may block inside the engine for seconds (an insert waiting
    // while the full cache writes pages out): the watcher tells the bytes written meanwhile.
    const auto umRegistro = [this] {
        if (!LerRegistro())
            return false;
        ++FQtdLidos;
        GravarRegistro();
        return true;
    };
    TVigiaMotor vigia(*this, TMedidaMotor::mmGravados);
    while (vigia.Dentro(umRegistro)) {
        // A record may refuse the whole file; the step has said why.
        if (Resultado() == TKVResultadoProcesso::rpErro)
            return false;
        if (++contador >= FNotificarACada || (porTempo && desdeAUltima.hasExpired(250))) {
            contador = 0;
            desdeAUltima.restart();
            Notificar();
        }
        if (CancelamentoPedido())
            return Cancelar();
    }
    // The steps that follow show the whole file's count, not the last step's (they carry it).
    FSubjectInfo.Position = Posicao();
    FSubjectInfo.VarText = TextoProgresso();
    // A reading that stopped short has said why.
    return Resultado() != TKVResultadoProcesso::rpErro;
}

void TKVImportacao::Rejeitar(const TKVRegistroRejeitado& registro, const TKVAlertList& criticas)
{
    ++FQtdRejeitados;
    if (FRejeitados) {
        FRejeitados->Guardar(registro, criticas);
        return;
    }
    const QString linha = QString::number(registro.Linha);
    const QString prefixo = QStringLiteral("Linha ") + linha + QStringLiteral(": ");
    for (int i = 0; i < criticas.Count(); ++i) {
        TKVAlert alerta = criticas.GetAlert(i);
        // A critique that already names its line keeps its text.
        if (!alerta.Text.startsWith(prefixo))
            alerta.Text = prefixo + alerta.Text;
        alerta.Moviment = linha;
        FAlertList.AddAlert(alerta);
    }
}

void TKVImportacao::Rejeitar(const TKVRegistroRejeitado& registro, const QString& critica)
{
    TKVAlertList criticas;
    criticas.AddError(critica);
    Rejeitar(registro, criticas);
}
