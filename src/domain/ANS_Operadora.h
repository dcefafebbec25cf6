#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>

class TKVAPIServerClient;
class TKVAPIServerResponseError;
class TKVJsonValue;
class TKVMemTable;

// The client of the application server's operator service ("corvi/ans_operadora") on a
// borrowed API client. Calls are synchronous; errors of the call (transport, HTTP status,
// an answer that is not JSON) are raised, a firewall page sets HasError and gives nothing.
class TANS_Operadora
{
public:
    explicit TANS_Operadora(TKVAPIServerClient& KVAPIClient) : FKVAPIClient(KVAPIClient) {}

    bool HasError() const;
    const TKVAPIServerResponseError& JSONErro() const;

    // One row (OperadoraID, cnpj, RazaoSocial, dataregistro as a QDate...), or nullptr when
    // the service does not know the number (or HasError), or when its answer is not a record of
    // the operator asked for: Motivo() then says why.
    std::unique_ptr<TKVMemTable> GetANSOperadora(const QString& OperadoraID);
    // Why the last lookup's answer was not taken; empty when none came or it was taken.
    const QString& Motivo() const { return FMotivo; }
    // Why a record does not describe the operator asked for (the registration number with its
    // check digit, the CNPJ's digits, a name, a date as text when there is one); empty when it
    // does.
    static QString MotivoRecusa(const TKVJsonValue& registro, const QString& OperadoraID);
    std::unique_ptr<TKVMemTable> GetANSOperadoraList();
    std::unique_ptr<TKVMemTable> GetAnsOperadoraNaoEntregouDiops(const QString& competencia);
    // The logo's image bytes; empty when there is none.
    QByteArray GetLogoTipo(const QString& OperadoraID);

    // The digits of a value, left-padded with zeros to width: numbers sent as JSON numbers
    // lose their leading zeros on the way.
    static QString Digitos(const QVariant& value, int width);

private:
    // Runs one call; false when the answer was a firewall page.
    bool Chamar(const QString& method);
    std::unique_ptr<TKVMemTable> Lista(const QString& method);

    TKVAPIServerClient& FKVAPIClient;
    QString FMotivo;
};
