/*
 * Offers the operations that different beneficiary tables have in common: counting rows, marking
 * those with errors, copying validation alerts, and pairing XML element names with columns. The
 * caller names the table, which goes into the statement's text because SQL cannot bind an
 * identifier, while the values are bound as parameters. Apart from the two fixed lists of
 * Elementos, nothing is kept between calls.
 */
#include "Beneficiario.Comum.h"

#include "KV.Data.Batch.h"
#include "KV.Data.h"

namespace KVBeneficiarioComum {

int Contar(const QString& tabela, const QString& operadora, const TDate* dataCorte, const QString& situacao)
{
    auto qry = KVData::CreateQuery();
    // Counting the column and not the rows leaves out records whose id_beneficiario is null.
    qry->SQL() << QStringLiteral("select count(id_beneficiario) as qtd from %1 where ID_operadora = :pID_operadora").arg(tabela);
    qry->SetParam(QStringLiteral("pID_operadora"), operadora);
    // A null pointer means no cut-off date. When one is given, the day itself is included, and
    // rows without an adhesion date drop out because a comparison with null is not true.
    if (dataCorte) {
        qry->SQL() << QStringLiteral(" and Data_adesao <= :pData_Corte");
        qry->SetParamDate(QStringLiteral("pData_Corte"), *dataCorte);
    }
    if (!KVString::Empty(situacao)) {
        qry->SQL() << QStringLiteral(" and situacao = :pSituacao");
        qry->SetParam(QStringLiteral("pSituacao"), situacao);
    }
    qry->Open();
    return qry->Eof() ? 0 : qry->FieldAsInteger(QStringLiteral("qtd"));
}

bool CopiarAlertas(const IGenericoValida& engine, TKVAlertList& alertas)
{
    // The result is true when the engine raised no alerts; alerts already in the target list do
    // not affect it. Each one is copied field by field because the target takes ownership of what
    // it receives, while the engine keeps its own.
    const TKVAlertList& origem = engine.GetAlertList();
    for (int i = 0; i < origem.Count(); ++i) {
        const TKVAlert& a = origem.GetAlert(i);
        auto copia = std::make_unique<TKVAlert>();
        copia->AlertID = a.AlertID;
        copia->AlertType = a.AlertType;
        copia->Field = a.Field;
        copia->Text = a.Text;
        copia->Content = a.Content;
        copia->Solution = a.Solution;
        alertas.AddAlert(std::move(copia));
    }
    return origem.Count() == 0;
}

// Each key passes through ParaInteiro as its row is bound, so an entry that is not a whole number
// raises EKVConvertError from inside the batch.
TKVGravacaoLote SalvarListaTemErro(const QString& tabela, const QStringList& lista)
{
    // The keys are bound, never pasted into the statement.
    return KVGravarLote(QStringLiteral("Erro ao tentar salvar a lista."),
                        QStringLiteral("update %1 set TemErro = 'S' where BeneficiarioID = :pBeneficiarioID").arg(tabela),
                        lista.size(), [&](TKVBatchWriter& writer, qsizetype i) { writer.SetInteger(0, ParaInteiro(lista.at(i))); });
}

int ParaInteiro(const QString& valor)
{
    // toInt returns 0 on failure, which is also a valid value, so only ok tells them apart. " 42 "
    // gives 42, while an empty text, "4x" or a number beyond the range of int throws.
    bool ok = false;
    const int v = valor.trimmed().toInt(&ok);
    if (!ok)
        throw EKVConvertError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(valor));
    return v;
}

const std::vector<TElemento>& Elementos(bool comCEI)
{
    using C = TConversao;
    // The closing number accompanies the Primeiros conversion, as in 12 for CCO or 70 for NOME;
    // the other conversions carry 0.
    static const std::vector<TElemento> base = {
        {"cco", "CCO", C::Primeiros, 12},
        {"situacao", "SITUACAO", C::Situacao, 0},
        {"cpf", "CPF", C::Primeiros, 11},
        {"dn", "DECLARACAO_NASCIDO_VIVO", C::Primeiros, 11},
        {"pisPasep", "PIS_PASEP", C::Primeiros, 11},
        {"cns", "CNS", C::Primeiros, 15},
        {"nome", "NOME", C::Primeiros, 70},
        {"sexo", "ID_SEXO", C::Primeiros, 1},
        {"dataNascimento", "DATA_NASCIMENTO", C::DataXML, 0},
        {"nomeMae", "NOME_MAE_BENEFICIARIO", C::Primeiros, 70},
        {"logradouro", "ENDERECO", C::Primeiros, 50},
        {"numero", "NUMERO_ENDERECO", C::Primeiros, 5},
        {"complemento", "COMPLEMENTO_ENDERECO", C::Primeiros, 15},
        {"bairro", "BAIRRO", C::Primeiros, 30},
        {"codigoMunicipio", "ID_MUNICIPIO", C::Numero, 0},
        {"codigoMunicipioResidencia", "ID_MUNICIPIO_RESIDENCIA", C::Numero, 0},
        {"cep", "CEP", C::Primeiros, 8},
        {"tipoEndereco", "TIPO_ENDERECO", C::Primeiros, 1},
        {"resideExterior", "RESIDE_EXTERIOR", C::Texto, 0},
        {"codigoBeneficiario", "ID_BENEFICIARIO", C::Texto, 0},
        {"codigoBeneficiarioTitular", "ID_BENEFICIARIO_TITULAR", C::Texto, 0},
        {"relacaoDependencia", "ID_RELACAO_DEPENDENCIA", C::Numero, 0},
        {"dataContratacao", "DATA_ADESAO", C::DataXML, 0},
        {"dataReativacao", "DATA_REATIVACAO", C::DataXML, 0},
        {"dataCancelamento", "DATA_CANCELAMENTO", C::DataXML, 0},
        {"motivoCancelamento", "ID_MOTIVO_CANCELAMENTO", C::Numero, 0},
        {"numeroPlanoANS", "RPS", C::Texto, 0},
        {"numeroPlanoPortabilidade", "RPS_ORIGEM_PORTABILIDADE", C::Texto, 0},
        {"numeroPlanoOperadora", "SCPA", C::Texto, 0},
        {"coberturaParcialTemporaria", "COBERTURA_PARCIAL", C::Texto, 0},
        {"itensExcluidosCobertura", "ITENS_EXCLUIDO_COBERTURA", C::Texto, 0},
        {"cnpjEmpresaContratante", "CNPJ_PLANO_COLETIVO", C::Texto, 0},
    };
    // Copied from base, which must therefore be defined first, so an element added there appears
    // in both lists. The CEI element comes last.
    static const std::vector<TElemento> comCei = [] {
        std::vector<TElemento> v = base;
        v.push_back({"ceiEmpresaContratante", "CEI_PLANO_COLETIVO", C::Texto, 0});
        return v;
    }();
    return comCEI ? comCei : base;
}

} // namespace KVBeneficiarioComum
