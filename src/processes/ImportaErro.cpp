#include "ImportaErro.h"

#include <QDebug>
#include <algorithm>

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

TImportaErro::TImportaErro()
{
    // The ids go on from the previous run's: the readers tell the runs apart by them, the new
    // keys never meet the deleted ones in the indexes, and no statement of the run reads the
    // older rows, which go on another attachment meanwhile.
    // Rows below the run shown are deleted (and may wait for the engine's collection, which a
    // read of them would do on this run's time): the next ids come from the rows shown alone.
    // Their ids are above every other's (a new start from 1 empties the tables first).
    auto q = KVData::CreateQuery(QStringLiteral("select PRIMEIROID from ImportaExecucao where ID = 1"), true);
    const int mostrado = q->Eof() ? 0 : q->FieldAsInteger(QStringLiteral("PRIMEIROID"));
    bool deNovo = false;
    const auto proximo = [&](const QString& sql) {
        KVData::PrepareQuery(*q, sql, false);
        q->SetParam(QStringLiteral("pMostrado"), mostrado);
        q->Open();
        const int id = q->Eof() ? 1 : q->FieldAsInteger(QStringLiteral("id_max")) + 1;
        deNovo = deNovo || id > kMaiorIdInicial;
        return id > kMaiorIdInicial ? 1 : id;
    };
    FImportaID = proximo(QStringLiteral("select max(IMPORTAID) as id_max from Importa where IMPORTAID >= :pMostrado"));
    FImportaErroID = proximo(QStringLiteral("select max(IMPORTAERROID) as id_max from ImportaErro "
                                            "where IMPORTAID >= :pMostrado or IMPORTAID is null"));
    // Once in a billion rows the ids start again from 1, below the rows there: those go first.
    if (deNovo)
        TDOVRINLib::LimparTabelaErros();
    FPrimeiroID = FImportaID;
}

TImportaErro::~TImportaErro()
{
    try {
        CommitUpdates();
    } catch (const std::exception& e) {
        qWarning() << "Importa:" << e.what();
    }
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
    TKVBatchWriter& w = *FLinhas;
    w.SetInteger(0, FImportaID);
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
    // The row waits for its first critique, which it carries.
    FLinhaPendente = FImportaID;
    ++FImportaID;
}

void TImportaErro::EnviarLinhaPendente()
{
    if (FLinhaPendente == 0)
        return;
    FLinhaPendente = 0;
    TKVBatchWriter& w = *FLinhas;
    for (int i = kPrimeiraColunaCritica; i < kPrimeiraColunaCritica + 3; ++i)
        w.SetNull(i);
    w.Execute();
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
        FLinhaPendente = 0;
        PreencherCritica(*FLinhas, kPrimeiraColunaCritica, erroID, conteudo, tipoAlerta);
        FLinhas->Execute();
    } else {
        EnviarLinhaPendente();
        TKVBatchWriter& w = *FCriticas;
        w.SetInteger(0, FImportaErroID);
        w.SetInteger(1, FImportaID - 1);
        PreencherCritica(w, 2, erroID, conteudo, tipoAlerta);
        w.Execute();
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
    const bool mostrar = !FMostrada;
    if (mostrar) {
        TKVBatchWriter execucao(*FTransacao, QStringLiteral("update or insert into ImportaExecucao (ID, PRIMEIROID) "
                                                            "values (1, ?) matching (ID)"));
        execucao.SetInteger(0, FPrimeiroID);
        execucao.Execute();
    }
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
