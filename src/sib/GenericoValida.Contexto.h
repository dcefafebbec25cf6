#pragma once

#include "Dominio.ParTrabalho.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include "Beneficiario_ANS.Base.Entity.h"
#include "GenericoModel.h"
#include "KV.System.Types.h"
#include "Movimento.Base.Entity.h"
#include "SIB.Types.h"

class TKVQuery;

// One entry of the critique catalogue (table Erro).
struct TErroCatalogo
{
    QString Campo;
    QString MSGErro;
};

// What an engine reads once and keeps for its whole life: the working operator's plans, the
// municipality ids, the catalogue and the options. Tests build it by hand.
struct TGenericoValidaContexto
{
    QString IdOperadora;
    QString Competencia;   // "AAAAMM"
    // The day ages are counted to; 0 means the clock's date.
    TDate Hoje = 0;
    TDate DataFinalCompetencia = 0;
    bool VerificarBaseANS = false;
    bool VerificarCodigoPlano = true;
    TIN55TipoAlerta IN55TipoAlerta = taErro;
    // Key ChavePlano(type, code) -> id_tipo_contratacao.
    QHash<QString, int> Planos;
    QSet<int> Municipios;
    QHash<QString, TErroCatalogo> Erros;

    // Plans are matched on type and code without regard to case.
    static QString ChavePlano(const QString& tipoPlano, const QString& idPlano);
    void AdicionarPlano(const QString& tipoPlano, const QString& idPlano, int idTipoContratacao);
    // "A" warnings, "N" nothing, anything else (the empty text too) errors.
    static TIN55TipoAlerta IN55TipoAlertaDe(const QString& opcao);

    // Reads everything from the default connection for the pair's operator and competence.
    // Throws on a database failure.
    static TGenericoValidaContexto Carregar(const TParTrabalho& par);
};

enum class TBuscaCCO {
    NaoEncontrado,
    Encontrado,       // the working operator's row, copied out
    OutraOperadora,   // the CCO is in the copy only under another operator
};

// The record-by-record questions the rules ask of the regulator's copy, always for the working
// operator.
class IBaseANSConsulta
{
public:
    virtual ~IBaseANSConsulta() = default;
    // Fills copia with the working operator's row of that CCO (the lowest BeneficiarioID when
    // there are several); otherwise leaves it empty.
    virtual TBuscaCCO BuscarCCO(const QString& cco, TBeneficiario_ANSModel& copia) = 0;
    // The CCO of the working operator's first row (by BeneficiarioID) whose beneficiary code,
    // trimmed, is the trimmed code; none when no row has it.
    virtual std::optional<QString> CCOPorCodigoBeneficiario(const QString& codigo) = 0;
};

// The copy held in memory: for tests, and for callers that already have the rows.
class TBaseANSConsultaMemoria final : public IBaseANSConsulta
{
public:
    explicit TBaseANSConsultaMemoria(QString idOperadora);
    // Rows are taken in BeneficiarioID order as given; the first of a key wins.
    void Adicionar(const TBeneficiario_ANSModel& linha);
    TBuscaCCO BuscarCCO(const QString& cco, TBeneficiario_ANSModel& copia) override;
    std::optional<QString> CCOPorCodigoBeneficiario(const QString& codigo) override;

private:
    QString FIdOperadora;
    QHash<QString, TBeneficiario_ANSModel> FPorCCO;
    QSet<QString> FCCOOutras;
    QHash<QString, QString> FCCOPorCodigo;
};

// The copy in table Beneficiario_ANS of the default connection. A CCO is one indexed query per
// record (one wider than the column cannot be in the copy and is not looked up); the
// beneficiary codes of the working operator are read once, at their first use, into a hash, so
// that a run over N movements and a copy of M rows costs O(N + M).
class TBaseANSConsultaDB final : public IBaseANSConsulta
{
public:
    explicit TBaseANSConsultaDB(QString idOperadora);
    ~TBaseANSConsultaDB() override;
    TBuscaCCO BuscarCCO(const QString& cco, TBeneficiario_ANSModel& copia) override;
    std::optional<QString> CCOPorCodigoBeneficiario(const QString& codigo) override;

private:
    QString FIdOperadora;
    std::unique_ptr<TKVQuery> FQueryCCO;
    int FLarguraCCO = 0;
    bool FCodigosCarregados = false;
    QHash<QString, QString> FCCOPorCodigo;
};

// Copies the row of a query on Beneficiario_ANS into the model, by column name.
void KVCopiarLinhaBeneficiarioANS(const TKVQuery& query, TBeneficiario_ANSModel& model);
