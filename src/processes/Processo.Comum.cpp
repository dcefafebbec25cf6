/*
 * Small helpers with no state of their own: a table name, an error wrapper, a check of an XML root
 * and two database calls. Contar and ExecutarEmLotes are made to be used together: the count of a
 * condition becomes the linhas that bounds the chunked statement over the same condition. Contar
 * binds its values by name and ExecutarEmLotes by position, so the values must follow the order of
 * the placeholders.
 */
#include "Processo.Comum.h"

#include <QXmlStreamReader>

#include "KV.Data.h"
#include "KV.Importacao.h"
#include "KV.Patterns.h"
#include "KV.Windows.Application.h"
#include "SIB.XmlWriter.h"
#include "uDmDb.h"

namespace KVProcesso {

QString TabelaBaseANS()
{
    // The pointer is tested first, since dmdb may be null.
    if (dmdb && !dmdb->NomeTabelaBase().isEmpty())
        return dmdb->NomeTabelaBase();
    return QStringLiteral("Beneficiario_ans");
}

EKVException ErroInesperado(const QString& inicio, const QString& onde, const std::exception& e)
{
    return KVErroInesperado(inicio, onde, e);
}

QString ErroRaiz(const QXmlStreamReader& xml, const QString& nomeArquivo, const QString& tipo)
{
    const QString esperado = QStringLiteral("mensagemSIB");
    const QString nome = xml.name().toString();
    const QString espaco = xml.namespaceUri().toString();
    const QString inicio = QStringLiteral("O arquivo ") + nomeArquivo + QStringLiteral(" não é ") + tipo
                           + QStringLiteral(": ");
    // The name is compared without regard to case, the namespace exactly. The name goes first, so
    // a file of another kind is refused for its root element and not for its namespace.
    if (nome.compare(esperado, Qt::CaseInsensitive) != 0)
        return inicio + QStringLiteral("o elemento raiz é \"") + nome + QStringLiteral("\", e não \"") + esperado
               + QStringLiteral("\".");
    if (!espaco.isEmpty() && espaco != QLatin1String(kSIBNamespace))
        return inicio + QStringLiteral("o elemento raiz \"") + nome + QStringLiteral("\" pertence ao espaço de nomes \"")
               + espaco + QStringLiteral("\", e não ao da ANS (\"") + QLatin1String(kSIBNamespace)
               + QStringLiteral("\").");
    return QString();
}

bool ExecutarEmLotes(TKVTransaction& transacao, const QString& sql, const QVariantList& valores, qint64 linhas,
                     const std::function<bool(qint64)>& aCadaLote)
{
    const int lote = KVData::kTamanhoLote;
    TKVBatchWriter comando(transacao, sql + QStringLiteral(" ROWS %1").arg(lote));
    for (int i = 0; i < valores.size(); ++i)
        comando.SetValue(i, valores.at(i));
    // A chunk can wait inside the engine (a row another attachment holds): its step tells it.
    TKVVigiaFaixas vigia(aCadaLote);
    // linhas alone sets the number of runs, so it must cover the matching rows. With a lote of
    // 1000 and 2500 linhas there are three runs, told as 1000, 2000 and 2500; with 0 linhas
    // nothing runs.
    for (qint64 feitas = 0; feitas < linhas;) {
        vigia.Dentro([&comando] { comando.Execute(); });
        feitas = qMin(linhas, feitas + lote);
        // The chunks already run stay pending in the transaction, so after a false the caller must
        // let it roll back.
        if (aCadaLote && !aCadaLote(feitas))
            return false;
    }
    return true;
}

qint64 Contar(const QString& sql, const TParametros& parametros)
{
    auto q = KVData::CreateQuery();
    q->SQL() << sql;
    for (const auto& [nome, valor] : parametros)
        q->SetParam(nome, valor);
    q->Open();
    return q->Eof() ? 0 : q->FieldAsLargeInt(QStringLiteral("total"));
}

} // namespace KVProcesso
