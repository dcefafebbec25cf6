/*
 * Decides from plain values and alert lists what the record editors let the user type, which texts
 * they show and whether a save goes ahead. The column lists name fields that callers read or write
 * by name, and the combo lists pair a stored value with its text, which TextoDoItem looks up.
 * Avaliar weighs the alerts before a save, while the two TemErro methods give the mark stored with
 * the record. Nothing here keeps state.
 */
#include "Edicao.Regras.h"

#include "KV.Windows.AlertList.h"

bool KVEdicaoRegras::ResideNoBrasil(const QString& resideExterior)
{
    const QString v = resideExterior.trimmed();
    return v.isEmpty() || v == QLatin1String("0");
}

bool KVEdicaoRegras::EnderecoResidencial(const QString& tipoEndereco)
{
    return tipoEndereco.trimmed() == QLatin1String("2");
}

bool KVEdicaoRegras::MunicipioResidenciaEditavel(const QString& tipoEndereco, const QString& resideExterior)
{
    // Type "1" with residence "0" can be edited; type "2" with "0" cannot, nor can type "1" with
    // residence "1".
    return ResideNoBrasil(resideExterior) && !EnderecoResidencial(tipoEndereco);
}

bool KVEdicaoRegras::Titular(int relacaoDependencia) { return relacaoDependencia == 1; }

QStringList KVEdicaoRegras::ColunasEndereco()
{
    return {QStringLiteral("TIPO_ENDERECO"), QStringLiteral("ENDERECO"),      QStringLiteral("NUMERO_ENDERECO"),
            QStringLiteral("COMPLEMENTO_ENDERECO"), QStringLiteral("BAIRRO"), QStringLiteral("CEP")};
}

QStringList KVEdicaoRegras::ColunasMunicipio()
{
    return {QStringLiteral("ID_MUNICIPIO"), QStringLiteral("ID_MUNICIPIO_RESIDENCIA")};
}

// KVAplicarPadroesOpcao reads each name from the options model and writes the same name to the
// record's model, so a column added here must exist in both.
QStringList KVEdicaoRegras::ColunasPadrao()
{
    return {QStringLiteral("ID_SEXO"),
            QStringLiteral("TIPO_ENDERECO"),
            QStringLiteral("RESIDE_EXTERIOR"),
            QStringLiteral("ID_RELACAO_DEPENDENCIA"),
            QStringLiteral("COBERTURA_PARCIAL"),
            QStringLiteral("ITENS_EXCLUIDO_COBERTURA"),
            QStringLiteral("ID_MUNICIPIO")};
}

TKVItensCombo KVEdicaoRegras::ItensCoberturaParcial()
{
    return {{QStringLiteral("0 - Não possui cobertura parcial temporária"), QStringLiteral("0")},
            {QStringLiteral("1 - Possui cobertura parcial temporária"), QStringLiteral("1")}};
}

TKVItensCombo KVEdicaoRegras::ItensItensExcluidos()
{
    return {{QStringLiteral("0 - Não possui itens de procedimentos excluídos"), QStringLiteral("0")},
            {QStringLiteral("1 - Possui itens de procedimentos excluídos"), QStringLiteral("1")}};
}

TKVItensCombo KVEdicaoRegras::ItensRelacaoDependencia()
{
    // These values are integers while the other two lists store text; TextoDoItem compares them as
    // text, so 3 and "3" both find the spouse.
    return {{QStringLiteral("1- Beneficiário Titular"), 1}, {QStringLiteral("3 - Conjuge/Companheiro"), 3},
            {QStringLiteral("4 - Filho/Filha"), 4},         {QStringLiteral("8 - Pai/Mãe"), 8},
            {QStringLiteral("6 - Enteado/Enteada"), 6},     {QStringLiteral("10 - Agregado/Outros"), 10}};
}

QString KVEdicaoRegras::TextoDoItem(const TKVItensCombo& itens, const QVariant& valor)
{
    const QString v = valor.toString().trimmed();
    if (v.isEmpty())
        return QString();
    for (const TKVItemCombo& item : itens)
        if (item.Valor.toString() == v)
            return item.Descricao;
    return v;
}

TKVGravacao KVEdicaoRegras::Avaliar(const TKVAlertList& alertas, TKVRegraGravacao regra)
{
    if (alertas.Count() == 0)
        return TKVGravacao::Gravar;
    // Only this rule and an actual error block the save. Warnings alone fall through to the
    // question under either rule.
    if (regra == TKVRegraGravacao::ErrosImpedem && alertas.HasError())
        return TKVGravacao::SoMostrar;
    return TKVGravacao::Perguntar;
}

QString KVEdicaoRegras::TemErroBeneficiario(const TKVAlertList& alertas)
{
    // Any alert counts here: a list holding only warnings gives "S", where TemErroMovimento gives
    // "N".
    return alertas.Count() > 0 ? QStringLiteral("S") : QStringLiteral("N");
}

QString KVEdicaoRegras::TemErroMovimento(const TKVAlertList& alertas)
{
    return alertas.HasError() ? QStringLiteral("S") : QStringLiteral("N");
}
