#pragma once

#include <QString>
#include <QStringList>

#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.Entity.Pattern.h"
#include "KV.ItemCombo.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "Opcao.Entity.h"

class TKVAlertList;

// How the alerts of the critique rules weigh on a save.
enum class TKVRegraGravacao {
    // The user may save past errors (the beneficiary editor, movement kinds 1 and 2).
    ContinuarComErros,
    // Errors block the save; warnings alone let it go on (movement kinds 3 to 5).
    ErrosImpedem,
};

// What the form does with the alerts of its record.
enum class TKVGravacao {
    Gravar,       // no alert: save
    Perguntar,    // show the alerts; save when the user continues, stay when he cancels
    SoMostrar,    // show the errors; never save
};

// The rules of the record editors and the movement entry forms that need no window.
class KVEdicaoRegras
{
public:
    KVEdicaoRegras() = delete;

    // "28-Indicação Residência": "0" is Brazil and so is an empty value, so that opening a
    // record with it empty never wipes the address it holds. Anything else lives abroad.
    static bool ResideNoBrasil(const QString& resideExterior);
    // "29-Município Residência" can be typed: in Brazil, and the address is not the
    // residential one ("2"), whose municipality is the residence.
    static bool MunicipioResidenciaEditavel(const QString& tipoEndereco, const QString& resideExterior);
    static bool EnderecoResidencial(const QString& tipoEndereco);
    // The holder (relation 1) has no holder's code.
    static bool Titular(int relacaoDependencia);

    // What living abroad empties: the address texts, then the two municipality codes (0).
    static QStringList ColunasEndereco();
    static QStringList ColunasMunicipio();

    // The columns a new record takes from the options row of the working operator and
    // competence, where they have the same names: sex, address type, residence, relation,
    // partial coverage, excluded items and municipality.
    static QStringList ColunasPadrao();

    // The fixed lists of the record editors and movement forms: value stored, text shown.
    static TKVItensCombo ItensCoberturaParcial();
    static TKVItensCombo ItensItensExcluidos();
    // The dependency relations a movement names, holder first.
    static TKVItensCombo ItensRelacaoDependencia();
    // The text of a value in such a list; the value itself when the list does not have it,
    // nothing for an empty value.
    static QString TextoDoItem(const TKVItensCombo& itens, const QVariant& valor);

    static TKVGravacao Avaliar(const TKVAlertList& alertas, TKVRegraGravacao regra);
    // TemErro of a saved beneficiary: "S" when the rules reported any alert (as the register's
    // validation marks it), else "N".
    static QString TemErroBeneficiario(const TKVAlertList& alertas);
    // TemErro of a saved movement: "S" when an error was reported (as the movements' validation
    // marks them), else "N".
    static QString TemErroMovimento(const TKVAlertList& alertas);
};

// Writes one record in a transaction of the default connection. A new record takes its id
// (largest + 1) right here, just before its insert, so that two forms open at once never share
// one; an edited record is updated by its whole key, every column of the model written. Returns
// the id; database errors are thrown after the rollback.
template <class M, class DAL>
int KVGravarRegistro(DAL& dal, M& model, int M::*id, const QString& campoId, bool inserir)
{
    TKVTransaction transacao;
    if (inserir)
        model.*id = KVData::GetNextId(M::TableName(), campoId);
    if (!(inserir ? dal.Insert(model) : dal.Update(model)))
        throw EKVDatabaseError(QStringLiteral("O registro não foi gravado."));
    transacao.Commit();
    return model.*id;
}

// Gives a new record the defaults of the options row of the pair (only those columns; the
// model's other columns stay as they are). False, with nothing set, when the pair has no options
// row.
template <class M>
bool KVAplicarPadroesOpcao(const TParTrabalho& par, M& model, const QStringList& colunas = KVEdicaoRegras::ColunasPadrao())
{
    TOpcaoModel opcao;
    if (!TOpcaoDAL(par).Find(par.Operadora, par.Competencia, opcao))
        return false;
    for (const QString& c : colunas)
        KVEntityGenerico<M>::Atribuir(model, c, KVEntityGenerico<TOpcaoModel>::Valor(opcao, c));
    return true;
}
