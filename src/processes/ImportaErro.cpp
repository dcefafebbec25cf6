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

} // namespace

// An over-long line keeps as many characters as the row holds.
static_assert(TImportaErro::kConteudoNaLinha >= TKVLeitorCSV::InicioLinhaLonga);

// The store's statements run in their order on a thread of the store's own, on the store's
// transaction of the same attachment: the import reads and checks the next lines while the
// engine stores the last ones. A few rows wait at most (a long line is 128 KB). A statement's
// failure stops the rows after it and reaches the import at its next row or at the wait.
class TImportaErro::TEscritor
{
public:
    TEscritor() : FThread([this] { Rodar(); }) {}
    ~TEscritor()
    {
        {
            const std::lock_guard<std::mutex> trava(FMutex);
            FFim = true;
        }
        FTem.notify_one();
        FThread.join();
    }

    void Enviar(std::function<void()> comando)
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

    // Until every statement sent ran.
    void Esperar()
    {
        std::unique_lock<std::mutex> trava(FMutex);
        FProdutorEspera = true;
        FVaga.wait(trava, [this] { return (FFila.empty() && !FOcupado) || FErro; });
        FProdutorEspera = false;
        Relancar();
    }

private:
    static constexpr size_t kFila = 64;

    // Called with the mutex held: the failure once, the rows after it dropped.
    void Relancar()
    {
        if (!FErro)
            return;
        const std::exception_ptr erro = std::exchange(FErro, nullptr);
        std::rethrow_exception(erro);
    }

    void Rodar()
    {
        std::unique_lock<std::mutex> trava(FMutex);
        for (;;) {
            if (FFila.empty()) {
                FOcupado = false;
                if (FProdutorEspera)
                    FVaga.notify_one();
                if (FFim)
                    return;
                FConsumidorEspera = true;
                FTem.wait(trava, [this] { return !FFila.empty() || FFim; });
                FConsumidorEspera = false;
                continue;
            }
            std::function<void()> comando = std::move(FFila.front());
            FFila.pop_front();
            FOcupado = true;
            if (FProdutorEspera && FFila.size() < kFila / 2)
                FVaga.notify_one();
            trava.unlock();
            std::exception_ptr erro;
            try {
                comando();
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
    }

    std::mutex FMutex;
    std::condition_variable FTem;    // a statement waits, or the end
    std::condition_variable FVaga;   // room in the queue, or all ran
    std::deque<std::function<void()>> FFila;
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
    FEscritor = std::make_unique<TEscritor>();
}

TImportaErro::~TImportaErro()
{
    try {
        CommitUpdates();
    } catch (const std::exception& e) {
        qWarning() << "Importa:" << e.what();
    }
    // What a failure left queued runs before the statements go.
    FEscritor.reset();
    FCriticas.reset();
    FLinhas.reset();
    FTransacao.reset();
    EsperarRemocao();
}

void TImportaErro::Abrir()
{
    if (FTransacao)
        return;
    FTransacao = std::make_unique<TKVTransaction>(nullptr, TKVTransaction::TKind::Batch);
    FLinhas = std::make_unique<TKVBatchWriter>(
        *FTransacao, QStringLiteral("insert into Importa (IMPORTAID, LINHA, CONTEUDOLINHA, CONTEUDOORIGINAL, ID_BENEFICIARIO, "
                                    "NOME, CCO, CPF, ID_TIPO_MOVIMENTO, ERROID, CONTEUDOCAMPO, TIPOALERTA) "
                                    "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    FCriticas = std::make_unique<TKVBatchWriter>(
        *FTransacao, QStringLiteral("insert into ImportaErro (IMPORTAERROID, IMPORTAID, ERROID, CONTEUDOCAMPO, TIPOALERTA) "
                                    "values (?, ?, ?, ?, ?)"));
}

void TImportaErro::AdicionarLinha(const TLinha& l, int ImportaID)
{
    if (ImportaID != 0)
        FImportaID = ImportaID;
    Abrir();
    EnviarLinhaPendente();
    // The row waits for its first critique, which it carries.
    FPendente = l;
    FLinhaPendente = FImportaID;
    ++FImportaID;
}

void TImportaErro::PreencherLinha(TKVBatchWriter& w, int ImportaID, const TLinha& l)
{
    w.SetInteger(0, ImportaID);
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
}

void TImportaErro::EnviarLinhaPendente()
{
    if (FLinhaPendente == 0)
        return;
    const int id = std::exchange(FLinhaPendente, 0);
    FEscritor->Enviar([w = FLinhas.get(), id, l = std::move(FPendente)] {
        PreencherLinha(*w, id, l);
        for (int i = kPrimeiraColunaCritica; i < kPrimeiraColunaCritica + 3; ++i)
            w->SetNull(i);
        w->Execute();
    });
    ++FLinhasEnviadas;
}

void TImportaErro::PreencherCritica(TKVBatchWriter& w, int primeira, const QString& erroID, const QString& conteudo,
                                    const QString& tipoAlerta)
{
    w.SetString(primeira, Cortar(erroID, 4));
    Texto(w, primeira + 1, conteudo, 100);
    w.SetString(primeira + 2, Cortar(tipoAlerta, 5));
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
    Abrir();
    if (FLinhaPendente != 0 && FLinhaPendente == FImportaID - 1) {
        const int id = std::exchange(FLinhaPendente, 0);
        FEscritor->Enviar([w = FLinhas.get(), id, l = std::move(FPendente), erroID, conteudo, tipoAlerta] {
            PreencherLinha(*w, id, l);
            PreencherCritica(*w, kPrimeiraColunaCritica, erroID, conteudo, tipoAlerta);
            w->Execute();
        });
    } else {
        EnviarLinhaPendente();
        FEscritor->Enviar([w = FCriticas.get(), id = FImportaErroID, linha = FImportaID - 1, erroID, conteudo, tipoAlerta] {
            w->SetInteger(0, id);
            w->SetInteger(1, linha);
            PreencherCritica(*w, 2, erroID, conteudo, tipoAlerta);
            w->Execute();
        });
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
    FEscritor->Esperar();
    const bool mostrar = !FMostrada;
    TKVBatchWriter execucao(*FTransacao, QStringLiteral("update or insert into ImportaExecucao (ID, PRIMEIROID, "
                                                        "PROXIMOID, PROXIMOERROID) values (1, ?, ?, ?) matching (ID)"));
    execucao.SetInteger(0, FPrimeiroID);
    execucao.SetInteger(1, FImportaID);
    execucao.SetInteger(2, FImportaErroID);
    execucao.Execute();
    // The statements belong to the transaction: they go with it, and the next row opens both
    // again.
    FCriticas.reset();
    FLinhas.reset();
    const std::unique_ptr<TKVTransaction> transacao = std::move(FTransacao);
    transacao->Commit();
    if (mostrar) {
        FMostrada = true;
        IniciarRemocao();
    }
}

void TImportaErro::CommitUpdates()
{
    // A run that rejected nothing replaces the previous run all the same.
    if (!FMostrada)
        Abrir();
    if (FTransacao) {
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
