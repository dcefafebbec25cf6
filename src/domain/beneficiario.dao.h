#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"

class TBeneficiarioFiltroDTO;

// The data-access objects of the list pages.
class IDAO
{
public:
    virtual ~IDAO() = default;
};

// The counts the beneficiary list pages by, on the register chosen by the origin.
class TBeneficiarioDAO : public IDAO, public TComParTrabalho
{
public:
    TBeneficiarioDAO(TParTrabalho par, TOrigemBeneficiario OrigemBeneficiario)
        : TComParTrabalho(std::move(par)), FTipoBeneficiario(OrigemBeneficiario) {}

    // "Beneficiario_ans" for the regulator's copy, else "Beneficiario".
    QString GetNomeTabela() const;
    // Rows of the working operator (bound as text).
    int GetTotalBeneficiario() const;
    int GetTotalBeneficiarioFiltro(TBeneficiarioFiltroDTO& BeneficiarioFiltroDTO) const;

    // The statement that counts, in one read of the register, the working operator's rows
    // (column TOTAL) and the rows that pass the filter (column FILTRO, only when it sets any
    // condition), with its bound values.
    struct TContagens
    {
        QStringList SQL;
        QVariantMap Parametros;
    };
    TContagens ConsultaContagens(TBeneficiarioFiltroDTO& BeneficiarioFiltroDTO) const;

private:
    TOrigemBeneficiario FTipoBeneficiario;
};
