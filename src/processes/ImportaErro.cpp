#include "ImportaErro.h"

#include <QDebug>

#include "Beneficiario.Base.Entity.h"
#include "DOVRIN.Lib.h"
#include "KV.Data.Batch.h"
#include "KV.Data.h"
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

TImportaErro::TImportaErro()
{
    TDOVRINLib::LimparTabelaErros();
    FImportaID = KVData::GetNextId(QStringLiteral("Importa"), QStringLiteral("ImportaID"));
    FImportaErroID = KVData::GetNextId(QStringLiteral("ImportaErro"), QStringLiteral("ImportaErroID"));
}

TImportaErro::~TImportaErro()
{
    try {
        CommitUpdates();
    } catch (const std::exception& e) {
        qWarning() << "Importa:" << e.what();
    }
}

void TImportaErro::AdicionarLinha(TLinha linha, int ImportaID)
{
    if (ImportaID != 0)
        FImportaID = ImportaID;
    linha.ImportaID = FImportaID;
    FLinhas.push_back(std::move(linha));
    ++FImportaID;
}

void TImportaErro::SalvarErro(int numLinha, const QString& conteudoOriginal, const TMovimentoModel& Model)
{
    SalvarErro(numLinha, conteudoOriginal, FImportaID, Model);
}

void TImportaErro::SalvarErro(int numLinha, const QString& conteudoOriginal, int ImportaID, const TMovimentoModel& Model)
{
    AdicionarLinha({0, numLinha, conteudoOriginal, Model.ID_BENEFICIARIO, Model.NOME, Model.CCO, Model.CPF,
                    Model.ID_TIPO_MOVIMENTO},
                   ImportaID);
}

void TImportaErro::SalvarErro(int numLinha, const QString& conteudoOriginal, int id, const TBeneficiarioModel& Model)
{
    AdicionarLinha({0, numLinha, conteudoOriginal, Model.ID_BENEFICIARIO, Model.NOME, Model.CCO, Model.CPF, QString()},
                   id);
}

void TImportaErro::Guardar(const TKVRegistroRejeitado& r, const TKVAlertList& criticas)
{
    AdicionarLinha({0, r.Linha, r.Texto, r.IdBeneficiario, r.Nome, r.CCO, r.CPF, r.TipoMovimento}, 0);
    SalvarAlertas(criticas);
}

void TImportaErro::AdicionarCritica(const QString& erroID, const QString& conteudo, const QString& tipoAlerta,
                                    int ImportaErroID, int ImportaID)
{
    if (ImportaErroID != 0)
        FImportaErroID = ImportaErroID;
    if (ImportaID != 0)
        FImportaID = ImportaID + 1;
    FCriticas.push_back({FImportaErroID, FImportaID - 1, erroID, conteudo, tipoAlerta});
    ++FImportaErroID;
    if (++FQtdErro > 99) {
        FQtdErro = 0;
        CommitUpdates();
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

void TImportaErro::CommitUpdates()
{
    if (FLinhas.empty() && FCriticas.empty())
        return;
    TKVTransaction transacao(nullptr, TKVTransaction::TKind::Batch);
    if (!FLinhas.empty()) {
        TKVBatchWriter w(transacao,
                         QStringLiteral("insert into Importa (IMPORTAID, LINHA, CONTEUDOORIGINAL, ID_BENEFICIARIO, NOME, "
                                        "CCO, CPF, ID_TIPO_MOVIMENTO) values (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const TLinha& l : FLinhas) {
            w.SetInteger(0, l.ImportaID);
            w.SetInteger(1, l.Linha);
            if (l.ConteudoOriginal.isEmpty())
                w.SetNull(2);
            else
                w.SetString(2, l.ConteudoOriginal);
            Texto(w, 3, l.ID_Beneficiario, 30);
            Texto(w, 4, l.Nome, 60);
            Texto(w, 5, l.CCO, 12);
            Texto(w, 6, l.CPF, 11);
            Texto(w, 7, l.ID_Tipo_Movimento, 2);
            w.Execute();
        }
    }
    if (!FCriticas.empty()) {
        TKVBatchWriter w(transacao, QStringLiteral("insert into ImportaErro (IMPORTAERROID, IMPORTAID, ERROID, "
                                                   "CONTEUDOCAMPO, TIPOALERTA) values (?, ?, ?, ?, ?)"));
        for (const TCritica& c : FCriticas) {
            w.SetInteger(0, c.ImportaErroID);
            w.SetInteger(1, c.ImportaID);
            w.SetString(2, Cortar(c.ErroID, 4));
            Texto(w, 3, c.ConteudoCampo, 100);
            w.SetString(4, Cortar(c.TipoAlerta, 5));
            w.Execute();
        }
    }
    transacao.Commit();
    FLinhasGravadas += static_cast<int>(FLinhas.size());
    FLinhas.clear();
    FCriticas.clear();
}
