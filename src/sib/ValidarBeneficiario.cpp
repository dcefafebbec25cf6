#include "ValidarBeneficiario.h"

#include <QCoreApplication>
#include <QLocale>

#include "Beneficiario.Entity.h"
#include "Beneficiario_ANS.Entity.h"
#include "GenericoValida.h"
#include "KV.Data.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.Application.h"

namespace {

QString appVar(const QString& name)
{
    if (!KVApp || !KVApp->HasVar(name))
        throw EKVException(QStringLiteral("A variável de Aplicativo '%1' não existe.").arg(name));
    return KVApp->GetVar(name).toString();
}

} // namespace

TValidarBeneficiario::TValidarBeneficiario(TOrigemBeneficiario OrigemBeneficiario, TFabricaMotor fabrica)
    : FOrigemBeneficiario(OrigemBeneficiario), FFabrica(std::move(fabrica))
{
    if (FOrigemBeneficiario == obANS) {
        FNomeTabelaBeneficiario = QStringLiteral("Beneficiario_ans");
        FNomeTabelaErro = QStringLiteral("BeneficiarioANSErro");
        FChaveErro = QStringLiteral("BeneficiarioANSErroID");
    } else {
        FNomeTabelaBeneficiario = QStringLiteral("Beneficiario");
        FNomeTabelaErro = QStringLiteral("BeneficiarioErro");
        FChaveErro = QStringLiteral("BeneficiarioErroID");
    }
    if (!FFabrica)
        FFabrica = [] { return std::make_unique<TGenericoValida>(); };
}

TValidarBeneficiario::~TValidarBeneficiario() = default;

bool TValidarBeneficiario::Cancelou()
{
    if (IObserver* o = GetObserver(); o && o->UserCanceled())
        FSubjectInfo.UserCanceled = true;
    return FSubjectInfo.UserCanceled;
}

void TValidarBeneficiario::LimparCriticas()
{
    auto del = KVData::CreateQuery(
        QStringList{QStringLiteral("delete from ") + FNomeTabelaErro + QStringLiteral(" t1 where"),
                    QStringLiteral("  t1.BeneficiarioID in"), QStringLiteral("  ("),
                    QStringLiteral("    select BeneficiarioID from ") + FNomeTabelaBeneficiario +
                        QStringLiteral(" where id_operadora = :pID_operadora"),
                    QStringLiteral("  )")},
        false);
    del->SetParam(QStringLiteral("pID_operadora"), appVar(QStringLiteral("id_operadora")));
    del->ExecSQL();
}

bool TValidarBeneficiario::ValidarTodos()
{
    NotifyObservers();
    FSubjectInfo.Position = 0;
    FSubjectInfo.Max = FOrigemBeneficiario == obANS ? TBeneficiario_ANSDAL().GetTotalBeneficiario(Situacao)
                                                    : TBeneficiarioDAL().GetTotalBeneficiario(Situacao);
    LimparCriticas();

    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("Select * from ") + FNomeTabelaBeneficiario +
                      QStringLiteral(" where  id_operadora = :pID_operadora");
    if (!Situacao.isEmpty())
        qry->SQL() << QStringLiteral(" and Situacao = :pSituacao");
    qry->SQL() << QStringLiteral(" order by BeneficiarioID");
    const QString operadora = appVar(QStringLiteral("id_operadora"));
    qry->SetParam(QStringLiteral("pID_operadora"), operadora);
    if (!Situacao.isEmpty())
        qry->SetParam(QStringLiteral("pSituacao"), Situacao);
    qry->Open();

    std::unique_ptr<IGenericoValida> motor = FFabrica();
    TBeneficiarioModel model;
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    bool semAlerta = true;
    int noLote = 0;
    int primeiro = -1;
    int ultimo = -1;
    FErros.clear();
    FComAlerta.clear();
    for (; !qry->Eof(); qry->Next()) {
        model = TBeneficiarioModel();
        KVData::GetValuesFromDataset(*qry, model);
        const int id = model.BENEFICIARIOID;
        if (primeiro < 0)
            primeiro = id;
        ultimo = id;
        if (!motor->ValidarBeneficiarioOPS(model)) {
            semAlerta = false;
            Coletar(*motor, id);
            FComAlerta << id;
        }
        ++FQtdBeneficiario;
        FSubjectInfo.VarText = brasil.toString(FQtdBeneficiario);
        if (++noLote >= kLote) {
            noLote = 0;
            Gravar(primeiro, ultimo);
            primeiro = -1;
            NotifyObservers();
            // Pending events only: the run holds one batch at a time, and trimming the heap at
            // every batch costs more than it gives back.
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
        }
        if (Cancelou())
            break;
        ++FSubjectInfo.Position;
    }
    qry->Close();
    if (primeiro >= 0)
        Gravar(primeiro, ultimo);
    NotifyObservers();
    return semAlerta;
}

void TValidarBeneficiario::Coletar(const IGenericoValida& motor, int id)
{
    const TKVAlertList& alertas = motor.GetAlertList();
    for (int i = 0; i < alertas.Count(); ++i) {
        const TKVAlert& a = alertas.GetAlert(i);
        FErros.push_back({id, a.AlertID, a.Content.left(100),
                          a.AlertType == TAlertType::atError ? QStringLiteral("Erro") : QStringLiteral("Aviso")});
    }
}

// One transaction per batch: "N" for the batch's key range (the rows validated, the query being
// in key order with the same filter), "S" for those with alerts, then their critiques.
void TValidarBeneficiario::Gravar(int primeiro, int ultimo)
{
    const int proximo = KVData::GetNextId(FNomeTabelaErro, FChaveErro);
    TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
    {
        QString sql = QStringLiteral("update ") + FNomeTabelaBeneficiario +
                      QStringLiteral(" set TemErro = 'N' where id_operadora = ? and BeneficiarioID between ? and ?");
        if (!Situacao.isEmpty())
            sql += QStringLiteral(" and Situacao = ?");
        TKVBatchWriter w(tr, sql);
        w.SetString(0, appVar(QStringLiteral("id_operadora")));
        w.SetInteger(1, primeiro);
        w.SetInteger(2, ultimo);
        if (!Situacao.isEmpty())
            w.SetString(3, Situacao);
        w.Execute();
    }
    if (!FComAlerta.isEmpty()) {
        TKVBatchWriter w(tr, QStringLiteral("update ") + FNomeTabelaBeneficiario +
                                 QStringLiteral(" set TemErro = 'S' where BeneficiarioID = ?"));
        for (const int id : FComAlerta) {
            w.SetInteger(0, id);
            w.Execute();
        }
    }
    if (!FErros.empty()) {
        TKVBatchWriter w(tr, QStringLiteral("insert into ") + FNomeTabelaErro + QStringLiteral(" (") + FChaveErro +
                                 QStringLiteral(", BeneficiarioID, ErroID, ConteudoCampo, TipoAlerta) values (?, ?, ?, ?, ?)"));
        int chave = proximo;
        for (const TErro& e : FErros) {
            w.SetInteger(0, chave++);
            w.SetInteger(1, e.BeneficiarioID);
            w.SetString(2, e.ErroID);
            w.SetString(3, e.ConteudoCampo);
            w.SetString(4, e.TipoAlerta);
            w.Execute();
        }
    }
    tr.Commit();
    FErros.clear();
    FComAlerta.clear();
}

bool TValidarBeneficiario::ValidarBeneficiario(int BeneficiarioID)
{
    LimparCriticas();
    // Only a beneficiary of the working operator.
    const QString operadora = appVar(QStringLiteral("id_operadora"));
    std::unique_ptr<IGenericoValida> motor = FFabrica();
    bool encontrado = false;
    bool limpo = true;
    if (FOrigemBeneficiario == obANS) {
        TBeneficiario_ANSDAL dal;
        TBeneficiario_ANSModel model;
        encontrado = dal.Find(model, BeneficiarioID) && model.ID_Operadora == operadora;
        if (encontrado)
            limpo = motor->ValidarBeneficiarioANS(model);
    } else {
        TBeneficiarioDAL dal;
        TBeneficiarioModel model;
        encontrado = dal.Find(model, BeneficiarioID) && model.ID_OPERADORA == operadora;
        if (encontrado)
            limpo = motor->ValidarBeneficiarioOPS(model);
    }
    NotifyObservers();
    FErros.clear();
    FComAlerta.clear();
    if (!encontrado)
        return true;
    if (!limpo) {
        Coletar(*motor, BeneficiarioID);
        FComAlerta << BeneficiarioID;
    }
    Gravar(BeneficiarioID, BeneficiarioID);
    if (!limpo && FMostrar)
        FMostrar(BeneficiarioID, FOrigemBeneficiario);
    return limpo;
}
