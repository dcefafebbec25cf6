/*
 * Lets a test script a validation engine: the rule passed in fills the alert list for each
 * movement, and the verdict is read off that list. The beneficiary and field checks accept
 * whatever they get and leave the list alone, while alerta builds the alerts a rule adds.
 */
#pragma once

#include "GenericoValida.Interface.h"
#include "KV.Windows.AlertList.h"
#include "Movimento.Entity.h"

#include <functional>

// An engine whose alerts the test decides per movement.
class TMotorRoteiro : public IGenericoValida
{
public:
    using Regra = std::function<void(const TMovimentoModel&, TKVAlertList&)>;
    explicit TMotorRoteiro(Regra regra) : m_regra(std::move(regra)) {}
    bool ValidarMovimento(const TMovimentoModel& model) override
    {
        // Cleared first, so GetAlertList holds the alerts of the last movement alone and one
        // movement's alerts cannot fail the next.
        m_alertas.Clear();
        m_regra(model, m_alertas);
        return m_alertas.Count() == 0;
    }
    bool ValidarBeneficiarioOPS(const TBeneficiarioModel&) override { return true; }
    bool ValidarBeneficiarioANS(const TBeneficiario_ANSModel&) override { return true; }
    const TKVAlertList& GetAlertList() const override { return m_alertas; }
    bool ValidRazaoSocial(const QString&, bool, QString&) override { return true; }
    bool ValidCNPJ(const QString&, bool) override { return true; }

private:
    Regra m_regra;
    TKVAlertList m_alertas;
};

inline void alerta(TKVAlertList& l, TAlertType tipo, const QString& codigo, const QString& conteudo)
{
    TKVAlert a(tipo, QStringLiteral("crítica"));
    a.AlertID = codigo;
    a.Content = conteudo;
    l.AddAlert(a);
}
