/*
 * Turns the fields of the beneficiary filter into SQL conditions and their parameters. GetSQLWhere
 * first normalises the fields in place, then adds a condition for each one that is set;
 * ValidarDatas checks the date pairs separately and changes nothing. GetSQLWhere does not call it,
 * so a caller that wants reversed dates refused must ask for that itself.
 */
#include "beneficiario.filtro.dto.h"

#include "KV.System.Date.h"
#include "KV.System.Strings.h"

void TBeneficiarioFiltroDTO::ClearValues()
{
    CodigoBeneficiario.clear();
    CCO.clear();
    Nome.clear();
    NomeMae.clear();
    CPF.clear();
    CNS.clear();
    Situacao.clear();
    DataAdesaoInicial = DataAdesaoFinal = 0;
    DataCancelamentoInicial = DataCancelamentoFinal = 0;
    DataReativacaoInicial = DataReativacaoFinal = 0;
}

TKVCondicoes TBeneficiarioFiltroDTO::GetSQLWhere()
{
    CodigoBeneficiario = KVString::Trim(CodigoBeneficiario);
    Nome = KVString::Trim(Nome);
    NomeMae = KVString::Trim(NomeMae);
    CPF = KVString::Trim(CPF);
    CCO = KVString::Trim(CCO);
    CNS = KVString::Trim(CNS);
    // "inativo" becomes "I"; a letter other than A or I, such as "T", adds no condition further
    // down.
    Situacao = KVString::ToUpper(KVString::Trim(Situacao)).left(1);

    TKVCondicoes c;
    // Text that is empty after trimming adds nothing. Otherwise "cpf LIKE %1" with pFCPF becomes
    // "cpf LIKE :pFCPF ESCAPE '\'", and the value goes in under the same name without the colon.
    auto contem = [&c](const QString& condicao, const QString& parametro, const QString& valor) {
        if (KVString::Empty(valor))
            return;
        c.Linhas << condicao.arg(QLatin1Char(':') + parametro) + QStringLiteral(" ESCAPE '\\'");
        c.Parametros.insert(parametro, KVFiltro::Contem(valor));
        c.Contem = true;
    };
    contem(QStringLiteral("id_beneficiario LIKE %1"), QStringLiteral("pFCodigo"), CodigoBeneficiario);
    contem(QStringLiteral("cco LIKE %1"), QStringLiteral("pFCCO"), CCO);
    // Upper case on both sides in the engine, which folds accented letters too; compared as
    // characters (the names' own collation would match by the far slower rules of its locale).
    contem(QStringLiteral("UPPER(nome COLLATE UTF8) LIKE UPPER(%1)"), QStringLiteral("pFNome"), Nome);
    contem(QStringLiteral("UPPER(nome_mae_beneficiario COLLATE UTF8) LIKE UPPER(%1)"), QStringLiteral("pFNomeMae"), NomeMae);
    contem(QStringLiteral("cpf LIKE %1"), QStringLiteral("pFCPF"), CPF);
    contem(QStringLiteral("CNS LIKE %1"), QStringLiteral("pFCNS"), CNS);
    // The start date decides: without it the pair is ignored, even when an end is set. For
    // data_adesao, a start alone gives "data_adesao >= :pFAdesaoIni", and both dates give
    // "data_adesao BETWEEN :pFAdesaoIni AND :pFAdesaoFim", which includes both ends.
    auto faixa = [&c](const QString& coluna, const QString& parametro, TDate inicial, TDate final) {
        if (KVDate::Empty(inicial))
            return;
        const QString ini = parametro + QStringLiteral("Ini");
        c.Parametros.insert(ini, KVDate::ToQDate(inicial));
        if (KVDate::Empty(final)) {
            c.Linhas << QStringLiteral("%1 >= :%2").arg(coluna, ini);
        } else {
            const QString fim = parametro + QStringLiteral("Fim");
            c.Linhas << QStringLiteral("%1 BETWEEN :%2 AND :%3").arg(coluna, ini, fim);
            c.Parametros.insert(fim, KVDate::ToQDate(final));
        }
    };
    faixa(QStringLiteral("data_adesao"), QStringLiteral("pFAdesao"), DataAdesaoInicial, DataAdesaoFinal);
    faixa(QStringLiteral("data_cancelamento"), QStringLiteral("pFCancelamento"), DataCancelamentoInicial,
          DataCancelamentoFinal);
    faixa(QStringLiteral("data_Reativacao"), QStringLiteral("pFReativacao"), DataReativacaoInicial, DataReativacaoFinal);
    if (Situacao == QLatin1String("A") || Situacao == QLatin1String("I")) {
        c.Linhas << QStringLiteral("situacao = :pFSituacao");
        c.Parametros.insert(QStringLiteral("pFSituacao"), Situacao == QLatin1String("A") ? QStringLiteral("1")
                                                                                        : QStringLiteral("3"));
    }
    return c;
}

QStringList TBeneficiarioFiltroDTO::ValidarDatas() const
{
    QStringList erros;
    // Equal dates pass, and so does an end without a start, which GetSQLWhere ignores as well.
    auto par = [&erros](TDate inicial, TDate final, const char* mensagem) {
        // An empty end counts as the earliest date.
        if (!KVDate::Empty(inicial) && (KVDate::Empty(final) || inicial > final))
            erros << QString::fromUtf8(mensagem);
    };
    par(DataAdesaoInicial, DataAdesaoFinal, "A Data de Adesão Final deve ser maior que a Data de Adesão Inicial");
    par(DataCancelamentoInicial, DataCancelamentoFinal,
        "A Data de Cancelamento Final deve ser maior que a Data de Cancelamento Inicial");
    par(DataReativacaoInicial, DataReativacaoFinal,
        "A Data de Reativacao Final deve ser maior que a Data de Reativação Inicial");
    return erros;
}
