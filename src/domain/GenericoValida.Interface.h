#pragma once

#include <QString>
#include <functional>

#include "Dominio.ParTrabalho.h"
#include <memory>

class TKVAlertList;
class TBeneficiarioModel;
class TBeneficiario_ANSModel;
class TMovimentoModel;

// The regulator's critique rules and the field validators as the domain model reaches them.
// The rule engine and the validators live in the validation library, above the domain model;
// the program registers its factory at start-up. There is no stand-in: asking for an engine
// while none is registered is an error, so a record can never pass unchecked by mistake.
// Processes above the validation library take their factory as a parameter instead.
class IGenericoValida
{
public:
    virtual ~IGenericoValida() = default;

    // Each runs the critique rules on one record; false when any alert (error or warning) was
    // recorded. The alerts stay in GetAlertList until the engine is freed.
    virtual bool ValidarBeneficiarioOPS(const TBeneficiarioModel& model) = 0;
    virtual bool ValidarBeneficiarioANS(const TBeneficiario_ANSModel& model) = 0;
    virtual bool ValidarMovimento(const TMovimentoModel& model) = 0;
    virtual const TKVAlertList& GetAlertList() const = 0;

    // The legal-name and CNPJ checks of the field validators; on failure the legal-name check
    // leaves its message in erro.
    virtual bool ValidRazaoSocial(const QString& razaoSocial, bool requerido, QString& erro) = 0;
    virtual bool ValidCNPJ(const QString& cnpj, bool requerido) = 0;
};

// Where the domain model gets a rule engine from: one new engine per call, working on the pair it
// is asked for, owned by the caller.
class TGenericoValidaFactory
{
public:
    TGenericoValidaFactory() = delete;

    using TFactory = std::function<std::unique_ptr<IGenericoValida>(const TParTrabalho& par)>;
    // The validation library registers itself; an empty factory removes the registration.
    static void Registrar(TFactory factory);
    // A new engine. Throws EKVException with MensagemSemMotor() when no factory is registered
    // or the factory gives none.
    static std::unique_ptr<IGenericoValida> Criar(const TParTrabalho& par);
    static QString MensagemSemMotor();
};
