#include "beneficiario.filtro.dto.h"

#include "KV.System.Date.h"
#include "KV.System.Strings.h"

namespace {

QString Quoted(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

QString Data(TDate d)
{
    return QStringLiteral("'%1-%2-%3'").arg(KVDate::Year(d)).arg(KVDate::Month(d)).arg(KVDate::Day(d));
}

} // namespace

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

QStringList TBeneficiarioFiltroDTO::GetSQLWhere()
{
    Nome = KVString::Trim(Nome);
    NomeMae = KVString::Trim(NomeMae);
    CPF = KVString::Trim(CPF);
    CCO = KVString::Trim(CCO);
    Situacao = KVString::ToUpper(KVString::Trim(Situacao)).left(1);

    QStringList partes;
    auto like = [&partes](const QString& prefixo, const QString& valor) {
        if (!KVString::Empty(valor))
            partes << prefixo + Quoted(QLatin1Char('%') + valor + QLatin1Char('%'));
    };
    like(QStringLiteral("id_beneficiario LIKE "), CodigoBeneficiario);
    like(QStringLiteral("cco LIKE "), CCO);
    like(QStringLiteral("UPPER(nome) LIKE "), KVString::ToUpper(Nome));
    like(QStringLiteral("UPPER(nome_mae_beneficiario) LIKE "), KVString::ToUpper(NomeMae));
    like(QStringLiteral("cpf LIKE "), CPF);
    like(QStringLiteral("CNS LIKE "), CNS);
    auto faixa = [&partes](const QString& coluna, TDate inicial, TDate final) {
        if (!KVDate::Empty(inicial))
            partes << coluna + QStringLiteral(" >= ") + Data(inicial) + QStringLiteral(" AND ") + coluna + QStringLiteral(" <= ")
                          + Data(final);
    };
    faixa(QStringLiteral("data_adesao"), DataAdesaoInicial, DataAdesaoFinal);
    faixa(QStringLiteral("data_cancelamento"), DataCancelamentoInicial, DataCancelamentoFinal);
    faixa(QStringLiteral("data_Reativacao"), DataReativacaoInicial, DataReativacaoFinal);
    if (Situacao == QLatin1String("A"))
        partes << QStringLiteral("situacao = ") + Quoted(QStringLiteral("1"));
    else if (Situacao == QLatin1String("I"))
        partes << QStringLiteral("situacao = ") + Quoted(QStringLiteral("3"));

    QStringList linhas;
    for (const QString& p : partes) {
        if (!linhas.isEmpty())
            linhas << QStringLiteral("AND");
        linhas << p;
    }
    return linhas;
}
