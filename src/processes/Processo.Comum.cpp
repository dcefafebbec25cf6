#include "Processo.Comum.h"

#include <QXmlStreamReader>

#include "KV.Data.h"
#include "KV.Windows.Application.h"
#include "SIB.XmlWriter.h"
#include "uDmDb.h"

namespace KVProcesso {

QString Variavel(const QString& nome)
{
    return TKVApplication::GetInstance()->GetVar(nome).toString();
}

QString TabelaBaseANS()
{
    if (dmdb && !dmdb->NomeTabelaBase().isEmpty())
        return dmdb->NomeTabelaBase();
    return QStringLiteral("Beneficiario_ans");
}

EKVException ErroInesperado(const QString& inicio, const QString& onde, const std::exception& e)
{
    const auto* kv = dynamic_cast<const EKVException*>(&e);
    const QString classe = kv ? kv->className() : QStringLiteral("Exception");
    const QString mensagem = kv ? kv->message() : QString::fromUtf8(e.what());
    const QString quebra = QStringLiteral("\r\n");
    return EKVException(inicio + quebra + quebra + (onde.isEmpty() ? QString() : onde + quebra) + classe + quebra
                        + mensagem);
}

QString ErroRaiz(const QXmlStreamReader& xml, const QString& nomeArquivo, const QString& tipo)
{
    const QString esperado = QStringLiteral("mensagemSIB");
    const QString nome = xml.name().toString();
    const QString espaco = xml.namespaceUri().toString();
    const QString inicio = QStringLiteral("O arquivo ") + nomeArquivo + QStringLiteral(" não é ") + tipo
                           + QStringLiteral(": ");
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
    for (qint64 feitas = 0; feitas < linhas;) {
        comando.Execute();
        feitas = qMin(linhas, feitas + lote);
        if (aCadaLote && !aCadaLote(feitas))
            return false;
    }
    return true;
}

} // namespace KVProcesso
