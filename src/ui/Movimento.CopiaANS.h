#pragma once

#include "Beneficiario_ANS.Base.Entity.h"
#include "Dominio.ParTrabalho.h"
#include "Movimento.Base.Entity.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// One datum of the regulator's copy that the cancellation form shows: its column and caption.
struct TCopiaCampo
{
    QString Coluna;
    QString Rotulo;
};

// The plan and contract data of the regulator's copy that the cancellation form shows beside the
// movement while the working operator checks its movements against the copy. The rules check the
// cancellation with them, as the validation of the competence does; the movement stored keeps
// its own.
class TMovimentoCopiaANS
{
public:
    TMovimentoCopiaANS() = delete;

    // The data shown, in the form's order.
    static const QList<TCopiaCampo>& Campos();
    // The working operator checks its movements against the copy (its per-operator option).
    static bool Verificar(const TParTrabalho& par);
    // The working operator's row of the copy for a CCO; nothing when the CCO is blank or the
    // copy does not have it. Database errors are thrown.
    static std::optional<TBeneficiario_ANSModel> Buscar(const QString& cco, const TParTrabalho& par);
    // The texts shown for each datum of a row: lists by their captions, dates as dd/MM/yyyy,
    // the CNPJ with its mask; all empty without a row.
    static QMap<QString, QString> Textos(const TBeneficiario_ANSModel* linha);
    // The model the rules check: the movement with those data of the row in place of its own;
    // without a row they are empty, as a CCO the copy lacks gives nothing.
    static TMovimentoModel Completar(TMovimentoModel movimento, const TBeneficiario_ANSModel* linha);
};
