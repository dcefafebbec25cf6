/*
 * Brings the plan and contract data of the regulator's copy to the cancellation form and to the
 * rules that check it. Buscar finds the row, Textos turns it into display texts and Completar puts
 * its raw values into a movement. Both of these walk Campos, so the data shown and the data
 * checked are the same columns. Each accepts a null row, which stands for a CCO that was not
 * found.
 */
#include "Movimento.CopiaANS.h"

#include "Beneficiario_ANS.Entity.h"
#include "Edicao.Regras.h"
#include "KV.System.Date.h"
#include "KV.System.Strings.h"
#include "OperadoraOpcao.Entity.h"

// Completar uses each column name on both the copy's model and the movement's, so a new entry must
// exist in both. One whose stored value is not fit to show also needs its own branch in Textos.
const QList<TCopiaCampo>& TMovimentoCopiaANS::Campos()
{
    // The order and captions of the contractual change's form, where the same data are typed.
    static const QList<TCopiaCampo> campos = {
        {QStringLiteral("RPS"), QStringLiteral("RPS")},
        {QStringLiteral("SCPA"), QStringLiteral("SCPA")},
        {QStringLiteral("RPS_ORIGEM_PORTABILIDADE"), QStringLiteral("RPS (Portabilidade)")},
        {QStringLiteral("DATA_ADESAO"), QStringLiteral("Data Contratação Plano")},
        {QStringLiteral("COBERTURA_PARCIAL"), QStringLiteral("Cobertura Parcial")},
        {QStringLiteral("ITENS_EXCLUIDO_COBERTURA"), QStringLiteral("Ítens excluídos da Cobertura")},
        {QStringLiteral("CNPJ_PLANO_COLETIVO"), QStringLiteral("CNPJ Plano Coletivo")},
        {QStringLiteral("CEI_PLANO_COLETIVO"), QStringLiteral("CEI Plano Coletivo")},
        {QStringLiteral("ID_RELACAO_DEPENDENCIA"), QStringLiteral("Relação de Dependência")},
        {QStringLiteral("ID_BENEFICIARIO_TITULAR"), QStringLiteral("Código Beneficiário Titular")},
        {QStringLiteral("DATA_REATIVACAO"), QStringLiteral("Data Reativação")},
    };
    return campos;
}

bool TMovimentoCopiaANS::Verificar(const TParTrabalho& par) { return TOperadoraOpcaoDAL(par).GetVerificarBaseANS(); }

std::optional<TBeneficiario_ANSModel> TMovimentoCopiaANS::Buscar(const QString& cco, const TParTrabalho& par)
{
    const QString c = cco.trimmed();
    TBeneficiario_ANSModel linha;
    // A blank code is answered before the query runs, so it can never match a row stored without a
    // CCO.
    if (c.isEmpty() || !TBeneficiario_ANSDAL(par).FindCCO(linha, c, par.Operadora))
        return std::nullopt;
    return linha;
}

QMap<QString, QString> TMovimentoCopiaANS::Textos(const TBeneficiario_ANSModel* linha)
{
    QMap<QString, QString> textos;
    // Every column gets an entry even without a row, so a form filling its fields from the map
    // also clears what an earlier row left there.
    for (const TCopiaCampo& campo : Campos()) {
        QString texto;
        if (linha) {
            // Empty dates, a zero relation and a blank CNPJ are caught before formatting. Relation
            // 0 is in no list, so TextoDoItem would return "0" as the text; with the test the
            // field stays blank. Relation 4 shows "4 - Filho/Filha", and an unlisted 5 shows "5".
            // Columns without a branch show their trimmed value.
            const QString& c = campo.Coluna;
            if (c == QLatin1String("DATA_ADESAO"))
                texto = KVDate::Empty(linha->Data_Adesao) ? QString() : KVDate::ToString(linha->Data_Adesao);
            else if (c == QLatin1String("DATA_REATIVACAO"))
                texto = KVDate::Empty(linha->Data_Reativacao) ? QString() : KVDate::ToString(linha->Data_Reativacao);
            else if (c == QLatin1String("ID_RELACAO_DEPENDENCIA"))
                texto = linha->ID_Relacao_Dependencia == 0
                            ? QString()
                            : KVEdicaoRegras::TextoDoItem(KVEdicaoRegras::ItensRelacaoDependencia(),
                                                          linha->ID_Relacao_Dependencia);
            else if (c == QLatin1String("COBERTURA_PARCIAL"))
                texto = KVEdicaoRegras::TextoDoItem(KVEdicaoRegras::ItensCoberturaParcial(), linha->Cobertura_Parcial);
            else if (c == QLatin1String("ITENS_EXCLUIDO_COBERTURA"))
                texto = KVEdicaoRegras::TextoDoItem(KVEdicaoRegras::ItensItensExcluidos(),
                                                    linha->ITENS_EXCLUIDO_COBERTURA);
            else if (c == QLatin1String("CNPJ_PLANO_COLETIVO"))
                texto = linha->CNPJ_Plano_Coletivo.trimmed().isEmpty()
                            ? QString()
                            : KVString::FormatMask(linha->CNPJ_Plano_Coletivo.trimmed(), TFormatMask::fmCNPJ);
            else
                texto = KVEntityGenerico<TBeneficiario_ANSModel>::Valor(*linha, c).toString().trimmed();
        }
        textos.insert(campo.Coluna, texto);
    }
    return textos;
}

// The movement is taken by value, so the caller's own model, the one to be stored, keeps its data
// while the returned copy goes to the rules.
TMovimentoModel TMovimentoCopiaANS::Completar(TMovimentoModel movimento, const TBeneficiario_ANSModel* linha)
{
    const TBeneficiario_ANSModel vazia;
    // A default-built row replaces a missing one, so the loop overwrites the movement's values in
    // that case too instead of letting them pass for the copy's.
    const TBeneficiario_ANSModel& origem = linha ? *linha : vazia;
    for (const TCopiaCampo& campo : Campos())
        KVEntityGenerico<TMovimentoModel>::Atribuir(movimento, campo.Coluna,
                                                    KVEntityGenerico<TBeneficiario_ANSModel>::Valor(origem, campo.Coluna));
    return movimento;
}
