#include "Processo.Comum.h"

#include <QXmlStreamReader>

#include "KV.Data.h"
#include "KV.Dominio.Exclusao.h"
#include "KV.Windows.Application.h"
#include "SIB.XmlWriter.h"
#include "uDmDb.h"

namespace KVProcesso {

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

qint64 Contar(const QString& sql, const TParametros& parametros)
{
    auto q = KVData::CreateQuery();
    q->SQL() << sql;
    for (const auto& [nome, valor] : parametros)
        q->SetParam(nome, valor);
    q->Open();
    return q->Eof() ? 0 : q->FieldAsLargeInt(QStringLiteral("total"));
}

bool ExcluirComCriticasEmLotes(TKVTransaction& transacao, const TKVTabelaComCriticas& tabela, const QString& condicao,
                               const TParametros& parametros, const std::function<bool(qint64)>& aCadaLote)
{
    QVariantList valores;
    for (const auto& p : parametros)
        valores << p.second;
    const QString criticas = QStringLiteral("from ") + tabela.TabelaCriticas + QStringLiteral(" where ") + tabela.Chave
                             + QStringLiteral(" in (select ") + tabela.Chave + QStringLiteral(" from ") + tabela.Tabela
                             + QStringLiteral(" where ") + condicao + QLatin1Char(')');
    const QString linhas = QStringLiteral("from ") + tabela.Tabela + QStringLiteral(" where ") + condicao;
    // The critiques first: they refer to the rows.
    return ExecutarEmLotes(transacao, QStringLiteral("delete ") + criticas, valores,
                           Contar(QStringLiteral("select count(*) as total ") + criticas, parametros), aCadaLote)
           && ExecutarEmLotes(transacao, QStringLiteral("delete ") + linhas, valores,
                              Contar(QStringLiteral("select count(*) as total ") + linhas, parametros), aCadaLote);
}

} // namespace KVProcesso
