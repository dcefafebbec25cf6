#include "RpxFazerApontamento.h"

#include <QHash>
#include <QSet>

#include "KV.Data.h"
#include "KV.System.Environment.h"
#include "KV.System.Numeric.h"
#include "KV.Windows.Application.h"

namespace {

constexpr int kBloco = 500;
const QString kContagem = QStringLiteral("###,###,###,##0");

// Walks the included records of the operator and competence, whatever protocol they came from.
std::unique_ptr<TKVQuery> AbrirIncluidos(const QString& operadora, const QString& trimestre)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("Select ID_BENEFICIARIO, CCO from RPX_Incluidos where")
               << QStringLiteral("id_operadora = :pID_Operadora") << QStringLiteral("and id_trimestre = :pID_Trimestre")
               << QStringLiteral("order by ID_PROTOCOLO");
    qry->SetParam(QStringLiteral("pID_Operadora"), operadora);
    qry->SetParam(QStringLiteral("pID_Trimestre"), trimestre);
    qry->Open();
    return qry;
}

} // namespace

TRpxFazerApontamento::TRpxFazerApontamento()
    : FID_Operadora(KVApp->GetVar(QStringLiteral("id_operadora")).toString()),
      FID_Trimestre(KVApp->GetVar(QStringLiteral("id_trimestre")).toString())
{
}

int TRpxFazerApontamento::ContarIncluidos()
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("select count(*) as total from RPX_INCLUIDOS")
               << QStringLiteral("where id_operadora = :pid_operadora") << QStringLiteral("and id_trimestre = :pid_trimestre");
    qry->SetParam(QStringLiteral("pid_operadora"), FID_Operadora);
    qry->SetParam(QStringLiteral("pid_trimestre"), FID_Trimestre);
    qry->Open();
    return qry->FieldAsInteger(QStringLiteral("total"));
}

void TRpxFazerApontamento::Avancar()
{
    ++FSubjectInfo.Position;
    if (FSubjectInfo.Position % kBloco == 0) {
        FSubjectInfo.VarText = KVNumeric::Format(kContagem, FSubjectInfo.Position) + QStringLiteral(" de ")
                               + KVNumeric::Format(kContagem, FSubjectInfo.Max);
        NotifyObservers();
        KVEnvironment::GCCollector();
    }
}

int TRpxFazerApontamento::VincularCCO()
{
    FSubjectInfo.Max = ContarIncluidos();
    FSubjectInfo.Position = 0;
    FSubjectInfo.VarText.clear();
    NotifyObservers();

    // the first register row of each code; several rows with one code keep the lowest id
    QHash<QString, int> porCodigo;
    {
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("select  BeneficiarioID, CCO, ID_operadora, ID_Beneficiario from Beneficiario where ")
                   << QStringLiteral("id_operadora = :pid_operadora") << QStringLiteral("order by BeneficiarioID");
        qry->SetParam(QStringLiteral("pid_operadora"), FID_Operadora);
        qry->Open();
        while (!qry->Eof()) {
            if (!qry->FieldIsNull(QStringLiteral("ID_Beneficiario"))) {
                const QString codigo = qry->FieldAsString(QStringLiteral("ID_Beneficiario"));
                if (!porCodigo.contains(codigo))
                    porCodigo.insert(codigo, qry->FieldAsInteger(QStringLiteral("BeneficiarioID")));
            }
            qry->Next();
        }
    }

    // later returns of the competence overwrite earlier ones for the same beneficiary
    QHash<int, QString> ccoPorId;
    QList<int> ordem;
    {
        auto inc = AbrirIncluidos(FID_Operadora, FID_Trimestre);
        while (!inc->Eof()) {
            const auto it = porCodigo.constFind(inc->FieldAsString(QStringLiteral("ID_BENEFICIARIO")));
            if (it != porCodigo.constEnd()) {
                if (!ccoPorId.contains(*it))
                    ordem << *it;
                ccoPorId.insert(*it, inc->FieldAsString(QStringLiteral("CCO")));
            }
            Avancar();
            inc->Next();
        }
    }

    TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
    TKVBatchWriter w(tr, QStringLiteral("update Beneficiario set CCO = ? where BeneficiarioID = ?"));
    for (const int id : ordem) {
        w.SetString(0, ccoPorId.value(id));
        w.SetInteger(1, id);
        w.Execute();
    }
    tr.Commit();
    return static_cast<int>(ordem.size());
}

int TRpxFazerApontamento::MarcarProcessados()
{
    FSubjectInfo.Max = ContarIncluidos();
    FSubjectInfo.Position = 0;
    FSubjectInfo.VarText.clear();
    NotifyObservers();

    // per beneficiary, the movement that comes first by kind, then by id
    struct TPrimeiro
    {
        QString tipo;
        int id;
    };
    QHash<QString, TPrimeiro> porCodigo;
    {
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("select movimentoid, id_operadora, id_trimestre, id_beneficiario, id_tipo_movimento,  processado ")
                   << QStringLiteral("from Movimento where id_operadora = :pid_operadora  and  id_trimestre = :pid_trimestre");
        qry->SetParam(QStringLiteral("pid_operadora"), FID_Operadora);
        qry->SetParam(QStringLiteral("pid_trimestre"), FID_Trimestre);
        qry->Open();
        while (!qry->Eof()) {
            if (!qry->FieldIsNull(QStringLiteral("id_beneficiario"))) {
                const QString codigo = qry->FieldAsString(QStringLiteral("id_beneficiario"));
                const TPrimeiro m{qry->FieldAsString(QStringLiteral("id_tipo_movimento")),
                                  qry->FieldAsInteger(QStringLiteral("movimentoid"))};
                auto it = porCodigo.find(codigo);
                if (it == porCodigo.end())
                    porCodigo.insert(codigo, m);
                else if (m.tipo < it->tipo || (m.tipo == it->tipo && m.id < it->id))
                    *it = m;
            }
            qry->Next();
        }
    }

    QList<int> marcar;
    QSet<int> marcados;
    {
        auto inc = AbrirIncluidos(FID_Operadora, FID_Trimestre);
        while (!inc->Eof()) {
            const auto it = porCodigo.constFind(inc->FieldAsString(QStringLiteral("ID_BENEFICIARIO")));
            if (it != porCodigo.constEnd() && !marcados.contains(it->id)) {
                marcados.insert(it->id);
                marcar << it->id;
            }
            Avancar();
            inc->Next();
        }
    }

    // the reset and the marks commit together: a failure leaves the competence as it was
    TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
    {
        TKVBatchWriter reset(tr, QStringLiteral("update movimento set processado  = ? where id_operadora = ? and id_trimestre = ?"));
        reset.SetString(0, QStringLiteral("N"));
        reset.SetString(1, FID_Operadora);
        reset.SetString(2, FID_Trimestre);
        reset.Execute();
    }
    TKVBatchWriter w(tr, QStringLiteral("update movimento set processado = ? where MovimentoID = ?"));
    w.SetString(0, QStringLiteral("S"));
    for (const int id : marcar) {
        w.SetInteger(1, id);
        w.Execute();
    }
    tr.Commit();
    return static_cast<int>(marcar.size());
}
