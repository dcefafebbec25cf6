#include "RpxFazerApontamento.h"

#include <QHash>
#include <QSet>

#include "KV.Data.h"
#include "KV.System.Environment.h"
#include "KV.System.Numeric.h"
#include "Processo.Comum.h"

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

void TRpxFazerApontamento::IniciarFase(int max)
{
    FSubjectInfo.Max = max;
    FSubjectInfo.Position = 0;
    FSubjectInfo.VarText.clear();
    NotifyObservers();
}

bool TRpxFazerApontamento::Avancar()
{
    ++FSubjectInfo.Position;
    if (FSubjectInfo.Position % kBloco == 0) {
        FSubjectInfo.VarText = KVNumeric::Format(kContagem, FSubjectInfo.Position) + QStringLiteral(" de ")
                               + KVNumeric::Format(kContagem, FSubjectInfo.Max);
        NotifyObservers();
        KVEnvironment::GCCollector();
        return !CancelamentoPedido();
    }
    return true;
}

bool TRpxFazerApontamento::Gravar(const QString& sql, const QList<QPair<QString, int>>& linhas)
{
    IniciarFase(static_cast<int>(linhas.size()));
    if (CancelamentoPedido())
        return false;
    TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
    TKVBatchWriter w(tr, sql);
    for (const auto& [valor, id] : linhas) {
        w.SetString(0, valor);
        w.SetInteger(1, id);
        w.Execute();
        if (!Avancar())
            return false;   // the transaction rolls back
    }
    EsperarNoMotor(QStringLiteral("Gravando as alterações no banco de dados"), TMedidaMotor::mmGravados,
                   [&tr] { tr.Commit(); });
    return true;
}

bool TRpxFazerApontamento::Executar(const std::function<bool()>& tarefa)
{
    IniciarExecucao();
    FQtdAlterados = 0;
    try {
        FID_Operadora = Par().Operadora;
        FID_Trimestre = Par().Competencia;
        IniciarFase(ContarIncluidos());
        if (!tarefa()) {
            FQtdAlterados = 0;
            return Cancelar();
        }
    } catch (const std::exception& e) {
        FQtdAlterados = 0;
        const EKVException erro = KVProcesso::ErroInesperado(
            QStringLiteral("Ocorreu um erro ao fazer os apontamentos do arquivo de resultado."), QString(), e);
        Falhar(erro.message());
        throw erro;
    }
    return Concluir();
}

bool TRpxFazerApontamento::VincularCCO()
{
    return Executar([this] {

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
                if (!Avancar())
                    return false;
                inc->Next();
            }
        }

        QList<QPair<QString, int>> linhas;
        linhas.reserve(ordem.size());
        for (const int id : std::as_const(ordem))
            linhas.append({ccoPorId.value(id), id});
        FQtdAlterados = static_cast<int>(ordem.size());
        return Gravar(QStringLiteral("update Beneficiario set CCO = ? where BeneficiarioID = ?"), linhas);
    });
}

bool TRpxFazerApontamento::MarcarProcessados()
{
    return Executar([this] {

        // per beneficiary, the movement that comes first by kind, then by id; and every
        // movement with its mark as it stands
        struct TPrimeiro
        {
            QString tipo;
            int id;
        };
        QHash<QString, TPrimeiro> porCodigo;
        QList<QPair<int, QString>> atuais;
        {
            auto qry = KVData::CreateQuery();
            qry->SQL() << QStringLiteral("select movimentoid, id_operadora, id_trimestre, id_beneficiario, id_tipo_movimento,  processado ")
                       << QStringLiteral("from Movimento where id_operadora = :pid_operadora  and  id_trimestre = :pid_trimestre");
            qry->SetParam(QStringLiteral("pid_operadora"), FID_Operadora);
            qry->SetParam(QStringLiteral("pid_trimestre"), FID_Trimestre);
            qry->Open();
            while (!qry->Eof()) {
                const int id = qry->FieldAsInteger(QStringLiteral("movimentoid"));
                atuais.append({id, qry->FieldIsNull(QStringLiteral("processado")) ? QString()
                                                                                  : qry->FieldAsString(QStringLiteral("processado"))});
                if (!qry->FieldIsNull(QStringLiteral("id_beneficiario"))) {
                    const QString codigo = qry->FieldAsString(QStringLiteral("id_beneficiario"));
                    const TPrimeiro m{qry->FieldAsString(QStringLiteral("id_tipo_movimento")), id};
                    auto it = porCodigo.find(codigo);
                    if (it == porCodigo.end())
                        porCodigo.insert(codigo, m);
                    else if (m.tipo < it->tipo || (m.tipo == it->tipo && m.id < it->id))
                        *it = m;
                }
                qry->Next();
            }
        }

        QSet<int> marcados;
        {
            auto inc = AbrirIncluidos(FID_Operadora, FID_Trimestre);
            while (!inc->Eof()) {
                const auto it = porCodigo.constFind(inc->FieldAsString(QStringLiteral("ID_BENEFICIARIO")));
                if (it != porCodigo.constEnd())
                    marcados.insert(it->id);
                if (!Avancar())
                    return false;
                inc->Next();
            }
        }

        // The competence as the marks leave it: a row is written only when its mark changes, so
        // marking again after another return touches few rows.
        QList<QPair<QString, int>> linhas;
        for (const auto& [id, atual] : std::as_const(atuais)) {
            const QString alvo = marcados.contains(id) ? QStringLiteral("S") : QStringLiteral("N");
            if (atual != alvo)
                linhas.append({alvo, id});
        }
        FQtdAlterados = static_cast<int>(marcados.size());
        return Gravar(QStringLiteral("update movimento set processado = ? where MovimentoID = ?"), linhas);
    });
}
