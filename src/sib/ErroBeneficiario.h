#pragma once

#include <QString>

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.Consulta.h"
#include "SIB.Registro.h"

class TKVMemTable;

// The read side of the critiques of one register (the operator's own or the regulator's copy)
// of the working operator (bound as text), for the beneficiary critique list. Writes nothing.
class TErroBeneficiario : public TComParTrabalho
{
public:
    // obOPS or obANS; anything else throws EKVException.
    TErroBeneficiario(TParTrabalho par, TOrigemBeneficiario origem);

    const TSIBRegistro& Registro() const { return FRegistro; }

    // The beneficiaries with TemErro "S", by name and id: fields BeneficiarioID, cco, nome, cpf,
    // id_beneficiario. A situation ("1", "3") and one beneficiary (above 0) narrow the list; every
    // value travels bound.
    TKVConsulta ConsultaBeneficiarios(const QString& situacao = QString(), int BeneficiarioID = 0) const;

    // Replaces the rows of the target (columns ErroID, TipoAlerta, DescricaoCampo, added when
    // missing) with the beneficiary's critiques: the message, a line break and the content; a
    // code missing from the catalogue shows its content alone. Counts the "Erro" and "Aviso"
    // critiques. Throws EKVDatabaseError.
    void CarregarErros(int BeneficiarioID, TKVMemTable& target, int& QtdErro, int& QtdAviso) const;
    // Whether the beneficiary has a critique of that code. Throws EKVDatabaseError.
    bool TemCritica(int BeneficiarioID, const QString& erroID) const;

private:
    TSIBRegistro FRegistro;
};
