/*
 * Checks that a beneficiary has the same situation in both registers and writes critique 9833
 * where it does not. Validar clears the error table and the operator's marks, counts the rows for
 * the progress, then reads the source in key order with the counterpart following. A difference
 * sets FHasError, stores a critique and marks the source row; a missing counterpart leads to a
 * warning, and only in a partial run. The writes share one transaction, committed after the last
 * row.
 */
#include "BeneficiarioValidaSituacaoDivergente.h"

#include "Beneficiario.Entity.h"
#include "Beneficiario_ANS.Entity.h"
#include "BeneficiarioValidaDivergente.Leitor.h"
#include "KV.Data.h"
#include "KV.Gravador.Modelo.h"
#include "KV.System.Environment.h"
#include "SIB.Registro.h"

namespace {

// Reduces the code to two words: "1", with or without surrounding blanks, is Ativo; anything else,
// an empty value included, is Cancelado.
QString Estado(const QString& situacao)
{
    return situacao.trimmed() == QLatin1String("1") ? QStringLiteral("Ativo") : QStringLiteral("Cancelado");
}

} // namespace

TBeneficiarioValidaSituacaoDivergente::TBeneficiarioValidaSituacaoDivergente(TParTrabalho par, TOrigemBeneficiario origem)
    : TComParTrabalho(std::move(par)), FOrigem(origem)
{
}

TBeneficiarioValidaSituacaoDivergente::TBeneficiarioValidaSituacaoDivergente(TParTrabalho par, TOrigemBeneficiario origem,
                                                                             int BeneficiarioID)
    : TComParTrabalho(std::move(par)), FOrigem(origem), FBeneficiarioID(BeneficiarioID), FParcial(true)
{
}

bool TBeneficiarioValidaSituacaoDivergente::Validar()
{
    IniciarExecucao();
    FHasError = false;
    // Starts true; Validar turns it off only in a partial run whose row has no counterpart.
    FBeneficiarioEncontrado = true;
    FSubjectInfo.Position = 0;
    FSubjectInfo.VarText = QStringLiteral("0");
    NotifyObservers();
    const std::optional<TSIBRegistro> registro = TSIBRegistro::De(FOrigem);
    if (!registro)
        return Falhar(QStringLiteral("Não foi infomado a origem do beneficiário (OPS ou ANS)"));
    const bool ops = FOrigem == obOPS;
    const QString chave = campoChave == ccID_Beneficiario ? QStringLiteral("ID_Beneficiario") : QStringLiteral("CCO");
    const QString operadora = Par().Operadora;
    // The two sides as the critique names them, the source first; with origin ANS the labels
    // change places.
    const QString rotuloFonte = ops ? QStringLiteral("Operadora") : QStringLiteral("Arquivo de Conferência");
    const QString rotuloOutro = ops ? QStringLiteral("Arquivo de Conferência") : QStringLiteral("Operadora");

    // Begun ahead of the deletion, so a cancel in any later step before Commit brings the old
    // critiques and marks back.
    TKVTransaction transacao;
    if (!KVData::ExcluirTodosPorFaixas(registro->TabelaErro, registro->ChaveErro,
                                       FaseEmLotes(QStringLiteral("Removendo as críticas anteriores"))))
        return Cancelar();
    // Covers the operator's rows in a partial run too, as the error table has just been emptied
    // whole.
    if (!registro->DesmarcarTemErro(operadora, FaseEmLotes(QStringLiteral("Desmarcando os beneficiários"))))
        return Cancelar();

    // The operator is bound first because the reading's condition on id_operadora comes before
    // filtro; a partial run then adds the id as the second value.
    QString filtro;
    QVariantList valores{operadora};
    if (FParcial) {
        filtro = QStringLiteral(" and BeneficiarioID = ?");
        valores << FBeneficiarioID;
    }
    int qtdTotal = 0;
    // Gives the progress its maximum. The condition is written again with named parameters, while
    // the ordered reading takes "?" marks.
    EsperarNoMotor(QStringLiteral("Contando os beneficiários"), TMedidaMotor::mmLidos, [&] {
        auto total = KVData::CreateQuery();
        total->SQL() << QStringLiteral("Select count(BeneficiarioID) as qtdTotal from ") + registro->TabelaBeneficiario
                            + QStringLiteral(" where id_operadora = :pID_Operadora")
                            + (FParcial ? QStringLiteral(" and BeneficiarioID = :pBeneficiarioID") : QString());
        total->SetParam(QStringLiteral("pID_Operadora"), operadora);
        if (FParcial)
            total->SetParam(QStringLiteral("pBeneficiarioID"), FBeneficiarioID);
        total->Open();
        qtdTotal = total->FieldAsInteger(QStringLiteral("qtdTotal"));
    });
    FSubjectInfo.Position = 0;
    Fase(QStringLiteral("Comparando os beneficiários"), qtdTotal);
    {
        // Opening the two ordered readings, a fetch, a mark on a row another attachment holds can
        // each wait inside the engine for long: watched, the progress touched only between them.
        TVigiaMotor vigia(*this, TMedidaMotor::mmGravados);
        const QStringList colunas{QStringLiteral("Situacao")};
        std::unique_ptr<TLeiturasComparadas> leituras;
        vigia.Dentro([&] {
            leituras = std::make_unique<TLeiturasComparadas>(registro->TabelaBeneficiario, registro->TabelaContraparte,
                                                             chave, colunas, filtro, valores, operadora, FParcial);
        });
        TLeitorRegistroOrdenado& origem = leituras->Origem;
        std::unique_ptr<TLeitorRegistroOrdenado>& outro = leituras->Outro;
        bool& outroTem = leituras->OutroTem;
        TSIBGravadorCriticas gravador(*registro);
        while (vigia.Dentro([&] { return origem.Proximo(); })) {
            // The answer leaves the watched call as a value, so that the warning and the progress
            // are handled outside it, between two calls to the engine.
            const bool achou = vigia.Dentro([&] {
                const QString k = origem.Chave();
                if (FParcial) {
                    // A partial run opens no counterpart beforehand, so one is read here for this
                    // key alone; it is null when the key is too wide for the column, and the row
                    // then counts as not found.
                    outro = TLeitorRegistroOrdenado::Contraparte(registro->TabelaContraparte, chave, colunas, operadora, k);
                    outroTem = outro && outro->Proximo();
                }
                const bool encontrado = !k.trimmed().isEmpty() && outro && KVAvancarAte(*outro, outroTem, k);
                if (encontrado) {
                    const QString a = origem.Valor(0).toString().trimmed();
                    const QString b = outro->Valor(0).toString().trimmed();
                    // The stored codes are compared, not the words from Estado. With origin OPS,
                    // "1" against "3" gives "Operadora: Ativo     Arquivo de Conferência:
                    // Cancelado".
                    if (a.compare(b, Qt::CaseInsensitive) != 0) {
                        FHasError = true;
                        gravador.Gravar(origem.BeneficiarioID(), QStringLiteral("9833"),
                                        rotuloFonte + QStringLiteral(": ") + Estado(a) + QStringLiteral("     ")
                                            + rotuloOutro + QStringLiteral(": ") + Estado(b),
                                        QStringLiteral("Erro"));
                        gravador.MarcarTemErro(origem.BeneficiarioID(), QStringLiteral("S"));
                    }
                }
                return encontrado;
            });
            if (!achou && FParcial) {
                FBeneficiarioEncontrado = false;
                FAlertList.AddWarning(QStringLiteral("O Beneficiário não foi encontrado ")
                                      + (ops ? QStringLiteral("no Arquivo de Conferência") : QStringLiteral("nos Beneficiários")));
            }
            ++FSubjectInfo.Position;
            FSubjectInfo.VarText = KVFormatarContagem(FSubjectInfo.Position);
            if (CancelamentoPedido()) {
                // Differences found so far are undone with the transaction, so the flag must not
                // report them.
                FHasError = false;
                return Cancelar();
            }
            // Observers hear of every 300th row, although the position and its text are updated on
            // each one.
            if (FSubjectInfo.Position % 300 == 0) {
                NotifyObservers();
                KVEnvironment::GCCollector();
            }
        }
    }
    EsperarNoMotor(QStringLiteral("Gravando as alterações no banco de dados"), TMedidaMotor::mmGravados,
                   [&transacao] { transacao.Commit(); });
    NotificarFim(qtdTotal);
    return Concluir();
}
