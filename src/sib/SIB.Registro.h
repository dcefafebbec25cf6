#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "Dominio.Types.h"

class TKVQuery;

// The tables of one register of beneficiaries: the operator's own (obOPS) or the regulator's
// copy (obANS), the other register it is compared with, and the table of its critiques.
struct TSIBRegistro
{
    TOrigemBeneficiario Origem = obDesconhecido;
    QString TabelaBeneficiario;   // "Beneficiario" or "Beneficiario_ANS"
    QString TabelaContraparte;    // the other register
    QString TabelaErro;           // "BeneficiarioErro" or "BeneficiarioANSErro"
    QString ChaveErro;            // the critique table's key column

    // The register of an origin; none for obDesconhecido.
    static std::optional<TSIBRegistro> De(TOrigemBeneficiario origem);

    // TemErro "N" for every beneficiary of the operator in the register, range by range of the
    // key (a register may hold a million rows), rows already "N" left alone. aCadaLote is told
    // between ranges; false from it stops with false. Inside the caller's transaction.
    bool DesmarcarTemErro(const QString& operadora, const std::function<bool(qint64)>& aCadaLote) const;
};

// Writes critique rows of a register with bound values, inside the transaction open on the
// default connection, so that they stay or go with the rest of the run. The keys follow the
// table's largest key, drawn once (nothing else writes the table during the run).
class TSIBGravadorCriticas
{
public:
    explicit TSIBGravadorCriticas(const TSIBRegistro& registro);
    ~TSIBGravadorCriticas();
    TSIBGravadorCriticas(const TSIBGravadorCriticas&) = delete;
    TSIBGravadorCriticas& operator=(const TSIBGravadorCriticas&) = delete;

    // The content is cut to the column's 100 characters.
    void Gravar(int BeneficiarioID, const QString& ErroID, const QString& ConteudoCampo, const QString& TipoAlerta);
    // TemErro of one beneficiary of the register ("S" or "N").
    void MarcarTemErro(int BeneficiarioID, const QString& TemErro);

private:
    const TSIBRegistro& FRegistro;
    int FProximaChave = 0;
    std::unique_ptr<TKVQuery> FInserir;
    std::unique_ptr<TKVQuery> FMarcar;
};
