#pragma once

#include <QString>
#include <functional>
#include <memory>

class TKVAlertList;
class TBeneficiarioModel;
class TBeneficiario_ANSModel;
class TMovimentoModel;

// The regulator's critique rules and the field validators as the domain model reaches them.
// The rule engine and the validators live in the validation library, above the domain model;
// it registers a factory here at start-up. Until then (and in programs that do not link it) the
// stand-in finds nothing: every record passes and every value is accepted.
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

// Where the domain model gets a rule engine from: one new engine per call, owned by the caller.
class TGenericoValidaFactory
{
public:
    TGenericoValidaFactory() = delete;

    using TFactory = std::function<std::unique_ptr<IGenericoValida>()>;
    // The validation library registers itself; an empty factory restores the stand-in.
    static void Registrar(TFactory factory);
    static std::unique_ptr<IGenericoValida> Criar();
};
