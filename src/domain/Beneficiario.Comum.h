#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "GenericoValida.Interface.h"
#include "KV.Dominio.Lote.h"
#include "KV.Entity.Pattern.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"

// What the operator's register and the regulator's copy do alike: emptying a model for the
// next imported line, taking a value from an element of the regulator's record, copying the
// rule engine's findings and marking rows with critiques. The two models spell their columns
// in different case, so the columns are found by name.
namespace KVBeneficiarioComum {

// Rows of the operator in the register's table that have an ID_BENEFICIARIO; only those who
// joined on or before dataCorte when it is given, and only of that situation when it is not
// empty.
int Contar(const QString& tabela, const QString& operadora, const TDate* dataCorte, const QString& situacao);

// Copies every alert of the engine's list into the rules class's list (it is not emptied
// first). True when the engine recorded nothing at all, so a warning alone gives false.
bool CopiarAlertas(const IGenericoValida& engine, TKVAlertList& alertas);

// Sets TemErro "S" on the rows whose key is in the list, all of them or none (KVGravarLote): a
// failing row gives "Erro ao tentar salvar a lista." with the error and marks nothing. An empty
// list does nothing.
TKVGravacaoLote SalvarListaTemErro(const QString& tabela, const QStringList& lista);

template <class M>
void Esvaziar(M& model)
{
    // The columns are found by name once: an import empties the model for every line.
    struct TColunas
    {
        std::vector<QString M::*> Textos;
        std::vector<TDate M::*> Datas;
        std::vector<int M::*> Inteiros;
    };
    static const TColunas colunas = [] {
        static const char* const kTextos[] = {
            "ID_BENEFICIARIO", "NOME", "NOME_MAE_BENEFICIARIO", "ID_SEXO", "CPF", "RG", "RG_EMISSOR", "PIS_PASEP",
            "TIPO_ENDERECO", "ENDERECO", "NUMERO_ENDERECO", "COMPLEMENTO_ENDERECO", "BAIRRO", "CEP",
            "ID_BENEFICIARIO_TITULAR", "RESIDE_EXTERIOR", "RPS", "SCPA", "RPS_ORIGEM_PORTABILIDADE", "COBERTURA_PARCIAL",
            "ITENS_EXCLUIDO_COBERTURA", "CNPJ_PLANO_COLETIVO", "CEI_PLANO_COLETIVO", "SITUACAO", "CNS", "CCO",
            "DECLARACAO_NASCIDO_VIVO"};
        static const char* const kDatas[] = {"DATA_NASCIMENTO", "DATA_ADESAO", "DATA_CANCELAMENTO", "DATA_REATIVACAO"};
        static const char* const kInteiros[] = {"ID_MUNICIPIO", "ID_MUNICIPIO_RESIDENCIA", "ID_RELACAO_DEPENDENCIA",
                                                "ID_MOTIVO_CANCELAMENTO", "BENEFICIARIOID"};
        TColunas c;
        for (const char* nome : kTextos)
            if (const TKVColuna<M>* col = KVEntityGenerico<M>::Coluna(QLatin1String(nome)); col && col->Texto)
                c.Textos.push_back(col->Texto);
        for (const char* nome : kDatas)
            if (const TKVColuna<M>* col = KVEntityGenerico<M>::Coluna(QLatin1String(nome)); col && col->Data)
                c.Datas.push_back(col->Data);
        for (const char* nome : kInteiros)
            if (const TKVColuna<M>* col = KVEntityGenerico<M>::Coluna(QLatin1String(nome)); col && col->Inteiro)
                c.Inteiros.push_back(col->Inteiro);
        return c;
    }();
    for (QString M::*t : colunas.Textos)
        (model.*t).clear();
    for (TDate M::*d : colunas.Datas)
        model.*d = 0;
    for (int M::*i : colunas.Inteiros)
        model.*i = 0;
}

enum class TConversao { Primeiros, Texto, Numero, DataXML, Situacao };

struct TElemento
{
    const char* Elemento;
    const char* Coluna;
    TConversao Conversao;
    int Tamanho;   // for Primeiros
};

// The element table of the regulator's beneficiary record; comCEI adds ceiEmpresaContratante
// (the copy's own extra element).
const std::vector<TElemento>& Elementos(bool comCEI);

int ParaInteiro(const QString& valor);

// Sets one column from one element (name compared trimmed, case ignored; the first match
// decides). An element not in the table changes nothing; a number or XML date that does not
// convert raises the conversion error.
template <class M>
void AtribuirValorModel(M& model, const QString& nodeName, const QString& nodeValue, bool comCEI)
{
    for (const TElemento& e : Elementos(comCEI)) {
        if (!KVString::Equals(nodeName, QLatin1String(e.Elemento)))
            continue;
        const TKVColuna<M>* c = KVEntityGenerico<M>::Coluna(QLatin1String(e.Coluna));
        if (!c)
            return;
        switch (e.Conversao) {
        case TConversao::Primeiros:
            model.*(c->Texto) = nodeValue.left(e.Tamanho);
            break;
        case TConversao::Texto:
            model.*(c->Texto) = nodeValue;
            break;
        case TConversao::Situacao:
            model.*(c->Texto) = KVString::Equals(nodeValue, QStringLiteral("INATIVO")) ? QStringLiteral("3")
                                                                                         : QStringLiteral("1");
            break;
        case TConversao::Numero:
            model.*(c->Inteiro) = ParaInteiro(nodeValue);
            break;
        case TConversao::DataXML:
            model.*(c->Data) = KVDate::XMLDateToDate(nodeValue);
            break;
        }
        return;
    }
}

} // namespace KVBeneficiarioComum
