#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "SIB.XmlWriter.h"

class TKVAlertList;
struct TSIBSubstituicao;

// The characters of the movements' texts that the SIB file cannot carry: the writer puts the
// letter without its accent, or "?", in their place, and the regulator would receive another
// name. The validation warns of each, so that the clerk mends the record before the file is made.
class TSIBCaracteres
{
public:
    TSIBCaracteres() = delete;

    // The warnings are free-text critiques: their content says the field, the character and
    // what the file gets.
    static QString Codigo() { return QStringLiteral("0000"); }

    // The warnings of the working movements of those kinds, by MovimentoID, one per element and
    // character: what the writer would make of them today (its own reading, value rules and
    // field-obligation matrix). Only movements with such characters are listed. With
    // movimentoID, that movement only. Database failures throw EKVDatabaseError.
    static QHash<int, QStringList> Procurar(const TArrayOfMovimento& tipos, const QString& operadora,
                                            const QString& trimestre, std::optional<int> movimentoID = std::nullopt);
    // The warnings of one element's text, in the order its characters first appear.
    static QStringList Avisos(const char* elemento, const QString& texto);
    // Adds them to the list as warnings (code Codigo(), the text as content).
    static void Adicionar(const QStringList& avisos, TKVAlertList& alertas);
    // The field's caption, the character (and its code point) and what the file gets, in at most
    // the 100 characters a critique keeps.
    static QString Conteudo(const char* elemento, const TSIBSubstituicao& substituicao);
};
