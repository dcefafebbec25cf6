#pragma once

#include <QSet>
#include <QString>

// Field validators: format and check digits of Brazilian identifiers and of a few common fields.
// Every check returns whether the value is acceptable and never throws on bad input; most leave
// Portuguese messages in one error text kept for the whole run, read with GetErrors right after
// the check. Each check empties that text first (ValidRegistroANS excepted). GUI thread only.
class KVValid
{
public:
    KVValid() = delete;

    static void ClearErrors();
    static QString GetErrors();
    static QString GetRequeridMSG(const QString& FieldName);
    static QString GetInvalidMSG(const QString& FieldName, const QString& FieldValue);

    static bool ValidCPF(const QString& CPF, bool Requerid);
    // No required form: an empty PIS/PASEP is valid. Too short or not all digits gives false with
    // an empty error text.
    static bool ValidPIS(const QString& PIS);
    // A blank CNPJ that is not required is invalid too (shorter than 14 characters).
    static bool ValidCNPJ(const QString& CNPJ, bool Requerid);
    static bool ValidCEI(const QString& CEI, bool Required);
    static bool ValidCEP(const QString& CEP, bool Requerid);
    // "dd/MM/yyyy", year 1900 or later; writes no message.
    static bool ValidDate(const QString& dateStr, bool canEmpty);
    static bool ValidName(const QString& Name);
    static bool ValidRazaoSocial(const QString& RazaoSocial, bool IsRequerido);
    static bool ValidNameStNome60(const QString& Name, const QString& NomeCampo);
    static bool ValidEmail(const QString& eMail, bool IsRequerid);

    // Cartão Nacional de Saúde, for the critique rules: fifteen digits, provisional or definitive
    // numbering. Write no message.
    static bool CNSValido(const QString& CNS);
    static bool CNSProvisorioValido(const QString& CNS);
    static bool CNSDefinitivoValido(const QString& CNS);

    // Checks kept for completeness; nothing in the application calls them.
    static bool ValidPeriodo(const QString& periodoID, bool canEmpty);
    static bool ValidTrimestre(const QString& trimestreID);
    static bool ValidUF(const QString& UF);
    static bool ValidTime(const QString& valueTime);
    static bool ValidTelefone(const QString& Telefone, bool IsRequerido);
    // Appends to the error text without emptying it first.
    static bool ValidRegistroANS(const QString& RegistroANS);
    static bool ValidSimpleName(const QString& Name);
    static bool ValidStringFromArray(const QString& Value, const QSet<QChar>& CharacterValids);
    static bool ValidarEmail(const QString& Value);
    static bool ValidPlacaVeiculo(const QString& Placa);
    static bool ValidURL(const QString& URL);
    static bool ValidIP(const QString& IP);
    static bool Contens(const QString& s, const QString& values, const QString& FieldName);
    static bool ValidCRC(const QString& Value);
    static bool ValidMunicipio(int MunicipioID, bool Requerid);
    // Voter title: twelve digits (shorter numbers padded with zeros on the left), eight of the
    // sequence, the state code 01 to 28 and two modulo-11 check digits.
    static bool ValidTituloEleitor(const QString& TituloEleitor);
    // State registration of the state whose code fsComplemento holds, by that state's length,
    // fixed digits and check digits; points, hyphens, slashes and blanks are ignored.
    static bool ValidIE(const QString& fsDocto, const QString& fsComplemento);

private:
    static void AddError(const QString& message);
    static QString FErrors;
};
