#include "ImportaErro.h"

#include <QDebug>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "Beneficiario.Base.Entity.h"
#include "DOVRIN.Lib.h"
#include "KV.Data.Batch.h"
#include "KV.Data.Paralela.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.Tarefa.h"
#include "KV.TextFile.h"
#include "KV.Windows.AlertList.h"
#include "Movimento.Base.Entity.h"

namespace {

QString Cortar(const QString& v, int n)
{
    return v.size() > n ? v.left(n) : v;
}

// Blank text travels as NULL.
void Texto(TKVBatchWriter& w, int i, const QString& v, int n)
{
    if (v.trimmed().isEmpty())
        w.SetNull(i);
    else
        w.SetString(i, Cortar(v, n));
}

const QStringList kColunasLinha{
    QStringLiteral("IMPORTAID"), QStringLiteral("LINHA"), QStringLiteral("CONTEUDOLINHA"), QStringLiteral("CONTEUDOORIGINAL"),
    QStringLiteral("ID_BENEFICIARIO"), QStringLiteral("NOME"), QStringLiteral("CCO"), QStringLiteral("CPF"),
    QStringLiteral("ID_TIPO_MOVIMENTO"), QStringLiteral("ERROID"), QStringLiteral("CONTEUDOCAMPO"), QStringLiteral("TIPOALERTA")};
const QStringList kColunasCritica{QStringLiteral("IMPORTAERROID"), QStringLiteral("IMPORTAID"), QStringLiteral("ERROID"),
                                  QStringLiteral("CONTEUDOCAMPO"), QStringLiteral("TIPOALERTA")};

QString Insercao(const QString& tabela, const QStringList& colunas)
{
    QStringList marcas;
    for (qsizetype i = 0; i < colunas.size(); ++i)
        marcas.append(QStringLiteral("?"));
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
}

} // namespace

// An over-long line keeps as many characters as the row holds.
static_assert(TImportaErro::kConteudoNaLinha >= TKVLeitorCSV::InicioLinhaLonga);

// The store's rows go in groups of consecutive lines, each line with its critiques, to
// kEscritores writers, each a thread of its own with an attachment of its own (the engine runs
// the inserts of different attachments at once; those of one attachment one at a time), in
// turn: the import reads and checks the next lines while the engine stores the last ones. A
// writer runs what it is given in order, on a transaction it holds until the store commits;
// a line and its critiques go to the same one, so the critique's key finds its line in the same
// transaction. A few groups wait at most (a long line is 128 KB). A failure stops the rows after
// it on that writer and reaches the import when it next gives that writer rows, or at the wait.
class TImportaErro::TEscritor
{
public:
    // What the writer's thread holds: the transaction open on its attachment, with the inserts.
    struct TEstado
    {
        TKVConnection& Conexao;
        std::unique_ptr<TKVTransaction> Transacao;
        std::unique_ptr<TKVBatchWriter> Linhas;
        std::unique_ptr<TKVBatchWriter> Criticas;

        void Abrir()
        {
            if (Transacao)
                return;
            Transacao = std::make_unique<TKVTransaction>(&Conexao, TKVTransaction::TKind::Batch);
            Linhas = std::make_unique<TKVBatchWriter>(*Transacao, Insercao(QStringLiteral("Importa"), kColunasLinha));
            Criticas =
                std::make_unique<TKVBatchWriter>(*Transacao, Insercao(QStringLiteral("ImportaErro"), kColunasCritica));
        }
        // The statements belong to the transaction: they go with it, and the next rows open both
        // again.
        void Comprometer()
        {
            Criticas.reset();
            Linhas.reset();
            if (const std::unique_ptr<TKVTransaction> transacao = std::move(Transacao))
                transacao->Commit();
        }
    };
    using TComando = std::function<void(TEstado&)>;

    // The attachment is made (and used, and closed) on the writer's thread, with the settings
    // of the caller's default connection, copied here.
    TEscritor() : FAjustes(TKVAjustesConexao::De())
    {
        FThread = std::thread([this] { Rodar(); });
    }
    ~TEscritor()
    {
        {
            const std::lock_guard<std::mutex> trava(FMutex);
            FFim = true;
        }
        FTem.notify_one();
        FThread.join();
    }

    void Enviar(TComando comando)
    {
        std::unique_lock<std::mutex> trava(FMutex);
        if (FFila.size() >= kFila) {
            FProdutorEspera = true;
            FVaga.wait(trava, [this] { return FFila.size() < kFila / 2 || FErro; });
            FProdutorEspera = false;
        }
        Relancar();
        FFila.push_back(std::move(comando));
        if (FConsumidorEspera)
            FTem.notify_one();
    }

    // Until everything sent ran.
    void Esperar()
    {
        std::unique_lock<std::mutex> trava(FMutex);
        FProdutorEspera = true;
        FVaga.wait(trava, [this] { return (FFila.empty() && !FOcupado) || FErro; });
        FProdutorEspera = false;
        Relancar();
    }

private:
    static constexpr size_t kFila = 4;

    // Called with the mutex held: the failure once, the rows after it dropped.
    void Relancar()
    {
        if (!FErro)
            return;
        const std::exception_ptr erro = std::exchange(FErro, nullptr);
        std::rethrow_exception(erro);
    }

    // The statements and the transaction go before the attachment; one left open (after a
    // failure) is rolled back.
    void Rodar()
    {
        TKVConnection conexao;
        FAjustes.Aplicar(conexao);
        TEstado estado{conexao, nullptr, nullptr, nullptr};
        std::unique_lock<std::mutex> trava(FMutex);
        FOcupado = true;
        trava.unlock();
        try {
            conexao.Connect();
        } catch (...) {
            // Told at the first rows; the later ones fail for want of the attachment.
            trava.lock();
            FErro = std::current_exception();
            trava.unlock();
        }
        trava.lock();
        for (;;) {
            if (FFila.empty()) {
                FOcupado = false;
                if (FProdutorEspera)
                    FVaga.notify_one();
                if (FFim)
                    break;
                FConsumidorEspera = true;
                FTem.wait(trava, [this] { return !FFila.empty() || FFim; });
                FConsumidorEspera = false;
                continue;
            }
            TComando comando = std::move(FFila.front());
            FFila.pop_front();
            FOcupado = true;
            if (FProdutorEspera && FFila.size() < kFila / 2)
                FVaga.notify_one();
            trava.unlock();
            std::exception_ptr erro;
            try {
                comando(estado);
            } catch (...) {
                erro = std::current_exception();
            }
            comando = nullptr;
            trava.lock();
            if (erro) {
                FErro = erro;
                FFila.clear();
            }
        }
        trava.unlock();
        estado.Criticas.reset();
        estado.Linhas.reset();
        estado.Transacao.reset();
        conexao.Disconnect();
    }

    const TKVAjustesConexao FAjustes;
    std::mutex FMutex;
    std::condition_variable FTem;    // something waits, or the end
    std::condition_variable FVaga;   // room in the queue, or all ran
    std::deque<TComando> FFila;
    std::exception_ptr FErro;
    bool FOcupado = false;
    bool FFim = false;
    bool FProdutorEspera = false;
    bool FConsumidorEspera = false;
    std::thread FThread;
};

TImportaErro::TImportaErro()
{
    // The ids go on from the previous run's: the readers tell the runs apart by them, and the
    // new keys never meet the deleted ones in the indexes. The ids after the rows last committed
    // are kept with the run shown; rows above them (written by anything but the store) are
    // looked for from there on, a read of a few index entries. No statement of the run reads the
    // older rows: they are deleted on another attachment meanwhile and may wait for the engine's
    // collection, which a read of them would do on this run's time.
    auto q = KVData::CreateQuery(
        QStringLiteral("select PROXIMOID, PROXIMOERROID from ImportaExecucao where ID = 1"), true);
    const int deLinhas = q->Eof() ? 0 : q->FieldAsInteger(QStringLiteral("PROXIMOID"));
    const int deCriticas = q->Eof() ? 0 : q->FieldAsInteger(QStringLiteral("PROXIMOERROID"));
    bool deNovo = false;
    const auto proximo = [&](const QString& sql, int desde) {
        KVData::PrepareQuery(*q, sql, false);
        q->SetParam(QStringLiteral("pDesde"), desde);
        q->Open();
        const int id = std::max(desde, q->Eof() ? 1 : q->FieldAsInteger(QStringLiteral("id_max")) + 1);
        deNovo = deNovo || id > kMaiorIdInicial;
        return id > kMaiorIdInicial ? 1 : std::max(id, 1);
    };
    FImportaID = proximo(QStringLiteral("select max(IMPORTAID) as id_max from Importa where IMPORTAID >= :pDesde"),
                         deLinhas);
    FImportaErroID = proximo(QStringLiteral("select max(IMPORTAERROID) as id_max from ImportaErro "
                                            "where IMPORTAERROID >= :pDesde"),
                             deCriticas);
    // Once in a billion rows the ids start again from 1, below the rows there: those go first.
    if (deNovo)
        TDOVRINLib::LimparTabelaErros();
    FPrimeiroID = FImportaID;
    for (int i = 0; i < kEscritores; ++i)
        FEscritores.push_back(std::make_unique<TEscritor>());
}

TImportaErro::~TImportaErro()
{
    try {
        CommitUpdates();
    } catch (const std::exception& e) {
        qWarning() << "Importa:" << e.what();
    }
    // What a failure left queued runs, and what it left open is rolled back, on each writer.
    FEscritores.clear();
    EsperarRemocao();
}

void TImportaErro::AdicionarLinha(const TLinha& l, int ImportaID)
{
    if (ImportaID != 0)
        FImportaID = ImportaID;
    FAberta = true;
    EnviarLinhaPendente();
    // A group ends at a line, so that the critiques go with their line.
    if (static_cast<int>(FGrupo.Linhas.size()) >= kLote)
        EnviarGrupo();
    // The row waits for its first critique, which it carries.
    FPendente = l;
    FLinhaPendente = FImportaID;
    ++FImportaID;
}

void TImportaErro::EnviarGrupo()
{
    if (FGrupo.Linhas.empty() && FGrupo.Criticas.empty())
        return;
    TEscritor& escritor = *FEscritores[static_cast<size_t>(FProximoEscritor)];
    FProximoEscritor = (FProximoEscritor + 1) % static_cast<int>(FEscritores.size());
    escritor.Enviar([grupo = std::exchange(FGrupo, {})](TEscritor::TEstado& e) {
        e.Abrir();
        for (const TLinhaEnviada& l : grupo.Linhas) {
            PreencherLinha(*e.Linhas, l);
            e.Linhas->Execute();
        }
        for (const TCriticaEnviada& c : grupo.Criticas) {
            e.Criticas->SetInteger(0, c.Id);
            e.Criticas->SetInteger(1, c.ImportaID);
            PreencherCritica(*e.Criticas, 2, c.Critica);
            e.Criticas->Execute();
        }
    });
}

void TImportaErro::PreencherLinha(TKVBatchWriter& w, const TLinhaEnviada& e)
{
    const TLinha& l = e.Linha;
    w.SetInteger(0, e.Id);
    w.SetInteger(1, l.Linha);
    // A short text in the row (one compressed record), a longer one in the BLOB (a record of
    // its own, uncompressed).
    const bool curto = l.ConteudoOriginal.size() <= kConteudoNaLinha;
    if (l.ConteudoOriginal.isEmpty() || !curto)
        w.SetNull(2);
    else
        w.SetString(2, l.ConteudoOriginal);
    if (l.ConteudoOriginal.isEmpty() || curto)
        w.SetNull(3);
    else
        w.SetString(3, l.ConteudoOriginal);
    Texto(w, 4, l.ID_Beneficiario, 30);
    Texto(w, 5, l.Nome, 60);
    Texto(w, 6, l.CCO, 12);
    Texto(w, 7, l.CPF, 11);
    Texto(w, 8, l.ID_Tipo_Movimento, 2);
    if (e.ComCritica) {
        PreencherCritica(w, kPrimeiraColunaCritica, e.Critica);
    } else {
        for (int i = kPrimeiraColunaCritica; i < kPrimeiraColunaCritica + 3; ++i)
            w.SetNull(i);
    }
}

void TImportaErro::EnviarLinhaPendente()
{
    if (FLinhaPendente == 0)
        return;
    const int id = std::exchange(FLinhaPendente, 0);
    FGrupo.Linhas.push_back({id, std::move(FPendente), false, {}});
    FPendente = {};
    ++FLinhasEnviadas;
}

void TImportaErro::PreencherCritica(TKVBatchWriter& w, int primeira, const TCritica& c)
{
    w.SetString(primeira, Cortar(c.ErroID, 4));
    Texto(w, primeira + 1, c.Conteudo, 100);
    w.SetString(primeira + 2, Cortar(c.TipoAlerta, 5));
}

void TImportaErro::SalvarErro(int numLinha, const QString& conteudoOriginal, const TMovimentoModel& Model)
{
    SalvarErro(numLinha, conteudoOriginal, FImportaID, Model);
}

void TImportaErro::SalvarErro(int numLinha, const QString& conteudoOriginal, int ImportaID, const TMovimentoModel& Model)
{
    AdicionarLinha({numLinha, conteudoOriginal, Model.ID_BENEFICIARIO, Model.NOME, Model.CCO, Model.CPF,
                    Model.ID_TIPO_MOVIMENTO},
                   ImportaID);
}

void TImportaErro::SalvarErro(int numLinha, const QString& conteudoOriginal, int id, const TBeneficiarioModel& Model)
{
    AdicionarLinha({numLinha, conteudoOriginal, Model.ID_BENEFICIARIO, Model.NOME, Model.CCO, Model.CPF, QString()}, id);
}

void TImportaErro::Guardar(const TKVRegistroRejeitado& r, const TKVAlertList& criticas)
{
    AdicionarLinha({r.Linha, r.Texto, r.IdBeneficiario, r.Nome, r.CCO, r.CPF, r.TipoMovimento}, 0);
    SalvarAlertas(criticas);
}

void TImportaErro::AdicionarCritica(const QString& erroID, const QString& conteudo, const QString& tipoAlerta,
                                    int ImportaErroID, int ImportaID)
{
    if (ImportaErroID != 0)
        FImportaErroID = ImportaErroID;
    if (ImportaID != 0)
        FImportaID = ImportaID + 1;
    FAberta = true;
    if (FLinhaPendente != 0 && FLinhaPendente == FImportaID - 1) {
        const int id = std::exchange(FLinhaPendente, 0);
        FGrupo.Linhas.push_back({id, std::move(FPendente), true, {erroID, conteudo, tipoAlerta}});
        FPendente = {};
    } else {
        EnviarLinhaPendente();
        FGrupo.Criticas.push_back({FImportaErroID, FImportaID - 1, {erroID, conteudo, tipoAlerta}});
        ++FImportaErroID;
    }
    ++FLinhasEnviadas;
    if (++FQtdErro >= FProximaGravacao) {
        FProximaGravacao += std::min(FProximaGravacao, kMaiorGrupo);
        EnviarLinhaPendente();
        Comprometer();
    }
}

void TImportaErro::SalvarErroLancamento(const QString& msgErro, const QString& tipoAlerta, int ImportaErroID,
                                        int ImportaID)
{
    AdicionarCritica(QStringLiteral("0000"), msgErro, tipoAlerta, ImportaErroID, ImportaID);
}

void TImportaErro::SalvarErroLancamento(const QString& ErroID, const QString& conteudoCampo, int ImportaErroID,
                                        int ImportaID, const QString& tipoAlerta)
{
    // "0" is the code of a critique without a catalogue entry; the catalogue calls it "0000".
    const QString codigo = ErroID.trimmed();
    AdicionarCritica(codigo.isEmpty() || codigo == QLatin1String("0") ? QStringLiteral("0000") : codigo, conteudoCampo,
                     tipoAlerta, ImportaErroID, ImportaID);
}

void TImportaErro::SalvarAlertas(const TKVAlertList& alertas)
{
    for (int i = 0; i < alertas.Count(); ++i) {
        const TKVAlert& a = alertas.GetAlert(i);
        const QString tipo = a.AlertType == TAlertType::atWarning ? QStringLiteral("Aviso") : QStringLiteral("Erro");
        const QString codigo = a.AlertID.trimmed();
        if (codigo.isEmpty() || codigo == QLatin1String("0") || codigo == QLatin1String("0000"))
            SalvarErroLancamento(a.Text, tipo, 0, 0);
        else
            SalvarErroLancamento(codigo, a.Content, 0, 0, tipo);
    }
}

void TImportaErro::Comprometer()
{
    EnviarGrupo();
    for (const auto& escritor : FEscritores)
        escritor->Esperar();
    const bool mostrar = !FMostrada;
    // The run's marker goes with the first writer's rows. The commit that shows this run
    // commits them before the others': a kill in between shows this run (part of its rows),
    // never its rows with the previous run. Later commits go together.
    FEscritores.front()->Enviar(
        [primeiro = FPrimeiroID, proximo = FImportaID, proximoErro = FImportaErroID](TEscritor::TEstado& e) {
            e.Abrir();
            {
                TKVBatchWriter execucao(*e.Transacao,
                                        QStringLiteral("update or insert into ImportaExecucao (ID, PRIMEIROID, "
                                                       "PROXIMOID, PROXIMOERROID) values (1, ?, ?, ?) matching (ID)"));
                execucao.SetInteger(0, primeiro);
                execucao.SetInteger(1, proximo);
                execucao.SetInteger(2, proximoErro);
                execucao.Execute();
            }
            e.Comprometer();
        });
    if (mostrar)
        FEscritores.front()->Esperar();
    for (size_t i = 1; i < FEscritores.size(); ++i)
        FEscritores[i]->Enviar([](TEscritor::TEstado& e) { e.Comprometer(); });
    for (const auto& escritor : FEscritores)
        escritor->Esperar();
    FAberta = false;
    if (mostrar) {
        FMostrada = true;
        IniciarRemocao();
    }
}

void TImportaErro::CommitUpdates()
{
    // A run that rejected nothing replaces the previous run all the same.
    if (!FMostrada)
        FAberta = true;
    if (FAberta) {
        EnviarLinhaPendente();
        Comprometer();
    }
    EsperarRemocao();
}

void TImportaErro::IniciarRemocao()
{
    const int primeiro = FPrimeiroID;
    FRemocao.reset(KVTarefaBanco::Nova(
        [primeiro](TKVConnection& conexao, TKVTarefa::TExecucao&) {
            // The further critiques first: the lines' cascading key then finds none to walk.
            TKVTransaction transacao(&conexao);
            auto q = KVData::CreateQuery(
                QStringLiteral("delete from ImportaErro where IMPORTAID < :pPrimeiro or IMPORTAID is null"), false, &conexao);
            q->SetParam(QStringLiteral("pPrimeiro"), primeiro);
            q->ExecSQL();
            KVData::PrepareQuery(*q, QStringLiteral("delete from Importa where IMPORTAID < :pPrimeiro"), false);
            q->SetParam(QStringLiteral("pPrimeiro"), primeiro);
            q->ExecSQL();
            transacao.Commit();
        },
        nullptr));
    FRemocao->Iniciar();
}

void TImportaErro::EsperarRemocao()
{
    if (!FRemocao)
        return;
    FRemocao->Esperar();
    // The rows left are out of the readers' sight; the next run's deletion takes them.
    if (const TKVTarefa::TFim fim = FRemocao->Fim(); !fim.Ok())
        qWarning() << "Importa: linhas rejeitadas anteriores não removidas:" << fim.Erro;
    FRemocao.reset();
}
