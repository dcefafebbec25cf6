#include "ValidaMovimento.h"

#include <QCoreApplication>
#include <QLocale>

#include "GenericoValida.h"
#include "KV.Data.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.Application.h"
#include "Movimento.Entity.h"
#include "OperadoraOpcao.Entity.h"
#include "uDmDb.h"

namespace {

QString appVar(const QString& name)
{
    if (!KVApp || !KVApp->HasVar(name))
        throw EKVException(QStringLiteral("A variável de Aplicativo '%1' não existe.").arg(name));
    return KVApp->GetVar(name).toString();
}

// The columns the regulator's copy completes, by kind (3, 4 or 5), after the common ones.
QStringList colunasCopia(const QString& codigo)
{
    QStringList sql{
        QStringLiteral("select T1.ID_OPERADORA, T1.ID_TRIMESTRE, T1.ID_TIPO_MOVIMENTO, T2.ID_BENEFICIARIO, T2.NOME, "
                       "T2.NOME_MAE_BENEFICIARIO, T2.DATA_NASCIMENTO, T2.ID_SEXO, "),
        QStringLiteral("T2.CPF, T2.PIS_PASEP, T2.TIPO_ENDERECO, T2.ENDERECO, T2.NUMERO_ENDERECO, "
                       "T2.COMPLEMENTO_ENDERECO, T2.BAIRRO, T2.CEP, T2.ID_MUNICIPIO, "),
        QStringLiteral("T2.ID_MUNICIPIO_RESIDENCIA, T2.RESIDE_EXTERIOR, T2.CNS , T2.DECLARACAO_NASCIDO_VIVO, T2.REPAD, "
                       "T1.CCO,T1.MOVIMENTOID , ")};
    if (codigo == QLatin1String("3")) {
        sql << QStringLiteral("T1.ID_RELACAO_DEPENDENCIA, T1.ID_BENEFICIARIO_TITULAR, T1.DATA_ADESAO, T2.DATA_CANCELAMENTO, ")
            << QStringLiteral("T2.ID_MOTIVO_CANCELAMENTO, T2.DATA_REATIVACAO, T1.COBERTURA_PARCIAL, "
                              "T1.ITENS_EXCLUIDO_COBERTURA, T1.CNPJ_PLANO_COLETIVO, ")
            << QStringLiteral("T1.CEI_PLANO_COLETIVO, T1.RPS, T1.SCPA, T1.RPS_ORIGEM_PORTABILIDADE");
    } else {
        const bool cancelamento = codigo == QLatin1String("4");
        sql << QStringLiteral("T2.ID_RELACAO_DEPENDENCIA, T2.ID_BENEFICIARIO_TITULAR, T2.DATA_ADESAO, %1.DATA_CANCELAMENTO, ")
                   .arg(cancelamento ? QStringLiteral("T1") : QStringLiteral("T2"))
            << QStringLiteral("%1.ID_MOTIVO_CANCELAMENTO, %2.DATA_REATIVACAO, T2.COBERTURA_PARCIAL, "
                              "T2.ITENS_EXCLUIDO_COBERTURA, T2.CNPJ_PLANO_COLETIVO, ")
                   .arg(cancelamento ? QStringLiteral("T1") : QStringLiteral("T2"),
                        cancelamento ? QStringLiteral("T2") : QStringLiteral("T1"))
            << QStringLiteral("T2.CEI_PLANO_COLETIVO, T2.RPS, T2.SCPA, T2.RPS_ORIGEM_PORTABILIDADE");
    }
    return sql;
}

QString formatar(int n)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

} // namespace

TValidaMovimento::TValidaMovimento(TFabricaMotor fabrica) : FFabrica(std::move(fabrica))
{
    if (!FFabrica)
        FFabrica = [] { return std::make_unique<TGenericoValida>(); };
}

TValidaMovimento::~TValidaMovimento() = default;

bool TValidaMovimento::Cancelou()
{
    if (IObserver* o = GetObserver(); o && o->UserCanceled())
        FSubjectInfo.UserCanceled = true;
    return FSubjectInfo.UserCanceled;
}

void TValidaMovimento::LimparCriticas()
{
    auto del = KVData::CreateQuery(QStringLiteral("delete from MovimentoErro"), false);
    del->ExecSQL();
    auto upd = KVData::CreateQuery(QStringLiteral("Update Movimento set TemErro = :pTemErro where id_operadora = "
                                                  ":pID_Operadora and ID_trimestre = :pID_Trimestre"),
                                   false);
    upd->SetParam(QStringLiteral("pTemErro"), QStringLiteral("N"));
    upd->SetParam(QStringLiteral("pID_Operadora"), appVar(QStringLiteral("id_operadora")));
    upd->SetParam(QStringLiteral("pID_Trimestre"), appVar(QStringLiteral("id_trimestre")));
    upd->ExecSQL();
}

bool TValidaMovimento::Validar()
{
    NotifyObservers();
    FOcorreuErro = false;
    LimparCriticas();
    FUtilizarBaseANS = TOperadoraOpcaoDAL().GetVerificarBaseANS();

    const struct { bool marcado; const char* codigo; const char* descricao; } tipos[] = {
        {Inclusao, "1", "Inclusão"},
        {Retificacao, "2", "Retificação"},
        {MudancaContratual, "3", "Mudança Contratual"},
        {Cancelamento, "4", "Cancelamento"},
        {Reativacao, "5", "Reativação"},
    };
    QStringList contar{QStringLiteral("Select count(movimentoID) as qtd from movimento where id_operadora = "
                                      ":pID_operadora and id_trimestre = :pid_trimestre")};
    QStringList condicoes;
    for (const auto& t : tipos)
        if (t.marcado)
            condicoes << (condicoes.isEmpty() ? QString() : QStringLiteral("or")) +
                             QStringLiteral(" id_tipo_movimento = '%1'").arg(QLatin1String(t.codigo));
    if (!condicoes.isEmpty())
        contar << QStringLiteral(" and (") << condicoes << QStringLiteral(" )");
    auto qtd = KVData::CreateQuery(contar, false);
    qtd->SetParam(QStringLiteral("pID_operadora"), appVar(QStringLiteral("id_operadora")));
    qtd->SetParam(QStringLiteral("pid_trimestre"), appVar(QStringLiteral("id_trimestre")));
    qtd->Open();
    FSubjectInfo.Max = qtd->FieldAsInteger(QStringLiteral("qtd"));
    FSubjectInfo.Position = 0;
    FQtdValidado = 0;

    bool ok = true;
    for (const auto& t : tipos) {
        if (!t.marcado || Cancelou())
            continue;
        if (!ValidarTipo(QLatin1String(t.codigo), QString::fromUtf8(t.descricao)))
            ok = false;
    }
    return ok || FSubjectInfo.UserCanceled;
}

bool TValidaMovimento::ValidarTipo(const QString& codigo, const QString& /*descricao*/)
{
    const QString operadora = appVar(QStringLiteral("id_operadora"));
    auto qry = KVData::CreateQuery();
    const bool copia = FUtilizarBaseANS && codigo != QLatin1String("1") && codigo != QLatin1String("2");
    if (copia) {
        qry->SQL() << colunasCopia(codigo)
                   << QStringLiteral("from movimento T1 left join ") + dmdb->NomeTabelaBase() +
                          QStringLiteral(" T2 on T1.CCO = T2.CCO ")
                   << QStringLiteral("where T1.id_operadora = :pid_operadora and T1.id_trimestre = :pid_trimestre ")
                   << QStringLiteral(" and(") << QStringLiteral(" T1.id_tipo_movimento = '%1'").arg(codigo)
                   << QStringLiteral(")") << QStringLiteral(" order by T1.MovimentoID");
    } else {
        qry->SQL() << QStringLiteral("select * from movimento ")
                   << QStringLiteral("where id_operadora = :pid_operadora and id_trimestre = :pid_trimestre ")
                   << QStringLiteral(" and(") << QStringLiteral(" id_tipo_movimento = '%1'").arg(codigo)
                   << QStringLiteral(")") << QStringLiteral(" order by MovimentoID");
    }
    qry->SetParam(QStringLiteral("pid_operadora"), operadora);
    qry->SetParam(QStringLiteral("pid_trimestre"), appVar(QStringLiteral("id_trimestre")));
    try {
        qry->Open();
    } catch (const EKVException& e) {
        throw EKVException(QStringLiteral("Erro ao executar a query: ") + qry->Text() + QStringLiteral("\n\n") +
                           e.message());
    }

    std::unique_ptr<IGenericoValida> motor = FFabrica();
    TMovimentoModel model;
    FErros.clear();
    FIds.clear();
    FProximoID = KVData::GetNextId(QStringLiteral("MovimentoErro"), QStringLiteral("MovimentoErroID"));
    bool semAlerta = true;
    int noLote = 0;
    try {
        for (; !qry->Eof(); qry->Next()) {
            model = TMovimentoModel();
            KVData::GetValuesFromDataset(*qry, model);
            if (!motor->ValidarMovimento(model)) {
                semAlerta = false;
                FOcorreuErro = true;
                if (Coletar(*motor, model, operadora))
                    FIds << model.MovimentoID;
            }
            ++FQtdValidado;
            ++FSubjectInfo.Position;
            // A cancel drops what was gathered since the last write.
            if (Cancelou()) {
                FErros.clear();
                FIds.clear();
                return true;
            }
            if (++noLote >= kLote) {
                noLote = 0;
                Gravar();
                FSubjectInfo.VarText = formatar(FQtdValidado);
                NotifyObservers();
                QCoreApplication::processEvents();
            }
        }
        Gravar();
    } catch (const EKVException& e) {
        FErros.clear();
        FIds.clear();
        throw EKVException(QStringLiteral("Ocorreu um erro na validação do movimento.\n\nOperadora:") +
                           model.ID_OPERADORA + QStringLiteral("\nTrimestre: ") + model.ID_TRIMESTRE +
                           QStringLiteral("\nNome: ") + model.NOME + QStringLiteral("\n\nErro:") + e.message());
    }
    return semAlerta;
}

bool TValidaMovimento::Coletar(const IGenericoValida& motor, const TMovimentoModel& model, const QString& operadora)
{
    bool erro = false;
    const TKVAlertList& alertas = motor.GetAlertList();
    for (int i = 0; i < alertas.Count(); ++i) {
        const TKVAlert& a = alertas.GetAlert(i);
        TErro e;
        e.ID_Operadora = operadora;
        e.MovimentoErroID = FProximoID++;
        e.MovimentoID = model.MovimentoID;
        e.ErroID = a.AlertID;
        e.ConteudoCampo = a.Content.left(100);
        e.Nome = model.NOME;
        e.ID_Beneficiario = model.ID_BENEFICIARIO;
        e.CPF = model.CPF;
        if (a.AlertType == TAlertType::atError) {
            e.TipoAlerta = QStringLiteral("Erro");
            erro = true;
        } else {
            e.TipoAlerta = QStringLiteral("Aviso");
        }
        FErros.push_back(std::move(e));
    }
    return erro;
}

// Critiques and marks of the batch in one transaction, every value bound.
void TValidaMovimento::Gravar()
{
    if (FErros.empty() && FIds.isEmpty())
        return;
    TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
    if (!FErros.empty()) {
        TKVBatchWriter w(tr, QStringLiteral("insert into MovimentoErro (MovimentoErroID , MovimentoID, ErroID, "
                                            "ConteudoCampo, nome, cpf, id_beneficiario, TipoAlerta) values (?, ?, ?, ?, "
                                            "?, ?, ?, ?)"));
        for (const TErro& e : FErros) {
            w.SetInteger(0, e.MovimentoErroID);
            w.SetInteger(1, e.MovimentoID);
            w.SetString(2, e.ErroID);
            w.SetString(3, e.ConteudoCampo);
            w.SetString(4, e.Nome.left(70));
            w.SetString(5, e.CPF.left(11));
            w.SetString(6, e.ID_Beneficiario.left(30));
            w.SetString(7, e.TipoAlerta);
            w.Execute();
        }
    }
    if (!FIds.isEmpty()) {
        TKVBatchWriter w(tr, QStringLiteral("update Movimento set TemErro = 'S' where MovimentoID = ?"));
        for (const int id : FIds) {
            w.SetInteger(0, id);
            w.Execute();
        }
    }
    tr.Commit();
    FErros.clear();
    FIds.clear();
}

bool TValidaMovimento::Validar(int MovimentoID)
{
    FOcorreuErro = false;
    LimparCriticas();
    auto qry = KVData::CreateQuery(QStringList{QStringLiteral("select * from movimento where MovimentoID = :pMovimentoID"),
                                               QStringLiteral(" and id_operadora = :pid_operadora and id_trimestre = "
                                                              ":pid_trimestre")},
                                   false);
    qry->SetParam(QStringLiteral("pMovimentoID"), MovimentoID);
    qry->SetParam(QStringLiteral("pid_operadora"), appVar(QStringLiteral("id_operadora")));
    qry->SetParam(QStringLiteral("pid_trimestre"), appVar(QStringLiteral("id_trimestre")));
    qry->Open();
    if (qry->Eof())
        return true;
    TMovimentoModel model;
    KVData::GetValuesFromDataset(*qry, model);
    qry->Close();
    FErros.clear();
    FIds.clear();
    FProximoID = KVData::GetNextId(QStringLiteral("MovimentoErro"), QStringLiteral("MovimentoErroID"));
    NotifyObservers();
    std::unique_ptr<IGenericoValida> motor = FFabrica();
    if (motor->ValidarMovimento(model))
        return true;
    FOcorreuErro = true;
    Coletar(*motor, model, model.ID_OPERADORA);
    // Alone, a movement with warnings only is marked too.
    FIds << model.MovimentoID;
    Gravar();
    return false;
}
