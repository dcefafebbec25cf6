/*
 * Validates registered beneficiaries, either all those of the working operator or a single one,
 * and stores their critiques and the TemErro mark. FRegistro supplies the table and key names of
 * the chosen origin, so the same SQL serves each origin. The full run deletes the operator's old
 * critiques, reads the beneficiaries in key order and writes critiques as they appear, while the
 * marks wait for the end of each lot. That delay relies on the key order, since a lot is marked as
 * a range of ids. Everything is written in one transaction, committed last.
 */
#include "ValidarBeneficiario.h"

#include <QCoreApplication>
#include <QLocale>

#include "Beneficiario.Entity.h"
#include "Beneficiario_ANS.Entity.h"
#include "GenericoValida.h"
#include "KV.Data.h"
#include "KV.Windows.AlertList.h"

namespace {

// Whatever is not an error is stored as a warning.
QString tipoAlerta(const TKVAlert& a)
{
    return a.AlertType == TAlertType::atError ? QStringLiteral("Erro") : QStringLiteral("Aviso");
}

// The critique rule engine, working on the run's pair, when no factory is given.
TValidarBeneficiario::TFabricaMotor comMotorPadrao(TValidarBeneficiario::TFabricaMotor fabrica, const TParTrabalho& par)
{
    // The pair is captured by value, so the engines made later do not depend on the constructor's
    // argument.
    if (!fabrica)
        return [par] { return std::make_unique<TGenericoValida>(par); };
    return fabrica;
}

} // namespace

// An origin without a register of its own falls back to that of obOPS. The fallback is
// dereferenced on every construction, so De(obOPS) must always give a value.
TValidarBeneficiario::TValidarBeneficiario(TParTrabalho par, TOrigemBeneficiario OrigemBeneficiario, TFabricaMotor fabrica)
    : TComParTrabalho(par), FRegistro(TSIBRegistro::De(OrigemBeneficiario).value_or(*TSIBRegistro::De(obOPS))),
      FFabrica(comMotorPadrao(std::move(fabrica), par))
{
}

TValidarBeneficiario::~TValidarBeneficiario() = default;

// Shows the progress and lets the window answer; true when the user asked to stop.
bool TValidarBeneficiario::Notificar()
{
    NotifyObservers();
    return CancelamentoPedido();
}

bool TValidarBeneficiario::ValidarTodos()
{
    IniciarExecucao();
    FOcorreuErro = false;
    FQtdBeneficiario = 0;
    FSubjectInfo.Position = 0;
    FSubjectInfo.Max = 0;
    NotifyObservers();
    const TParTrabalho par = Par();
    const QString& operadora = par.Operadora;
    int total = 0;
    // Counts with the same Situacao as the query below, so that the total given to the progress
    // matches the rows to be read.
    EsperarNoMotor(QStringLiteral("Contando os beneficiários"), TMedidaMotor::mmLidos, [&] {
        total = FRegistro.Origem == obANS ? TBeneficiario_ANSDAL(par).GetTotalBeneficiario(Situacao)
                                          : TBeneficiarioDAL(par).GetTotalBeneficiario(Situacao);
    });

    // Opened before the old critiques go, so that a cancel at any later point leaves without
    // committing their removal.
    TKVTransaction transacao;
    {
        // The critique rows are tied to the operator through their beneficiary, which keeps those
        // of other operators out of the deletion.
        const QString doRegistro = QStringLiteral("BeneficiarioID in (select BeneficiarioID from ")
                                   + FRegistro.TabelaBeneficiario
                                   + QStringLiteral(" where id_operadora = :pID_operadora)");
        // %2 stands twice, so the key bounds the range on both sides: above pFaixaDe and up to and
        // including pFaixaAte. A row on the border therefore belongs to one range only.
        const QStringList comandos{QStringLiteral("delete from %1 where %2 > :pFaixaDe and %2 <= :pFaixaAte and ")
                                       .arg(FRegistro.TabelaErro, FRegistro.ChaveErro)
                                   + doRegistro};
        if (!KVData::ExecutarPorFaixas({FRegistro.TabelaErro, FRegistro.ChaveErro, doRegistro,
                                        {{QStringLiteral("pID_operadora"), operadora}}},
                                       comandos, FaseEmLotes(QStringLiteral("Removendo as críticas anteriores"))))
            return Cancelar();
    }

    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("Select * from ") + FRegistro.TabelaBeneficiario
                      + QStringLiteral(" where  id_operadora = :pID_operadora");
    // An empty Situacao means no filter. The clause here and the parameter below depend on the
    // same test and must change together.
    if (!Situacao.isEmpty())
        qry->SQL() << QStringLiteral(" and Situacao = :pSituacao");
    // Marcar() needs this order: it treats a lot as the ids from the first to the last one read,
    // which holds only when they arrive ascending.
    qry->SQL() << QStringLiteral(" order by BeneficiarioID");
    qry->SetParam(QStringLiteral("pID_operadora"), operadora);
    if (!Situacao.isEmpty())
        qry->SetParam(QStringLiteral("pSituacao"), Situacao);
    Fase(QStringLiteral("Validando os beneficiários"), total);
    {
        // The ordered query's opening, a fetch, a lot's marks (a row another attachment holds)
        // can each wait inside the engine for long: watched, the progress touched only between them.
        TVigiaMotor vigia(*this, TMedidaMotor::mmGravados);
        vigia.Dentro([&] { qry->Open(); });
        std::unique_ptr<IGenericoValida> motor = FFabrica();
        TSIBGravadorCriticas gravador(FRegistro);
        TBeneficiarioModel model;
        const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        int noLote = 0;
        // A negative value means that the lot has no row yet, which relies on the ids never being
        // negative.
        int primeiro = -1;
        int ultimo = -1;
        QList<int> comAlerta;
        while (!qry->Eof()) {
            vigia.Dentro([&] {
                // A blank model for each row, so that no field keeps the previous beneficiary's
                // value.
                model = TBeneficiarioModel();
                KVData::GetValuesFromDataset(*qry, model);
                const int id = model.BENEFICIARIOID;
                if (primeiro < 0)
                    primeiro = id;
                ultimo = id;
                // The critiques are written at once, but the id is only noted: the mark has to
                // come after the lot's reset to 'N'.
                if (!motor->ValidarBeneficiarioOPS(model)) {
                    FOcorreuErro = true;
                    Coletar(*motor, id, gravador);
                    comAlerta << id;
                }
                qry->Next();
            });
            ++FQtdBeneficiario;
            ++FSubjectInfo.Position;
            FSubjectInfo.VarText = brasil.toString(FQtdBeneficiario);
            if (++noLote >= kLote) {
                noLote = 0;
                // The lot is marked before the observers are told, so no database work is left
                // halfway when they run.
                vigia.Dentro([&] { Marcar(primeiro, ultimo, comAlerta, gravador); });
                // Only the first id needs resetting; the next row read overwrites the last one.
                primeiro = -1;
                comAlerta.clear();
                // Returns without reaching the Commit(), so the lots already marked are not kept
                // either.
                if (Notificar())
                    return Cancelar();
            }
        }
        vigia.Dentro([&] {
            qry->Close();
            // Marks the incomplete last lot. With no beneficiaries, or a number that is an exact
            // multiple of kLote, there is no open lot and the range would be meaningless.
            if (primeiro >= 0)
                Marcar(primeiro, ultimo, comAlerta, gravador);
        });
    }
    EsperarNoMotor(QStringLiteral("Gravando as alterações no banco de dados"), TMedidaMotor::mmGravados,
                   [&transacao] { transacao.Commit(); });
    NotificarFim(total);
    return Concluir();
}

// Passes on every alert of the engine's latest validation, so it must be called before the engine
// validates the next beneficiary.
void TValidarBeneficiario::Coletar(const IGenericoValida& motor, int id, TSIBGravadorCriticas& gravador)
{
    const TKVAlertList& alertas = motor.GetAlertList();
    for (int i = 0; i < alertas.Count(); ++i) {
        const TKVAlert& a = alertas.GetAlert(i);
        gravador.Gravar(id, a.AlertID, a.Content, tipoAlerta(a));
    }
}

// Sets the whole lot to 'N' with one update and then the exceptions to 'S'. For ids 10, 12 and 15
// with an alert on 12, the range 10 to 15 is cleared and 12 is marked again; in the reverse order
// the mark would be lost.
void TValidarBeneficiario::Marcar(int primeiro, int ultimo, const QList<int>& comAlerta,
                                  TSIBGravadorCriticas& gravador)
{
    auto limpos = KVData::CreateQuery();
    limpos->SQL() << QStringLiteral("update ") + FRegistro.TabelaBeneficiario
                         + QStringLiteral(" set TemErro = 'N' where id_operadora = :pID_operadora and BeneficiarioID "
                                          "between :pPrimeiro and :pUltimo");
    // The range can span beneficiaries that the run's filter left out; repeating the filter keeps
    // their marks untouched.
    if (!Situacao.isEmpty())
        limpos->SQL() << QStringLiteral(" and Situacao = :pSituacao");
    limpos->SetParam(QStringLiteral("pID_operadora"), Par().Operadora);
    limpos->SetParam(QStringLiteral("pPrimeiro"), primeiro);
    limpos->SetParam(QStringLiteral("pUltimo"), ultimo);
    if (!Situacao.isEmpty())
        limpos->SetParam(QStringLiteral("pSituacao"), Situacao);
    limpos->ExecSQL();
    for (const int id : comAlerta)
        gravador.MarcarTemErro(id, QStringLiteral("S"));
}

// Reads and validates first and opens the transaction only afterwards, so an id that is not found
// changes nothing.
bool TValidarBeneficiario::ValidarBeneficiario(int BeneficiarioID)
{
    IniciarExecucao();
    FOcorreuErro = false;
    const QString operadora = Par().Operadora;
    std::unique_ptr<IGenericoValida> motor = FFabrica();
    bool encontrado = false;
    bool limpo = true;
    // Each origin has its own model type and rule call, so loading and checking stay inside the
    // branch. Only the two flags leave it; the alerts remain in the engine for later.
    if (FRegistro.Origem == obANS) {
        TBeneficiario_ANSModel model;
        // A beneficiary of another operator counts as not found, even though the id exists.
        encontrado = TBeneficiario_ANSDAL(Par()).Find(model, BeneficiarioID) && model.ID_Operadora == operadora;
        if (encontrado)
            limpo = motor->ValidarBeneficiarioANS(model);
    } else {
        TBeneficiarioModel model;
        encontrado = TBeneficiarioDAL(Par()).Find(model, BeneficiarioID) && model.ID_OPERADORA == operadora;
        if (encontrado)
            limpo = motor->ValidarBeneficiarioOPS(model);
    }
    NotifyObservers();
    if (!encontrado)
        return Falhar(QStringLiteral("O beneficiário %1 não foi encontrado entre os da operadora %2.")
                          .arg(BeneficiarioID)
                          .arg(operadora));

    TKVTransaction transacao;
    // Only this beneficiary's critiques: those of the others stay as their own runs left them.
    auto limpar = KVData::CreateQuery(
        QStringLiteral("delete from ") + FRegistro.TabelaErro + QStringLiteral(" where BeneficiarioID = :pBeneficiarioID"),
        false);
    limpar->SetParam(QStringLiteral("pBeneficiarioID"), BeneficiarioID);
    limpar->ExecSQL();
    TSIBGravadorCriticas gravador(FRegistro);
    // Any alert makes the beneficiary not clean, and the engine still holds the alerts of the call
    // above, which go both to the table and to the list for the caller.
    if (!limpo) {
        FOcorreuErro = true;
        Coletar(*motor, BeneficiarioID, gravador);
        FAlertList.AddAlertList(&motor->GetAlertList());
    }
    // Written in both cases, so a beneficiary that now passes loses an earlier 'S'.
    gravador.MarcarTemErro(BeneficiarioID, limpo ? QStringLiteral("N") : QStringLiteral("S"));
    transacao.Commit();
    return Concluir();
}
